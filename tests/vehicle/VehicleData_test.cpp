#include <gtest/gtest.h>

#include <string>

#include "platform/core/Log.h"
#include "vehicle/VehicleData.h"

namespace tq {
namespace {

struct BadValueCase {
    const char* name;
    const char* json;
    const char* key;  // named in the warning
};
const BadValueCase kBadValues[] = {
    {"mass out of range", R"({"massKg": -5})", "key 'massKg' should be a number from 20 to 5000"},
    {"ratio list empty", R"({"gearRatios": []})", "key 'gearRatios' should be a list"},
    {"a wheel position that is not three numbers", R"({"wheels": {"frontLeft": [1, 2]}})", "key 'wheels.frontLeft' should be a list of three numbers"},
    {"four-wheel drive as text", R"({"enable4x4": "yes"})", "key 'enable4x4' should be true or false"},
};

TEST(VehicleData, NamesTheFileAndKeyOfABadValueAndKeepsTheDefault) {
    for (const BadValueCase& c : kBadValues) {
        SCOPED_TRACE(c.name);
        Log log;
        log.setCapture(true);
        const VehicleData d = parseVehicleData(c.json, "quad9.json", log);
        EXPECT_EQ(log.countContaining(std::string("Vehicle data 'quad9.json': ") + c.key), 1);
        const VehicleData defaults;
        EXPECT_EQ(d.massKg, defaults.massKg);
        EXPECT_EQ(d.gearRatios, defaults.gearRatios);
        EXPECT_EQ(d.enable4x4, defaults.enable4x4);
    }
}

TEST(VehicleData, EveryShippedQuadReadsWithoutAProblem) {
    for (int i = 0; i < VehicleData::kVehicleCount; ++i) {
        SCOPED_TRACE(i);
        Log log;
        log.setCapture(true);
        const VehicleData d = loadVehicleData(vehicleDataFile(i), log);
        EXPECT_TRUE(log.lines().empty()) << (log.lines().empty() ? "" : log.lines().front().text);
        EXPECT_LT(d.expectedTopSpeedMinMps, d.expectedTopSpeedMaxMps);
    }
}

TEST(VehicleData, AStoredChoiceOutsideTheVehiclesUsesVehicleZeroWithAWarning) {
    struct ChoiceCase {
        int stored, vehicle;
        bool warned;
    };
    for (const ChoiceCase c : {ChoiceCase{4, 4, false}, ChoiceCase{0, 0, false}, ChoiceCase{5, 0, true},
                               ChoiceCase{-1, 0, true}}) {
        SCOPED_TRACE(c.stored);
        Log log;
        log.setCapture(true);
        EXPECT_EQ(vehicleIndexFromChoice(c.stored, log), c.vehicle);
        EXPECT_EQ(log.countContaining("is not a vehicle (0-4); using vehicle 0") == 1, c.warned);
    }
}

}  // namespace
}  // namespace tq
