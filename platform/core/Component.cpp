/*
 * Passes changes of a component's enabled flag on to the engine's activation and takes live
 * components out of play.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"

namespace tq {

Node& Component::node() const { return object_->node(); }

Engine& Component::engine() const { return object_->engine(); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (enabled) {
        engine().activate(*this);
    } else if (live_) {
        stopBeingLive();
    }
}

void Component::stopBeingLive() {
    // Cleared before onDisable, so a setEnabled(false) made in there does not come back here and
    // disable twice.
    live_ = false;
    if (!skipsFrame_ || !skipsPhysicsStep_) engine().updatersDirty_ = true;
    onDisable();
    liveChanged(false);
}

}  // namespace tq
