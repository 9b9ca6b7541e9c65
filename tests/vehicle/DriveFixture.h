/*
 * Sets up a complete drive in its constructor: harness, then physics, then the registered and
 * started scene, and last the pointers to the quad's parts, which can be found only once the scene
 * has been built. After that the quad can be placed and frames run through the harness, with
 * position, speed and wheel contact read from the live objects.
 */
#pragma once

#include <memory>

#include <glm/geometric.hpp>

#include "platform/backends/bullet/PhysicsSetup.h"
#include "platform/backends/headless/Harness.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWheel.h"
#include "scenes/DriveSandbox.h"
#include "vehicle/JsVehicleController.h"
#include "vehicle/QuadBuilder.h"

namespace tq {

// A headless run on the drive test ground with one quad, driven by keys as a player would.
struct DriveRun {
    explicit DriveRun(int vehicle, float frameSeconds = 1.0f / 50.0f, std::ostream* report = nullptr,
                      const DrivePlan& plan = {})
        : harness(makeOptions(frameSeconds)) {
        installPhysics(harness.engine());
        DriveSandboxSettings settings;
        settings.vehicle = vehicle;
        settings.report = report;
        settings.plan = plan;
        // The lambda copies the settings, as the local ones end with the constructor. A non-null
        // `report` is copied only as a pointer, so its stream must stay alive while the run uses
        // it.
        harness.engine().registerScene(kDriveSandboxScene,
                                       [settings](Engine& e) { buildDriveSandbox(e, settings); });
        harness.engine().startScene(kDriveSandboxScene);
        controller = harness.engine().findObjectOfType<JsVehicleController>();
        quad = &controller->object();
        body = quad->getComponent<PhysicsBody>();
    }

    // Static, because it runs in the initializer list, before any member exists.
    static HarnessOptions makeOptions(float frameSeconds) {
        HarnessOptions o;
        o.frameSeconds = frameSeconds;
        return o;
    }

    // Moves the quad (at rest) to a point, turned by `yawDegrees`, before the first frame.
    void place(const glm::vec3& position, float yawDegrees = 0.0f, float pitchDegrees = 0.0f) {
        quad->node().setPosition(position);
        quad->node().setEulerAngles(glm::vec3(pitchDegrees, yawDegrees, 0.0f));
    }

    glm::vec3 position() const { return quad->node().position(); }
    // A length, so it is never negative: reversing and falling count as well.
    float speed() const { return glm::length(body->velocity()); }
    bool allGrounded() const {
        return controller->frontLeftWheel->isGrounded() && controller->frontRightWheel->isGrounded() &&
               controller->rearLeftWheel->isGrounded() && controller->rearRightWheel->isGrounded();
    }

    Harness harness;
    JsVehicleController* controller = nullptr;
    SceneObject* quad = nullptr;
    PhysicsBody* body = nullptr;
};

}  // namespace tq
