/*
 * Tracks which pointers hold a control down and tints its colour to match, the disabled tint
 * taking precedence over the pressed one.
 */
#include "platform/ui/Selectable.h"

#include <algorithm>

namespace tq {

glm::vec4 Selectable::displayColour() const {
    if (!interactable) return colour * disabledTint;
    if (isPressed()) return colour * pressedTint;
    return colour;
}

// Each id is stored once, so a repeated press still needs only one release.
void Selectable::onPointerDown(const PointerEventData& e) {
    if (std::find(pressingPointers_.begin(), pressingPointers_.end(), e.pointerId) == pressingPointers_.end())
        pressingPointers_.push_back(e.pointerId);
}

void Selectable::onPointerUp(const PointerEventData& e) {
    pressingPointers_.erase(std::remove(pressingPointers_.begin(), pressingPointers_.end(), e.pointerId),
                            pressingPointers_.end());
}

}  // namespace tq
