/*
 * Feeds JSON texts to parseVehicleData and checks both the values it returns and the warnings it
 * logs. A bad value does not stop the reading: the warning names the file and the key, and the
 * field keeps its default or, where the load is too great for the mass, is lowered to the limit.
 * The last tests read the shipped data files and turn a stored choice into a vehicle index. Each
 * case has its own log, with capture switched on before the call wherever its lines are counted or
 * listed.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "vehicle/VehicleData.h"

namespace tq {
namespace {

struct BadValueCase {
    const char* name;
    const char* json;
    const char* key;  // named in the warning
};
// A list that is partly right is refused as a whole: "frontLeft" beside a 5 does not leave front
// left as the one brake wheel. In the friction row both slips are 0.3, and equal is not enough:
// the asymptote has to lie beyond the peak.
const BadValueCase kBadValues[] = {
    {"mass out of range", R"({"massKg": -5})", "key \'massKg\' should be a number from 20 to 5000"},
    {"ratio list empty", R"({"gearRatios": []})", "key \'gearRatios\' should be a list"},
    {"a wheel position that is not three numbers", R"({"wheels": {"frontLeft": [1, 2]}})", "key \'wheels.frontLeft\' should be a list of three numbers"},
    {"a wheel position with a text", R"({"wheels": {"rearLeft": [1, "x", 3]}})", "key \'wheels.rearLeft\' should be a list of three numbers"},
    {"a centre of mass with a text last", R"({"centerOfMass": [0, 0, "x"]})", "key \'centerOfMass\' should be a list of three numbers"},
    {"a missing key", R"({"name": "Short"})", "key \'massKg\' is missing"},
    {"four-wheel drive as text", R"({"enable4x4": "yes"})", "key \'enable4x4\' should be true or false"},
    {"a brake wheel that is not a name", R"({"brakeWheels": ["frontLeft", 5]})",
     "key \'brakeWheels\' should be a list of frontLeft, frontRight, rearLeft, rearRight"},
    {"a friction curve that falls at its peak",
     R"({"tyres": {"forward": {"extremumSlip": 0.3, "extremumValue": 1, "asymptoteSlip": 0.3, "asymptoteValue": 1}}})",
     "key \'tyres.forward.asymptoteSlip\' should be larger than extremumSlip"},
};

TEST(VehicleData, NamesTheFileAndKeyOfABadValueAndKeepsTheDefault) {
    for (const BadValueCase& c : kBadValues) {
        SCOPED_TRACE(c.name);
        Log log;
        log.setCapture(true);
        const VehicleData d = parseVehicleData(c.json, "quad9.json", log);
        // Counts this one message and not the whole log, since these short texts leave out other
        // keys and a missing key has a warning of its own.
        EXPECT_EQ(log.countContaining(std::string("Vehicle data 'quad9.json': ") + c.key), 1);
        const VehicleData defaults;
        EXPECT_EQ(d.massKg, defaults.massKg);
        EXPECT_EQ(d.gearRatios, defaults.gearRatios);
        EXPECT_EQ(d.enable4x4, defaults.enable4x4);
        EXPECT_EQ(d.brakeWheels, defaults.brakeWheels);
        EXPECT_EQ(d.forwardFriction.asymptoteSlip, defaults.forwardFriction.asymptoteSlip);
    }
}

// Each value within its own range, but together too much for the fixed physics step.
TEST(VehicleData, LowersSpringDamperAndDragThatALightQuadCannotCarry) {
    struct ComboCase {
        const char* name;
        const char* json;
        const char* key;
        float VehicleData::*field;
        float lowered;  // the largest value the mass allows
    };
    // Each row overloads one value and keeps the others it sets under the limits for 20 kg: spring
    // 2000 is below 12500 / 6 = 2083, and damper 200 is below 250. So exactly one "too large"
    // message is expected per row.
    const ComboCase cases[] = {
        {"stiff springs", R"({"massKg": 20, "suspension": {"spring": 1000000, "damper": 200}})", "suspension.spring",
         &VehicleData::springNPerM, 12500.0f / 6.0f},  // its bump stop pushes six times as hard
        {"strong dampers", R"({"massKg": 20, "suspension": {"spring": 2000, "damper": 100000}})", "suspension.damper",
         &VehicleData::damperNsPerM, 250.0f},
        {"heavy drag", R"({"massKg": 20, "airDrag": 100, "suspension": {"spring": 2000, "damper": 200}})", "airDrag", &VehicleData::airDragNsPerM2, 20.0f},
    };
    for (const ComboCase& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        log.setCapture(true);
        const VehicleData d = parseVehicleData(c.json, "quad9.json", log);
        EXPECT_EQ(log.countContaining(std::string("Vehicle data 'quad9.json': key '") + c.key + "' "), 1);
        EXPECT_EQ(log.countContaining("too large for a massKg of 20"), 1);
        // The value is cut to the largest one allowed, not reset to its default; field picks the
        // member that the row is about.
        EXPECT_FLOAT_EQ(d.*c.field, c.lowered);
    }
    // The same values on a heavy quad are fine.
    Log log;
    log.setCapture(true);
    // Spring 200000 and drag 100 are far above the 2083 and 20 that a 20 kg quad may have, so this
    // passes only if the limits grow with the mass.
    const VehicleData heavy = parseVehicleData(R"({"massKg": 2000, "suspension": {"spring": 200000}, "airDrag": 100})",
                                               "quad9.json", log);
    EXPECT_EQ(log.countContaining("too large"), 0);
    EXPECT_EQ(heavy.springNPerM, 2.0e5f);
}

// Wheels that hang lower than a quad starts above the ground would start inside it.
TEST(VehicleData, WheelsThatWouldStartInTheGroundFallBackToTheDefaultSize) {
    struct ReachCase {
        const char* name;
        const char* json;
        bool refused;
    };
    // A wheel hangs as deep as its mount depth, travel and radius together: the low mounts row
    // reaches 0.4 + 0.2 + 0.3 = 0.9 m and is refused, while 0.1 + 0.3 + 0.4 = 0.8 m still fits.
    // That row sets just the front left mount, so one low wheel is enough.
    const ReachCase cases[] = {
        {"large wheels", R"({"wheels": {"radius": 2}})", true},
        {"long travel", R"({"suspension": {"distance": 2}})", true},
        {"low mounts", R"({"wheels": {"radius": 0.3, "frontLeft": [-0.5, -0.4, 0.6]}, "suspension": {"distance": 0.2}})", true},
        {"just fits", R"({"wheels": {"radius": 0.4, "frontLeft": [-0.5, -0.1, 0.6], "frontRight": [0.5, -0.1, 0.6],
                          "rearLeft": [-0.5, -0.1, -0.6], "rearRight": [0.5, -0.1, -0.6]}, "suspension": {"distance": 0.3}})", false},
    };
    const VehicleData defaults;
    for (const ReachCase& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        log.setCapture(true);
        const VehicleData d = parseVehicleData(c.json, "quad9.json", log);
        EXPECT_EQ(log.countContaining("Vehicle data 'quad9.json': key 'wheels.radius' and suspension.distance hang the "
                                      "wheels"), c.refused ? 1 : 0);
        if (c.refused) {
            // Radius and travel go back together, even where the text gave both, as in the low
            // mounts row.
            EXPECT_EQ(d.wheelRadiusMeters, defaults.wheelRadiusMeters);
            EXPECT_EQ(d.suspensionDistanceMeters, defaults.suspensionDistanceMeters);
        }
    }
}

// A file that sets every value to something other than its default gets all of them.
TEST(VehicleData, ReadsEveryValueItIsGiven) {
    Log log;
    log.setCapture(true);
    // The log stays empty only if this text holds every key the reader looks for, since a missing
    // one brings a warning. A key added to the format has to be added here too, with a value
    // unlike its default; otherwise a value that is read but dropped would go unnoticed.
    const VehicleData d = parseVehicleData(R"({
        "name": "Test", "massKg": 400, "centerOfMass": [0.1, -0.2, 0.3], "airDrag": 2.5,
        "chassis": {"size": [1.1, 0.4, 1.7], "center": [0, 0.05, 0.1]},
        "wheels": {"radius": 0.3, "massKg": 14, "frontLeft": [-0.6, -0.1, 0.7], "frontRight": [0.6, -0.1, 0.7],
                   "rearLeft": [-0.6, -0.1, -0.7], "rearRight": [0.6, -0.1, -0.7]},
        "suspension": {"distance": 0.3, "spring": 11000, "damper": 1500},
        "tyres": {"forward": {"extremumSlip": 0.2, "extremumValue": 1.5, "asymptoteSlip": 0.7, "asymptoteValue": 1.1},
                  "sideways": {"extremumSlip": 0.1, "extremumValue": 1.2, "asymptoteSlip": 0.4, "asymptoteValue": 0.8},
                  "rollingResistance": 0.02},
        "gearRatios": [0.3, 2.0], "shiftThreshold": 4, "motorForce": 70, "brakeForce": 600, "maxSteerAngle": 25,
        "enable4x4": true, "brakeWheels": ["frontLeft", "frontRight", "rearLeft", "rearRight"],
        "expected": {"topSpeedMinMps": 20, "topSpeedMaxMps": 25, "brakingDistanceMeters": 30}})",
                                           "quad9.json", log);
    EXPECT_TRUE(log.lines().empty()) << (log.lines().empty() ? "" : log.lines().front().text);
    EXPECT_EQ(d.name, "Test");
    EXPECT_EQ(d.massKg, 400.0f);
    EXPECT_EQ(d.centerOfMassMeters, glm::vec3(0.1f, -0.2f, 0.3f));
    EXPECT_EQ(d.airDragNsPerM2, 2.5f);
    EXPECT_EQ(d.chassisSizeMeters, glm::vec3(1.1f, 0.4f, 1.7f));
    EXPECT_EQ(d.chassisCenterMeters, glm::vec3(0.0f, 0.05f, 0.1f));
    EXPECT_EQ(d.wheelRadiusMeters, 0.3f);
    EXPECT_EQ(d.wheelMassKg, 14.0f);
    // Positions are stored as front left, front right, rear left, rear right, so index 3 is the
    // rear right wheel.
    EXPECT_EQ(d.wheelPositionsMeters[0], glm::vec3(-0.6f, -0.1f, 0.7f));
    EXPECT_EQ(d.wheelPositionsMeters[3], glm::vec3(0.6f, -0.1f, -0.7f));
    EXPECT_EQ(d.suspensionDistanceMeters, 0.3f);
    EXPECT_EQ(d.springNPerM, 11000.0f);
    EXPECT_EQ(d.damperNsPerM, 1500.0f);
    EXPECT_EQ(d.forwardFriction.extremumSlip, 0.2f);
    EXPECT_EQ(d.forwardFriction.extremumValue, 1.5f);
    EXPECT_EQ(d.forwardFriction.asymptoteSlip, 0.7f);
    EXPECT_EQ(d.forwardFriction.asymptoteValue, 1.1f);
    EXPECT_EQ(d.sidewaysFriction.extremumSlip, 0.1f);
    EXPECT_EQ(d.sidewaysFriction.extremumValue, 1.2f);
    EXPECT_EQ(d.sidewaysFriction.asymptoteSlip, 0.4f);
    EXPECT_EQ(d.sidewaysFriction.asymptoteValue, 0.8f);
    EXPECT_EQ(d.rollingResistance, 0.02f);
    EXPECT_EQ(d.gearRatios, (std::vector<float>{0.3f, 2.0f}));
    EXPECT_EQ(d.shiftThreshold, 4.0f);
    EXPECT_EQ(d.motorForce, 70.0f);
    EXPECT_EQ(d.brakeForce, 600.0f);
    EXPECT_EQ(d.maxSteerAngle, 25.0f);
    EXPECT_TRUE(d.enable4x4);
    EXPECT_EQ(d.expectedTopSpeedMinMps, 20.0f);
    EXPECT_EQ(d.expectedTopSpeedMaxMps, 25.0f);
    EXPECT_EQ(d.expectedBrakingDistanceMeters, 30.0f);
}

TEST(VehicleData, BrakesOnlyTheListedWheels) {
    struct BrakeCase {
        const char* json;
        std::array<bool, VehicleData::kWheelCount> braked;
    };
    // Names map to fixed places in the array whatever their order in the file: rearRight before
    // frontLeft still sets places 3 and 0. Between them the two rows brake each wheel once.
    for (const BrakeCase& c : {BrakeCase{R"({"brakeWheels": ["frontRight", "rearLeft"]})", {false, true, true, false}},
                               BrakeCase{R"({"brakeWheels": ["rearRight", "frontLeft"]})", {true, false, false, true}}}) {
        SCOPED_TRACE(c.json);
        Log log;
        EXPECT_EQ(parseVehicleData(c.json, "quad9.json", log).brakeWheels, c.braked);
    }
}

TEST(VehicleData, EveryShippedQuadReadsWithoutAProblem) {
    for (int i = 0; i < VehicleData::kVehicleCount; ++i) {
        SCOPED_TRACE(i);
        Log log;
        log.setCapture(true);
        const VehicleData d = loadVehicleData(vehicleDataFile(i), log);
        // One line of any kind fails the test, and the first is shown as the reason.
        EXPECT_TRUE(log.lines().empty()) << (log.lines().empty() ? "" : log.lines().front().text);
        EXPECT_LT(d.expectedTopSpeedMinMps, d.expectedTopSpeedMaxMps);
    }
}

TEST(VehicleData, AStoredChoiceOutsideTheVehiclesUsesVehicleZeroWithAWarning) {
    struct ChoiceCase {
        int stored, vehicle;
        bool warned;
    };
    // The ends of the range, 0 and 4, pass without a warning, while their nearest neighbours
    // outside it, -1 and 5, both give vehicle 0.
    for (const ChoiceCase c : {ChoiceCase{4, 4, false}, ChoiceCase{0, 0, false}, ChoiceCase{5, 0, true},
                               ChoiceCase{-1, 0, true}}) {
        SCOPED_TRACE(c.stored);
        Log log;
        log.setCapture(true);
        EXPECT_EQ(vehicleIndexFromChoice(c.stored, log), c.vehicle);
        // The expected text spells out 0-4, so it has to change along with the number of vehicles.
        // Comparing the count with 1 gives the bool the case holds.
        EXPECT_EQ(log.countContaining("is not a vehicle (0-4); using vehicle 0") == 1, c.warned);
    }
}

}  // namespace
}  // namespace tq
