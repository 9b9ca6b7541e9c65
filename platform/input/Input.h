#pragma once

#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/input/Key.h"

namespace tq {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};       // pixels, origin at the lower left
    glm::vec2 deltaPosition{0.0f};  // movement since the last frame, pixels
    TouchPhase phase = TouchPhase::Began;
};

// What a backend (or the test harness) reports; applied at the input step of the next frame.
struct InputEvent {
    enum class Type {
        KeyDown, KeyUp,
        PointerMove, PointerDown, PointerUp, Scroll,
        TouchDown, TouchMove, TouchUp, TouchCancel,
    };
    Type type = Type::KeyDown;
    Key key = Key::Unknown;
    glm::vec2 position{0.0f};  // pixels, origin at the lower left
    float amount = 0.0f;       // scroll notches, positive away from the player
    int fingerId = 0;
};

// The input state of one frame: keys in three states, the pointer with its primary button, the
// axes "Mouse X", "Mouse Y" and "Mouse ScrollWheel", and the touches.
class Input {
public:
    // Axis values per pixel of pointer movement and per scroll notch.
    static constexpr float kPointerAxisPerPixel = 0.1f;
    static constexpr float kScrollAxisPerNotch = 0.1f;

    void queue(const InputEvent& event) {
        if (queueObserver_) queueObserver_(event);
        queued_.push_back(event);
    }
    // Told of every event as it is queued (a recording of the run keeps the player's actions).
    void setQueueObserver(std::function<void(const InputEvent&)> observer) { queueObserver_ = std::move(observer); }
    // The input step of the frame: this frame's states from the events queued since the last.
    void beginFrame();
    // Lets go of everything held at the next input step (the window lost focus).
    void releaseAll();

    bool getKey(Key key) const { return !keysBlocked_ && keys_[index(key)].held; }
    bool getKeyDown(Key key) const { return !keysBlocked_ && keys_[index(key)].pressed; }
    bool getKeyUp(Key key) const { return !keysBlocked_ && keys_[index(key)].released; }
    // While something covers the whole game and takes all input (a full-screen ad, a dialog),
    // the keys read as up; the pointer and touches still reach the controls on top.
    void setKeysBlocked(bool blocked) { keysBlocked_ = blocked; }
    bool keysBlocked() const { return keysBlocked_; }

    glm::vec2 pointerPosition() const { return pointerPosition_; }
    bool pointerHeld() const { return pointer_.held; }
    bool pointerPressed() const { return pointer_.pressed; }
    bool pointerReleased() const { return pointer_.released; }
    // 0 for a name that is not an axis.
    float getAxis(std::string_view name) const;

    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& touch(int index) const { return touches_.at(static_cast<std::size_t>(index)); }
    const std::vector<Touch>& touches() const { return touches_; }

private:
    struct ButtonState {
        bool held = false;
        bool pressed = false;
        bool released = false;
    };
    static std::size_t index(Key key) { return static_cast<std::size_t>(key); }
    static void press(ButtonState& b);
    static void release(ButtonState& b);

    std::vector<InputEvent> queued_;
    std::array<ButtonState, static_cast<std::size_t>(Key::Count)> keys_{};
    ButtonState pointer_;
    glm::vec2 pointerPosition_{0.0f};
    glm::vec2 pointerDelta_{0.0f};
    float scroll_ = 0.0f;
    std::vector<Touch> touches_;
    bool keysBlocked_ = false;
    std::function<void(const InputEvent&)> queueObserver_;
};

}  // namespace tq
