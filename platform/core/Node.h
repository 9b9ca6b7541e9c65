#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace tq {

class SceneObject;

enum class Space { Self, World };

// Position, rotation and scale of a scene object. World conventions: y is up, +z is forward,
// +x is right; angles are degrees; Euler angles (pitch x, yaw y, roll z) apply roll, then pitch
// about x, then yaw about world y, and read back in [0, 360).
class Node {
public:
    explicit Node(SceneObject& owner) : owner_(owner) {}
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    Node* parent() const;

    glm::vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(const glm::vec3& p);
    glm::quat localRotation() const { return localRotation_; }
    void setLocalRotation(const glm::quat& q);
    glm::vec3 localScale() const { return localScale_; }
    void setLocalScale(const glm::vec3& s);
    void setLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 position() const;
    void setPosition(const glm::vec3& worldPosition);
    glm::quat rotation() const;
    void setRotation(const glm::quat& worldRotation);
    // setPosition then setRotation, telling the children once.
    void setPositionAndRotation(const glm::vec3& worldPosition, const glm::quat& worldRotation);
    glm::vec3 eulerAngles() const;
    void setEulerAngles(const glm::vec3& degrees);

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    glm::mat4 localToWorld() const;
    glm::mat4 worldToLocal() const;
    glm::vec3 transformPoint(const glm::vec3& local) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 transformDirection(const glm::vec3& local) const { return rotation() * local; }

    void translate(const glm::vec3& delta, Space space = Space::Self);
    void rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
    // Turns the forward axis towards `target`, keeping `worldUp` as up as far as possible.
    void lookAt(const glm::vec3& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

    // Its object moved to another parent: the world pose of it and its children is asked again.
    void parentChanged() { invalidate(true); }

private:
    // Marks the cached world pose of this node and every descendant as stale. A stale node's
    // descendants are all stale too (a node's pose is worked out from its parent's), so the walk
    // stops at a node that already is.
    void invalidate(bool rotationChanged);
    void setLocalRotationNormalized(const glm::quat& q);

    SceneObject& owner_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    // The world pose, worked out when first asked after a change: scripts, physics and drawing
    // ask for it many times a frame, mostly of nodes that did not move.
    mutable glm::mat4 world_{1.0f};
    mutable glm::mat4 inverseWorld_{1.0f};
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable bool worldStale_ = true;
    mutable bool inverseStale_ = true;  // never fresh while worldStale_
    mutable bool rotationStale_ = true;
};

// Rotation from Euler angles in degrees, applied roll (z), then pitch (x), then yaw (world y).
glm::quat quatFromEuler(const glm::vec3& degrees);
// Euler angles in degrees of a rotation, each in [0, 360).
glm::vec3 eulerFromQuat(const glm::quat& rotation);
// Wraps an angle in degrees into [0, 360).
float wrapDegrees360(float degrees);
// A rotation whose forward axis points along `direction` with `up` as near to up as possible.
glm::quat lookRotation(const glm::vec3& direction, const glm::vec3& up = glm::vec3(0, 1, 0));

}  // namespace tq
