/*
 * Keeps live components sorted by creation sequence through binary search, so one that goes live
 * again returns to its old place.
 */
#include "platform/core/ComponentRegistry.h"

#include <algorithm>

#include "platform/core/Component.h"

namespace tq {

namespace {
bool earlier(const Component* a, const Component* b) { return a->creationSequence() < b->creationSequence(); }
}  // namespace

void ComponentRegistry::add(Component& component) {
    auto at = std::lower_bound(live_.begin(), live_.end(), &component, earlier);
    // Adding a component already present finds it at its own position and changes nothing.
    if (at == live_.end() || *at != &component) live_.insert(at, &component);
}

void ComponentRegistry::remove(Component& component) {
    auto at = std::lower_bound(live_.begin(), live_.end(), &component, earlier);
    if (at != live_.end() && *at == &component) live_.erase(at);
}

}  // namespace tq
