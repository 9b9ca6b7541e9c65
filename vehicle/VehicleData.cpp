/*
 * Turns a quad's JSON description into a VehicleData that the fixed physics step can run. Reading
 * starts from a fully defaulted struct, and a value replaces its default only after passing its
 * own check, so a bad key costs that key or its group and not the whole file. Once all keys are
 * in, a second pass compares values with each other, because its limits depend on the final mass,
 * mounts and suspension. Text that yields no JSON object gives plain defaults without either pass.
 * Problems go to the log through the JsonSource that is handed down.
 */
#include "vehicle/VehicleData.h"

#include <algorithm>
#include <optional>
#include <sstream>

#include "platform/app/Paths.h"
#include "platform/core/JsonFile.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWheel.h"

namespace tq {

namespace {

using nlohmann::json;

constexpr const char* kSubject = "Vehicle data";
constexpr const char* kDefaultQuad = "the default quad";

// Reads keys of one file; every problem is told in the style of all the game's files, naming the
// file, the key, what was expected and that the default is used.
class Reader {
public:
    // Keeps only a reference, so the source must outlive the reader.
    explicit Reader(const JsonSource& source) : source_(source) {}

    // The message promises the default, so call this only where the old value is kept.
    // checkCombinations substitutes other values and therefore reports to the source directly.
    void problem(const std::string& key, const std::string& expected) {
        source_.keyProblem(key, expected, "the default");
    }

    // Looks up `key` but reports `path`, the full dotted name, so a nested key can be found in the
    // file. The result points into `parent` and is null once the problem has been reported, so
    // callers just return or skip.
    const json* find(const json& parent, const std::string& key, const std::string& path) {
        if (!parent.is_object() || !parent.contains(key)) {
            problem(path, "is missing");
            return nullptr;
        }
        return &parent.at(key);
    }

    // On any failure `out` is left untouched, which is how the default survives. The range is
    // tested on the double, before narrowing to float, so a huge number is refused instead of
    // overflowing.
    void number(const json& parent, const std::string& key, const std::string& path, float& out, float min, float max) {
        const json* v = find(parent, key, path);
        if (v == nullptr) return;
        if (!v->is_number() || v->get<double>() < min || v->get<double>() > max) {
            problem(path, "should be a number from " + fmt(min) + " to " + fmt(max));
            return;
        }
        out = v->get<float>();
    }

    // All or nothing: the coordinates are gathered in a local first, so a bad z cannot leave a new
    // x and y beside a default z. With a limit of 5, [0, 1, 7] is refused whole.
    void vector(const json& parent, const std::string& key, const std::string& path, glm::vec3& out, float limit) {
        const json* v = find(parent, key, path);
        if (v == nullptr) return;
        if (!v->is_array() || v->size() != 3 || !(*v)[0].is_number() || !(*v)[1].is_number() || !(*v)[2].is_number()) {
            problem(path, "should be a list of three numbers [x, y, z]");
            return;
        }
        glm::vec3 read((*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>());
        for (int i = 0; i < 3; ++i) {
            if (read[i] < -limit || read[i] > limit) {
                problem(path, "should have coordinates from " + fmt(-limit) + " to " + fmt(limit));
                return;
            }
        }
        out = read;
    }

    void boolean(const json& parent, const std::string& key, const std::string& path, bool& out) {
        const json* v = find(parent, key, path);
        if (v == nullptr) return;
        if (!v->is_boolean()) {
            problem(path, "should be true or false");
            return;
        }
        out = v->get<bool>();
    }

    // Works on a copy of the current curve, so a missing or bad number falls back to its default
    // one by one. The slip order is then tested on the mixed result: for the forward tyres, a file
    // giving only extremumSlip 0.8 meets the default asymptoteSlip 0.6, and the entire curve stays
    // at its defaults.
    void curve(const json& parent, const std::string& key, const std::string& path, FrictionCurve& out) {
        const json* v = find(parent, key, path);
        if (v == nullptr) return;
        FrictionCurve read = out;
        number(*v, "extremumSlip", path + ".extremumSlip", read.extremumSlip, 0.01f, 5.0f);
        number(*v, "extremumValue", path + ".extremumValue", read.extremumValue, 0.0f, 5.0f);
        number(*v, "asymptoteSlip", path + ".asymptoteSlip", read.asymptoteSlip, 0.01f, 10.0f);
        number(*v, "asymptoteValue", path + ".asymptoteValue", read.asymptoteValue, 0.0f, 5.0f);
        if (read.asymptoteSlip <= read.extremumSlip) {
            problem(path + ".asymptoteSlip", "should be larger than extremumSlip");
            return;
        }
        out = read;
    }

private:
    // Default stream formatting keeps limits short in messages: 0.5 prints as 0.5 and 1.0e6 as
    // 1e+06.
    static std::string fmt(float value) {
        std::ostringstream s;
        s << value;
        return s.str();
    }

    const JsonSource& source_;
};

// Must stay in the wheel order of VehicleData: the index of a name here is the index into both
// wheelPositionsMeters and brakeWheels.
const char* const kWheelKeys[VehicleData::kWheelCount] = {"frontLeft", "frontRight", "rearLeft", "rearRight"};

// Values that each pass their own range can still, together, make the fixed physics step blow up:
// a light quad on stiff or strongly damped springs, or with heavy drag. Each stays within the
// explicit-step stability bound for a quarter of the mass on each wheel, with a margin of two.
void checkCombinations(VehicleData& d, const JsonSource& source) {
    const float dt = Time::kDefaultFixedDeltaSeconds;
    // The default 250 kg gives 62.5 kg per wheel. If the step were 0.02 s, the damper could then
    // be at most 62.5 / 0.02 = 3125.
    const float massPerWheel = d.massKg / static_cast<float>(VehicleData::kWheelCount);
    // Only ever lowers a value, down to the limit itself and not to the default, so the quad stays
    // as close to its file as the step allows. The message is built before the assignment because
    // it quotes the old value.
    auto limit = [&](float& value, const char* key, float most) {
        if (value <= most) return;
        source.keyProblem(key,
                          numberText(value) + " is too large for a massKg of " + numberText(d.massKg) +
                              " (the physics would blow up)",
                          numberText(most));
        value = most;
    };
    // Spring: omega * dt <= 1 with omega = sqrt(k / m), for the stiffest the wheel pushes with,
    // its bump stop's: past that a quad spawned with its wheels in the ground (or landing hard)
    // is thrown off at hundreds of metres a second and falls through the ground.
    limit(d.springNPerM, "suspension.spring",
          massPerWheel / ((1.0f + PhysicsWheel::kBumpStopStiffness) * dt * dt));
    // Damper: c * dt / m <= 1.
    limit(d.damperNsPerM, "suspension.damper", massPerWheel / dt);
    // Drag at 50 m/s: drag * v * dt / m <= 1.
    limit(d.airDragNsPerM2, "airDrag", d.massKg / (50.0f * dt));

    // A quad starts 0.8 m above the ground (a level's start, the test ground's): wheels that hang
    // further below it start inside the ground, and the suspension throws the quad off.
    float mountDepth = 0.0f;
    // Mounts have negative y below the origin, so the deepest one counts; starting from 0 means
    // mounts above the origin do not shorten the reach. The defaults give 0.05 + 0.25 + 0.28 =
    // 0.58 m, within the 0.8 m start height.
    for (const glm::vec3& mount : d.wheelPositionsMeters) mountDepth = std::max(mountDepth, -mount.y);
    const float reach = mountDepth + d.suspensionDistanceMeters + d.wheelRadiusMeters;
    if (reach > VehicleData::kStartHeightMeters) {
        const VehicleData defaults;
        source.keyProblem("wheels.radius",
                          "and suspension.distance hang the wheels " + numberText(reach) +
                              " m below the quad, past the " + numberText(VehicleData::kStartHeightMeters) +
                              " m above the ground it starts at",
                          "the default radius " + numberText(defaults.wheelRadiusMeters) + " and distance " +
                              numberText(defaults.suspensionDistanceMeters));
        // Radius and distance go back as a pair, since it is their sum that was too long.
        d.wheelRadiusMeters = defaults.wheelRadiusMeters;
        d.suspensionDistanceMeters = defaults.suspensionDistanceMeters;
    }
}

}  // namespace

// Vehicle 2 maps to vehicles/quad2.json under the game data folder.
std::filesystem::path vehicleDataFile(int vehicle) {
    return gameDataDir() / "vehicles" / ("quad" + std::to_string(vehicle) + ".json");
}

namespace {

VehicleData readVehicleData(const json& root, const JsonSource& source) {
    VehicleData d;
    Reader r(source);
    if (root.contains("name") && root["name"].is_string()) {
        d.name = root["name"].get<std::string>();
    } else {
        r.problem("name", "should be a text");
    }
    // The lower bound above zero matters beyond this key: checkCombinations derives its spring,
    // damper and drag limits from the mass, and a zero mass would push them all to zero.
    r.number(root, "massKg", "massKg", d.massKg, 20.0f, 5000.0f);
    r.vector(root, "centerOfMass", "centerOfMass", d.centerOfMassMeters, 5.0f);
    r.number(root, "airDrag", "airDrag", d.airDragNsPerM2, 0.0f, 100.0f);
    // A missing section is reported once, and its keys are then skipped with their defaults kept,
    // so the log does not list each one.
    if (const json* chassis = r.find(root, "chassis", "chassis")) {
        r.vector(*chassis, "size", "chassis.size", d.chassisSizeMeters, 10.0f);
        r.vector(*chassis, "center", "chassis.center", d.chassisCenterMeters, 5.0f);
    }
    if (const json* wheels = r.find(root, "wheels", "wheels")) {
        r.number(*wheels, "radius", "wheels.radius", d.wheelRadiusMeters, 0.05f, 2.0f);
        r.number(*wheels, "massKg", "wheels.massKg", d.wheelMassKg, 0.5f, 200.0f);
        for (int i = 0; i < VehicleData::kWheelCount; ++i) {
            r.vector(*wheels, kWheelKeys[i], std::string("wheels.") + kWheelKeys[i],
                     d.wheelPositionsMeters[static_cast<std::size_t>(i)], 5.0f);
        }
    }
    if (const json* suspension = r.find(root, "suspension", "suspension")) {
        r.number(*suspension, "distance", "suspension.distance", d.suspensionDistanceMeters, 0.01f, 2.0f);
        r.number(*suspension, "spring", "suspension.spring", d.springNPerM, 100.0f, 1.0e6f);
        r.number(*suspension, "damper", "suspension.damper", d.damperNsPerM, 0.0f, 1.0e5f);
    }
    if (const json* tyres = r.find(root, "tyres", "tyres")) {
        r.curve(*tyres, "forward", "tyres.forward", d.forwardFriction);
        r.curve(*tyres, "sideways", "tyres.sideways", d.sidewaysFriction);
        r.number(*tyres, "rollingResistance", "tyres.rollingResistance", d.rollingResistance, 0.0f, 0.5f);
    }
    // The list is taken whole or not at all, because dropping one entry would renumber the gears
    // after it. [3.2, 0, 1.6] stops at the 0 and keeps the default three ratios. An empty list is
    // refused too, so there is at least one gear.
    if (const json* ratios = r.find(root, "gearRatios", "gearRatios")) {
        std::vector<float> read;
        bool ok = ratios->is_array() && !ratios->empty();
        for (std::size_t i = 0; ok && i < ratios->size(); ++i) {
            ok = (*ratios)[i].is_number() && (*ratios)[i].get<double>() > 0.0 && (*ratios)[i].get<double>() <= 50.0;
            if (ok) read.push_back((*ratios)[i].get<float>());
        }
        if (ok) {
            d.gearRatios = read;
        } else {
            r.problem("gearRatios", "should be a list of at least one ratio above 0 and up to 50");
        }
    }
    r.number(root, "shiftThreshold", "shiftThreshold", d.shiftThreshold, 1.0f, 1.0e6f);
    r.number(root, "motorForce", "motorForce", d.motorForce, 0.0f, 1.0e5f);
    r.number(root, "brakeForce", "brakeForce", d.brakeForce, 0.0f, 1.0e5f);
    r.number(root, "maxSteerAngle", "maxSteerAngle", d.maxSteerAngle, 0.0f, 60.0f);
    r.boolean(root, "enable4x4", "enable4x4", d.enable4x4);
    // This key is optional: unlike those read through find, its absence is not reported and all
    // four wheels keep braking. An empty list is valid and means no braked wheel, and a repeated
    // name changes nothing.
    if (root.contains("brakeWheels")) {
        const json& list = root["brakeWheels"];
        std::array<bool, VehicleData::kWheelCount> read{false, false, false, false};
        bool ok = list.is_array();
        for (std::size_t i = 0; ok && i < list.size(); ++i) {
            // Each entry has to earn ok again by matching a wheel name, so the first unknown name
            // or non-text entry ends the loop and discards the list.
            ok = false;
            for (int w = 0; w < VehicleData::kWheelCount; ++w) {
                if (list[i].is_string() && list[i].get<std::string>() == kWheelKeys[w]) {
                    read[static_cast<std::size_t>(w)] = true;
                    ok = true;
                }
            }
        }
        if (ok) {
            d.brakeWheels = read;
        } else {
            r.problem("brakeWheels", "should be a list of frontLeft, frontRight, rearLeft, rearRight");
        }
    }
    if (const json* expected = r.find(root, "expected", "expected")) {
        r.number(*expected, "topSpeedMinMps", "expected.topSpeedMinMps", d.expectedTopSpeedMinMps, 0.0f, 200.0f);
        r.number(*expected, "topSpeedMaxMps", "expected.topSpeedMaxMps", d.expectedTopSpeedMaxMps, 0.0f, 200.0f);
        r.number(*expected, "brakingDistanceMeters", "expected.brakingDistanceMeters",
                 d.expectedBrakingDistanceMeters, 0.0f, 1000.0f);
    }
    // Has to come after every read: run earlier, it would judge default values that the file then
    // replaces.
    checkCombinations(d, source);
    return d;
}

}  // namespace

// Reads text already in memory, with fileName naming it in the log, and shares readVehicleData
// with loadVehicleData so both apply the same checks.
VehicleData parseVehicleData(const std::string& text, const std::string& fileName, Log& log) {
    const JsonSource source{kSubject, fileName, log};
    const std::optional<json> root = parseJsonObject(text, source, kDefaultQuad);
    return root ? readVehicleData(*root, source) : VehicleData{};
}

// A missing file is asked to be reported as well, and the caller still gets a usable default quad.
VehicleData loadVehicleData(const std::filesystem::path& file, Log& log) {
    const JsonSource source{kSubject, file.string(), log};
    const std::optional<json> root = readJsonFile(file, source, kDefaultQuad, /*reportMissing=*/true);
    return root ? readVehicleData(*root, source) : VehicleData{};
}

// The result lies in 0 to kVehicleCount - 1 for any input: 4 stays 4, while 5 and -1 become 0.
int vehicleIndexFromChoice(int storedChoice, Log& log) {
    if (storedChoice >= 0 && storedChoice < VehicleData::kVehicleCount) return storedChoice;
    log.warning("Stored vehicle choice " + std::to_string(storedChoice) + " is not a vehicle (0-4); using vehicle 0");
    return 0;
}

}  // namespace tq
