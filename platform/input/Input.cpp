/*
 * Turns queued events into the input state of one frame. Backends only queue; beginFrame first
 * clears what lasted a single frame, then applies the queue in order and empties it. State read
 * between two calls of beginFrame therefore does not change with new events. Held buttons and
 * resting touches carry over until an event ends them.
 */
#include "platform/input/Input.h"

#include <algorithm>

namespace tq {

void Input::press(ButtonState& b) {
    // A repeated key down while the key is held does not count as a new press.
    if (!b.held) b.pressed = true;
    b.held = true;
}

void Input::release(ButtonState& b) {
    // A release without a press before it reports nothing. Down and up within one frame leave
    // pressed and released both true and held false, so a quick tap is still seen.
    if (b.held || b.pressed) b.released = true;
    b.held = false;
}

void Input::beginFrame() {
    for (ButtonState& k : keys_) k.pressed = k.released = false;
    pointer_.pressed = pointer_.released = false;
    pointerDelta_ = glm::vec2(0.0f);
    scroll_ = 0.0f;

    // Touches that ended last frame go; the rest stand still unless an event moves them.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) {
                                      return t.phase == TouchPhase::Ended ||
                                             t.phase == TouchPhase::Canceled;
                                  }),
                   touches_.end());
    for (Touch& t : touches_) {
        // Also turns last frame's Began into Stationary, so a touch reports Began for one frame
        // only.
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = glm::vec2(0.0f);
    }

    // Looked up anew for each event, since adding a touch can move the list in memory and
    // invalidate iterators.
    auto findTouch = [&](int fingerId) {
        return std::find_if(touches_.begin(), touches_.end(),
                            [&](const Touch& t) { return t.fingerId == fingerId; });
    };

    for (const InputEvent& e : queued_) {
        switch (e.type) {
            case InputEvent::Type::KeyDown:
                press(keys_[index(e.key)]);
                break;
            case InputEvent::Type::KeyUp:
                release(keys_[index(e.key)]);
                break;
            case InputEvent::Type::PointerMove:
                // Steps add up over the frame: x going from 10 to 14 and then to 11 gives 4 - 3 =
                // 1.
                pointerDelta_ += e.position - pointerPosition_;
                pointerPosition_ = e.position;
                break;
            case InputEvent::Type::PointerDown:
                // The position jumps here without adding to the movement, so a press elsewhere
                // does not swing the mouse axes.
                pointerPosition_ = pointerPressPosition_ = e.position;
                press(pointer_);
                break;
            case InputEvent::Type::PointerUp:
                pointerPosition_ = pointerReleasePosition_ = e.position;
                release(pointer_);
                break;
            case InputEvent::Type::Scroll:
                scroll_ += e.amount;
                break;
            case InputEvent::Type::TouchDown: {
                auto it = findTouch(e.fingerId);
                // A second down for a finger already in the list is ignored, which keeps finger
                // ids unique.
                if (it == touches_.end()) {
                    touches_.push_back(Touch{e.fingerId, e.position, glm::vec2(0.0f), TouchPhase::Began});
                }
                break;
            }
            case InputEvent::Type::TouchMove: {
                auto it = findTouch(e.fingerId);
                if (it != touches_.end()) {
                    it->deltaPosition += e.position - it->position;
                    it->position = e.position;
                    // A touch that starts and moves in the same frame stays Began, so its start is
                    // not hidden; the movement still counts.
                    if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
                }
                break;
            }
            case InputEvent::Type::TouchUp:
            case InputEvent::Type::TouchCancel: {
                auto it = findTouch(e.fingerId);
                if (it != touches_.end()) {
                    it->position = e.position;
                    // The touch stays in the list for this frame so its end can be read; the next
                    // beginFrame removes it.
                    it->phase = e.type == InputEvent::Type::TouchUp ? TouchPhase::Ended
                                                                    : TouchPhase::Canceled;
                }
                break;
            }
        }
    }
    queued_.clear();
}

// Queues ordinary release events and leaves the state alone, so the queue observer sees them and
// the next beginFrame reports the releases as usual.
void Input::releaseAll() {
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        if (keys_[i].held) queue({InputEvent::Type::KeyUp, static_cast<Key>(i)});
    }
    if (pointer_.held) queue({InputEvent::Type::PointerUp, Key::Unknown, pointerPosition_});
    for (const Touch& t : touches_) {
        // Cancelled and not ended, so readers can tell this from a finger that was lifted.
        queue({InputEvent::Type::TouchCancel, Key::Unknown, t.position, 0.0f, t.fingerId});
    }
}

float Input::getAxis(std::string_view name) const {
    // 30 pixels of movement give 3.0; two scroll notches give 0.2. The values are per frame and
    // not scaled by time.
    if (name == "Mouse X") return pointerDelta_.x * kPointerAxisPerPixel;
    if (name == "Mouse Y") return pointerDelta_.y * kPointerAxisPerPixel;
    if (name == "Mouse ScrollWheel") return scroll_ * kScrollAxisPerNotch;
    return 0.0f;
}

}  // namespace tq
