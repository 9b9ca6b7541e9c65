#pragma once

#include <cstddef>
#include <vector>

namespace tq {

class Component;

// The live components of one kind (object active in the hierarchy, component enabled), in
// creation order, kept as they go live and stop being live: the renderer, audio and UI read their
// components here instead of scanning every component of the scene each frame.
class ComponentRegistry {
public:
    const std::vector<Component*>& live() const { return live_; }
    void add(Component& component);
    void remove(Component& component);

private:
    std::vector<Component*> live_;
};

// A registry read as components of their own kind.
template <class T>
class LiveComponents {
public:
    explicit LiveComponents(const std::vector<Component*>& items) : items_(&items) {}

    class iterator {
    public:
        explicit iterator(std::vector<Component*>::const_iterator at) : at_(at) {}
        T* operator*() const { return static_cast<T*>(*at_); }
        iterator& operator++() {
            ++at_;
            return *this;
        }
        bool operator!=(const iterator& other) const { return at_ != other.at_; }
        bool operator==(const iterator& other) const { return at_ == other.at_; }

    private:
        std::vector<Component*>::const_iterator at_;
    };

    iterator begin() const { return iterator(items_->begin()); }
    iterator end() const { return iterator(items_->end()); }
    std::size_t size() const { return items_->size(); }
    bool empty() const { return items_->empty(); }
    T* front() const { return empty() ? nullptr : static_cast<T*>(items_->front()); }

private:
    const std::vector<Component*>* items_;
};

}  // namespace tq
