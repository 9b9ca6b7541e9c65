/*
 * Keeps the object tree linked in both directions and tells the engine about each change of tag,
 * activation, parent or component. Children are raw pointers, so leaving a parent only unlinks an
 * object and deletes nothing. The own active flag is stored here, while the engine works out what
 * it means for the branch below.
 */
#include "platform/core/SceneObject.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace tq {

void SceneObject::setTag(std::string tag) {
    if (tag == tag_) return;
    tag_ = std::move(tag);
    engine_.objectsChanged();
}

SceneObject::SceneObject(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    engine_.refreshActivation(*this);
}

SceneObject& SceneObject::root() {
    SceneObject* o = this;
    while (o->parent_ != nullptr) o = o->parent_;
    return *o;
}

void SceneObject::setParent(SceneObject* parent, bool keepWorldPose) {
    if (parent == parent_ || parent == this) return;
    // Walks up from the new parent; meeting this object there means the parent is one of its own
    // descendants.
    for (SceneObject* p = parent; p != nullptr; p = p->parent_) {
        if (p == this) return;  // would make a cycle
    }
    // Read while the old parent still applies, so the same pose can be written back under the new
    // one.
    const glm::vec3 worldPosition = node_.position();
    const glm::quat worldRotation = node_.rotation();
    if (parent_ != nullptr) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    // The object goes to the end of the new parent's list, which is also the search order of
    // findChild.
    if (parent_ != nullptr) parent_->children_.push_back(this);
    node_.parentChanged();
    if (keepWorldPose) {
        node_.setPosition(worldPosition);
        node_.setRotation(worldRotation);
    }
    // Comes last, since the new ancestors may be active where the old ones were not, or the
    // reverse.
    engine_.refreshActivation(*this);
}

SceneObject* SceneObject::findChild(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (SceneObject* child : children_) {
        if (child->destroyRequested_ || child->name_ != head) continue;
        if (slash == std::string_view::npos) return child;
        // For "Canvas/Panel" a child "Canvas" is matched first and "Panel" is then searched below
        // it; if that fails, the next child called "Canvas" is tried.
        if (SceneObject* found = child->findChild(path.substr(slash + 1))) return found;
    }
    // A single name may sit at any depth, with direct children tried before deeper ones. The first
    // name of a longer path must be a direct child.
    if (slash == std::string_view::npos) {
        for (SceneObject* child : children_) {
            if (SceneObject* found = child->findChild(path)) return found;
        }
    }
    return nullptr;
}

void SceneObject::markPersistent() { root().persistent_ = true; }

void SceneObject::attach(std::unique_ptr<Component> component) {
    // The owner is set before registration, so the engine receives a component that already knows
    // its object.
    component->object_ = this;
    Component& ref = *component;
    components_.push_back(std::move(component));
    engine_.registerComponent(ref);
}

}  // namespace tq
