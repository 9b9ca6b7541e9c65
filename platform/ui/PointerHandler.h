#pragma once

#include <glm/vec2.hpp>

namespace tq {

// One pointer's event: the mouse (pointerId -1) or a touch (its finger id).
struct PointerEventData {
    static constexpr int kMousePointerId = -1;
    int pointerId = kMousePointerId;
    glm::vec2 position{0.0f};       // pixels, origin lower left
    glm::vec2 pressPosition{0.0f};  // where this press began
    glm::vec2 delta{0.0f};          // movement since the last event
    float scrollNotches = 0.0f;
};

// Implemented by components that answer the pointer on their control: the widgets, and scripts
// on the same object (an on-screen driving button). A press goes to the control under the pointer;
// the release goes to the control that was pressed; a click follows when the release is over the
// same control. Each pointer is tracked on its own, so several controls can be held at once.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void onPointerDown(const PointerEventData& /*event*/) {}
    virtual void onPointerUp(const PointerEventData& /*event*/) {}
    virtual void onPointerClick(const PointerEventData& /*event*/) {}
    virtual void onDrag(const PointerEventData& /*event*/) {}
    virtual void onScroll(const PointerEventData& /*event*/) {}
    // Whether drags of a press that began on this control (or on one inside it) come here.
    virtual bool handlesDrag() const { return false; }
};

}  // namespace tq
