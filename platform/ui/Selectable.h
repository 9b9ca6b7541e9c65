#pragma once

#include <vector>

#include "platform/ui/PointerHandler.h"
#include "platform/ui/Widget.h"

namespace tq {

// A control the player can use. When it is not interactable it still covers what lies under it,
// but neither it nor the scripts on its object get any pointer event.
class Selectable : public Widget, public PointerHandler {
public:
    bool interactable = true;
    glm::vec4 pressedTint{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabledTint{0.78f, 0.78f, 0.78f, 0.5f};

    // Held down by at least one pointer now.
    bool isPressed() const { return !pressingPointers_.empty(); }
    int pressingPointerCount() const { return static_cast<int>(pressingPointers_.size()); }
    // The colour to draw it with, tinted by its state.
    glm::vec4 displayColour() const;
    // Chosen with the keyboard or a gamepad (drawn with a frame).
    bool isSelected() const { return selected_; }

    void onPointerDown(const PointerEventData& event) override;
    void onPointerUp(const PointerEventData& event) override;
    void onDisable() override {
        pressingPointers_.clear();
        selected_ = false;
    }

private:
    friend class EventSystem;
    std::vector<int> pressingPointers_;
    bool selected_ = false;
};

}  // namespace tq
