#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/physics/PhysicsWheel.h"

namespace tq {

class Log;

// One quad as its data file describes it. Positions are in the vehicle's local frame (metres,
// origin at the chassis centre, +z forward, +x right, y up).
struct VehicleData {
    static constexpr int kVehicleCount = 5;
    // Wheel order of every list below: front left, front right, rear left, rear right.
    static constexpr int kWheelCount = 4;
    // How far above the ground a quad is put at a start (the levels' starts, the test ground's):
    // its wheels must hang no lower, or it would start with them in the ground.
    static constexpr float kStartHeightMeters = 0.8f;

    std::string name = "Quad";
    float massKg = 250.0f;
    glm::vec3 centerOfMassMeters{0.0f, -0.15f, 0.1f};
    glm::vec3 chassisSizeMeters{1.0f, 0.35f, 1.6f};
    glm::vec3 chassisCenterMeters{0.0f};
    // Air drag, N per (m/s)^2.
    float airDragNsPerM2 = 1.3f;

    float wheelRadiusMeters = 0.28f;
    float wheelMassKg = 12.0f;
    // Suspension mounts: the wheel hangs suspensionDistance below when fully extended.
    std::array<glm::vec3, kWheelCount> wheelPositionsMeters{
        glm::vec3(-0.55f, -0.05f, 0.65f), glm::vec3(0.55f, -0.05f, 0.65f), glm::vec3(-0.55f, -0.05f, -0.65f),
        glm::vec3(0.55f, -0.05f, -0.65f)};
    float suspensionDistanceMeters = 0.25f;
    float springNPerM = 9000.0f;
    float damperNsPerM = 1200.0f;
    FrictionCurve forwardFriction{0.15f, 1.4f, 0.6f, 1.0f};
    FrictionCurve sidewaysFriction{0.15f, 1.3f, 0.5f, 0.9f};
    float rollingResistance = 0.015f;

    std::vector<float> gearRatios{3.2f, 2.2f, 1.6f};
    float shiftThreshold = 1100.0f;
    float motorForce = 60.0f;
    float brakeForce = 500.0f;
    float maxSteerAngle = 30.0f;
    bool enable4x4 = false;
    // Which wheels the brake acts on, in wheel order.
    std::array<bool, kWheelCount> brakeWheels{true, true, true, true};

    // What the drive tests hold the quad to: the band its top speed on flat ground settles in,
    // and the longest stop from that speed with the brake held.
    float expectedTopSpeedMinMps = 0.0f;
    float expectedTopSpeedMaxMps = 100.0f;
    float expectedBrakingDistanceMeters = 100.0f;
};

std::filesystem::path vehicleDataFile(int vehicle);

// Reads a vehicle file. Every value that is missing or out of range is reported in the log,
// naming the file, the key and what was expected, and keeps its default; an unreadable file
// gives the defaults.
VehicleData loadVehicleData(const std::filesystem::path& file, Log& log);
VehicleData parseVehicleData(const std::string& text, const std::string& fileName, Log& log);

// The vehicle a stored "player" choice stands for: 0 .. 4 as stored, anything else 0 with a warning.
int vehicleIndexFromChoice(int storedChoice, Log& log);

}  // namespace tq
