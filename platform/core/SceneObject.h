/*
 * Ties a named object to its components and its place in the tree. The object owns its components
 * through unique pointers, while parent and children are plain pointers to objects owned
 * elsewhere. Components come in through addComponent, which hands them to attach for storing and
 * registering with the engine. The lookups test types at run time and pass over components already
 * marked for destruction.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Node.h"

namespace tq {

class Engine;

// An object of the loaded scene: a name, a tag, an active state, a node, children and
// components. The engine owns it; others hold a Handle<SceneObject>.
class SceneObject : public Tracked {
public:
    SceneObject(Engine& engine, std::string name);
    ~SceneObject() override;

    Engine& engine() const { return engine_; }
    const std::string& name() const { return name_; }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    // The object's own switch; activeInHierarchy is the one that decides whether collect enters
    // the object.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    Node& node() { return node_; }
    const Node& node() const { return node_; }

    SceneObject* parent() const { return parent_; }
    SceneObject& root();
    const std::vector<SceneObject*>& children() const { return children_; }
    // With `keepWorldPose` the object stays where it is in the world.
    void setParent(SceneObject* parent, bool keepWorldPose = true);
    // A descendant by name, or by a path of names such as "Canvas/Panel/Button".
    SceneObject* findChild(std::string_view path) const;

    // Survives scene loads, with its children; marks the root object.
    void markPersistent();
    // Ask the root object: marking a child sets the flag on its root and leaves the child's own
    // flag as it was.
    bool persistent() const { return persistent_; }
    bool destroyRequested() const { return destroyRequested_; }

    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        // Taken before the pointer is moved away. It stays good when the component list grows,
        // because the list moves pointers and not the components.
        T& ref = *component;
        attach(std::move(component));
        return ref;
    }
    template <class T>
    T* getComponent() const {
        for (const auto& c : components_) {
            // The cast also matches a base class or interface of the component, so T need not be
            // its exact type; the earliest added match wins.
            if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->destroyRequested()) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> found;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->destroyRequested())
                found.push_back(t);
        }
        return found;
    }
    // Includes this object's own components, listed before those of its children.
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        collect<T>(found, includeInactive);
        return found;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Engine;

    void attach(std::unique_ptr<Component> component);
    template <class T>
    void collect(std::vector<T*>& found, bool includeInactive) const {
        // An inactive object ends the walk for its whole branch, so with includeInactive false an
        // inactive starting object gives an empty list.
        if (!includeInactive && !activeInHierarchy_) return;
        for (T* t : getComponents<T>()) found.push_back(t);
        for (SceneObject* child : children_) child->collect<T>(found, includeInactive);
    }

    // A reference, so the engine must outlive the object.
    Engine& engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    // Not written by this class itself; the engine, as a friend, keeps it up to date, and the same
    // holds for destroyRequested_.
    bool activeInHierarchy_ = true;
    bool persistent_ = false;
    bool destroyRequested_ = false;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    Node node_{*this};
    // Declared last and so destroyed first, while the node, name and engine reference still exist
    // for the components' destructors.
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace tq
