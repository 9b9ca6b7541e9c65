/*
 * Keeps a local pose per node and derives the world pose from it lazily, through the parent chain.
 * A setter stores local values and calls invalidate, which flags the caches of this node and its
 * descendants; the next localToWorld, worldToLocal or rotation call recomputes what it needs,
 * refreshing ancestors on the way. World setters first convert their argument into the parent's
 * space, then store it like a local one. Const getters write the caches without locking, so even
 * reads of one hierarchy must not overlap between threads.
 */
#include "platform/core/Node.h"

#include <cmath>
#include <cstring>

#include "platform/core/SceneObject.h"

namespace tq {

namespace {

// asin(0.99999) is about 89.74 degrees, so a pitch within roughly 0.26 degrees of vertical takes
// the fixed branch of eulerFromQuat.
constexpr float kGimbalLimit = 0.99999f;

// Bit for bit, so that writing -0 over 0 still counts as a change.
template <class T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

glm::quat quatFromEuler(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat yaw = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat pitch = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat roll = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return glm::normalize(yaw * pitch * roll);
}

float wrapDegrees360(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    // fmod keeps the sign of its input: -450 leaves -90, which becomes 270 here.
    if (wrapped < 0.0f) wrapped += 360.0f;
    // fmod of a tiny negative value can round up to exactly 360.
    if (wrapped >= 360.0f) wrapped -= 360.0f;
    return wrapped;
}

glm::vec3 eulerFromQuat(const glm::quat& rotation) {
    // Rows and columns of the rotation matrix M = Ry * Rx * Rz (glm stores columns first).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    // This element equals -sin(x); the other two angles come from pairs that share the factor
    // cos(x), which atan2 cancels while it is above zero.
    const float m12 = m[2][1];
    float x, y, z;
    if (std::fabs(m12) < kGimbalLimit) {
        x = std::asin(-m12);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: yaw and roll turn about the same axis; keep roll at 0.
        x = m12 < 0.0f ? glm::half_pi<float>() : -glm::half_pi<float>();
        // With roll taken as 0 the first column is (cos y, 0, -sin y), so yaw can still be read
        // from it.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {wrapDegrees360(glm::degrees(x)), wrapDegrees360(glm::degrees(y)),
            wrapDegrees360(glm::degrees(z))};
}

glm::quat lookRotation(const glm::vec3& direction, const glm::vec3& up) {
    const float length = glm::length(direction);
    // A direction too short to normalize gives the identity, so lookAt on the node's own position
    // resets its world rotation.
    if (length < 1e-6f) return glm::quat(1, 0, 0, 0);
    const glm::vec3 f = direction / length;
    glm::vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Direction parallel to up: any right axis will do; pick one that keeps yaw stable.
        r = glm::cross(glm::vec3(0, 0, 1), f);
        if (glm::length(r) < 1e-6f) r = glm::vec3(1, 0, 0);
    }
    r = glm::normalize(r);
    const glm::vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

Node* Node::parent() const {
    SceneObject* p = owner_.parent();
    return p != nullptr ? &p->node() : nullptr;
}

void Node::invalidate(bool rotationChanged) {
    // A node that moved and then turned has a stale matrix but a fresh rotation, and its
    // descendants may too, so the walk must go down again to flag their rotations.
    const bool rotationNews = rotationChanged && !rotationStale_;
    if (worldStale_ && !rotationNews) return;
    worldStale_ = true;
    inverseStale_ = true;
    if (rotationChanged) rotationStale_ = true;
    for (SceneObject* child : owner_.children()) child->node().invalidate(rotationChanged);
}

void Node::setLocalPosition(const glm::vec3& p) {
    if (sameBits(p, localPosition_)) return;
    localPosition_ = p;
    invalidate(false);
}

void Node::setLocalRotationNormalized(const glm::quat& q) {
    if (sameBits(q, localRotation_)) return;
    localRotation_ = q;
    invalidate(true);
}

void Node::setLocalRotation(const glm::quat& q) { setLocalRotationNormalized(glm::normalize(q)); }

void Node::setLocalScale(const glm::vec3& s) {
    if (sameBits(s, localScale_)) return;
    localScale_ = s;
    invalidate(false);
}


void Node::setLocalEulerAngles(const glm::vec3& degrees) { setLocalRotationNormalized(quatFromEuler(degrees)); }

glm::vec3 Node::position() const {
    const Node* p = parent();
    return p != nullptr ? p->transformPoint(localPosition_) : localPosition_;
}

void Node::setPosition(const glm::vec3& worldPosition) {
    const Node* p = parent();
    setLocalPosition(p != nullptr ? p->inverseTransformPoint(worldPosition) : worldPosition);
}

glm::quat Node::rotation() const {
    if (rotationStale_) {
        const Node* p = parent();
        // Only rotations are multiplied, so scale in the ancestors has no effect here, unlike in
        // localToWorld. Normalizing keeps rounding drift from building up down the chain.
        worldRotation_ = p != nullptr ? glm::normalize(p->rotation() * localRotation_) : localRotation_;
        rotationStale_ = false;
    }
    return worldRotation_;
}

void Node::setRotation(const glm::quat& worldRotation) {
    const Node* p = parent();
    setLocalRotationNormalized(glm::normalize(p != nullptr ? glm::inverse(p->rotation()) * worldRotation
                                                           : worldRotation));
}

void Node::setPositionAndRotation(const glm::vec3& worldPosition, const glm::quat& worldRotation) {
    const Node* p = parent();
    // Both conversions use just the parent's pose, so storing one result cannot disturb the other
    // and a single invalidate is enough.
    const glm::vec3 position = p != nullptr ? p->inverseTransformPoint(worldPosition) : worldPosition;
    const glm::quat rotation = glm::normalize(p != nullptr ? glm::inverse(p->rotation()) * worldRotation : worldRotation);
    const bool moved = !sameBits(position, localPosition_);
    const bool turned = !sameBits(rotation, localRotation_);
    localPosition_ = position;
    localRotation_ = rotation;
    if (moved || turned) invalidate(turned);
}

glm::vec3 Node::eulerAngles() const { return eulerFromQuat(rotation()); }

void Node::setEulerAngles(const glm::vec3& degrees) { setRotation(quatFromEuler(degrees)); }

glm::mat4 Node::localToWorld() const {
    if (worldStale_) {
        glm::mat4 local = glm::mat4_cast(localRotation_);
        // Scaling the columns applies scale before rotation, and the fourth column adds the
        // position last.
        local[0] *= localScale_.x;
        local[1] *= localScale_.y;
        local[2] *= localScale_.z;
        local[3] = glm::vec4(localPosition_, 1.0f);
        const Node* p = parent();
        world_ = p != nullptr ? p->localToWorld() * local : local;
        worldStale_ = false;
    }
    return world_;
}

glm::mat4 Node::worldToLocal() const {
    // localToWorld clears worldStale_ alone, so inverseStale_ still records that the inverse is
    // behind after the matrix has been read.
    if (inverseStale_ || worldStale_) {
        inverseWorld_ = glm::inverse(localToWorld());
        inverseStale_ = false;
    }
    return inverseWorld_;
}

glm::vec3 Node::transformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Node::inverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(worldToLocal() * glm::vec4(world, 1.0f));
}

void Node::translate(const glm::vec3& delta, Space space) {
    // The offset is in world units in both spaces: Self turns it by the rotation but does not
    // scale it.
    setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Node::rotate(const glm::vec3& eulerDegrees, Space space) {
    const glm::quat turn = quatFromEuler(eulerDegrees);
    if (space == Space::Self) {
        // Multiplying on the right turns about the node's own axes, on the left about the world's.
        setLocalRotationNormalized(glm::normalize(localRotation_ * turn));
    } else {
        setRotation(turn * rotation());
    }
}

void Node::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    setRotation(lookRotation(target - position(), worldUp));
}

}  // namespace tq
