#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Selectable.h"

namespace tq {

// A push button: `onClick` fires when a pointer pressed on it is released on it.
class Button : public Selectable {
public:
    UiEvent<> onClick;
    TextureRef texture;  // optional picture

    void onPointerClick(const PointerEventData& event) override;
};

// An on/off switch: a click flips it. `checkmark` is shown while it is on.
class Toggle : public Selectable {
public:
    UiEvent<bool> onValueChanged;
    Handle<SceneObject> checkmark;

    bool isOn() const { return isOn_; }
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on);

    void onPointerClick(const PointerEventData& event) override;

private:
    bool isOn_ = false;
};

enum class SlideDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value between `minValue` and `maxValue` set by pressing or dragging along the control.
class Slider : public Selectable {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    SlideDirection direction = SlideDirection::LeftToRight;
    glm::vec4 fillColour{0.95f, 0.75f, 0.20f, 1.0f};
    glm::vec4 handleColour{1.0f};
    UiEvent<float> onValueChanged;

    float value() const { return value_; }
    // Clamped to the range (and rounded for whole numbers); listeners hear of real changes only.
    void setValue(float value);
    void setValueWithoutNotify(float value);
    // 0 at minValue, 1 at maxValue.
    float normalizedValue() const;
    void setNormalizedValue(float t);

    void onPointerDown(const PointerEventData& event) override;
    void onDrag(const PointerEventData& event) override;
    bool handlesDrag() const override { return true; }

private:
    float constrain(float v) const;
    void setFromPointer(glm::vec2 position);
    float value_ = 0.0f;
};

// A scroll bar: a handle of relative `size` whose position is `value` in [0, 1].
class Scrollbar : public Selectable {
public:
    SlideDirection direction = SlideDirection::BottomToTop;
    float size = 0.2f;  // [0, 1], the handle's share of the track
    glm::vec4 handleColour{1.0f};
    UiEvent<float> onValueChanged;

    float value() const { return value_; }
    void setValue(float value);
    void setValueWithoutNotify(float value);
    // The handle's rectangle on the screen.
    UiRect handleRect() const;

    void onPointerDown(const PointerEventData& event) override;
    void onDrag(const PointerEventData& event) override;
    bool handlesDrag() const override { return true; }

private:
    void setFromPointer(glm::vec2 position);
    float value_ = 0.0f;
    float grabOffset_ = 0.0f;
};

// A clipped window onto a larger `content` widget (a child), moved by dragging, the scroll
// wheel or linked scroll bars. Normalized positions run 0 to 1: horizontal from the left,
// vertical from the bottom (1 shows the top of the content).
class ScrollView : public Widget, public PointerHandler {
public:
    Handle<Widget> content;
    bool horizontal = false;
    bool vertical = true;
    float scrollSensitivity = 40.0f;  // reference pixels a wheel notch
    Handle<Scrollbar> horizontalScrollbar;
    Handle<Scrollbar> verticalScrollbar;
    UiEvent<glm::vec2> onValueChanged;

    ScrollView() { colour = glm::vec4(0.0f); }

    glm::vec2 normalizedPosition() const;
    void setNormalizedPosition(glm::vec2 position);
    // Links the scroll bars both ways; call after setting them.
    void linkScrollbars();

    void onDrag(const PointerEventData& event) override;
    void onScroll(const PointerEventData& event) override;
    bool handlesDrag() const override { return true; }
    void onFirstFrame() override;
    // Moves the content the least that shows `rect` (screen pixels) inside the view.
    void reveal(const UiRect& rect);

private:
    // How far the content can move, in reference pixels (zero when it fits).
    glm::vec2 scrollRange() const;
    void moveContentBy(glm::vec2 referencePixels);
    void notify();
};

}  // namespace tq
