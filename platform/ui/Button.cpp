/*
 * Gives the pointer-driven controls their values: button, toggle, slider, scrollbar and scroll
 * view. Pointer positions become fractions of the control's rectangle, which are then mapped to a
 * value or a scroll position. Setters store the new value before calling listeners, and the
 * WithoutNotify variants store it silently. Scroll views rely on that: a moved scrollbar shifts
 * the content through its listener, and the view writes the resulting position back silently so
 * the two do not keep calling each other.
 */
#include "platform/ui/Button.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"

namespace tq {

namespace {

// A widget outside any canvas is treated as having one pixel per unit.
float canvasScale(const Widget& w) {
    const Canvas* c = w.canvas();
    return c != nullptr ? c->layoutScale() : 1.0f;
}

// Position of `p` along the rectangle in the slide direction, 0 at its start and 1 at its end.
float alongRect(const UiRect& r, glm::vec2 p, SlideDirection d) {
    // The lower bound avoids dividing by zero on an empty rectangle. The result is not clamped: a
    // pointer past the end gives more than 1 or less than 0, and the callers limit it.
    const glm::vec2 size = glm::max(r.size(), glm::vec2(1e-6f));
    const glm::vec2 t = (p - r.min) / size;
    switch (d) {
        case SlideDirection::LeftToRight: return t.x;
        case SlideDirection::RightToLeft: return 1.0f - t.x;
        case SlideDirection::BottomToTop: return t.y;
        case SlideDirection::TopToBottom: return 1.0f - t.y;
    }
    return t.x;
}

float lengthAlong(const UiRect& r, SlideDirection d) {
    return d == SlideDirection::LeftToRight || d == SlideDirection::RightToLeft ? r.size().x : r.size().y;
}

// NaN and both infinities become 0, since std::clamp would let NaN through.
float clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

}  // namespace

void Button::onPointerClick(const PointerEventData&) { onClick.invoke(); }

// The mark is set even when the value stays the same, which also puts right a mark that was out of
// step.
void Toggle::setIsOnWithoutNotify(bool on) {
    isOn_ = on;
    if (SceneObject* mark = checkmark.get()) mark->setActive(on);
}

void Toggle::setIsOn(bool on) {
    const bool changed = on != isOn_;
    setIsOnWithoutNotify(on);
    if (changed) onValueChanged.invoke(on);
}

void Toggle::onPointerClick(const PointerEventData&) { setIsOn(!isOn_); }

// Accepts limits in either order and turns a value that is not finite into the lower one. With
// whole numbers from 0 to 10, 3.6 becomes 4.
float Slider::constrain(float v) const {
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    if (!std::isfinite(v)) v = lo;
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::setValueWithoutNotify(float v) { value_ = constrain(v); }

// Compares after constraining, so dragging beyond an end or within the same whole step does not
// notify again.
void Slider::setValue(float v) {
    const float before = value_;
    value_ = constrain(v);
    if (value_ != before) onValueChanged.invoke(value_);
}

// Also works with swapped limits: from 10 to 0, a value of 7 gives (7 - 10) / (0 - 10) = 0.3.
// Equal limits give 0 instead of a division by zero.
float Slider::normalizedValue() const {
    return maxValue == minValue ? 0.0f : clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::setNormalizedValue(float t) { setValue(minValue + (maxValue - minValue) * clamp01(t)); }

void Slider::setFromPointer(glm::vec2 position) { setNormalizedValue(alongRect(screenRect(), position, direction)); }

// The press itself already moves the value to the pointer; a drag continues with the same mapping.
void Slider::onPointerDown(const PointerEventData& e) {
    Selectable::onPointerDown(e);
    setFromPointer(e.position);
}

void Slider::onDrag(const PointerEventData& e) { setFromPointer(e.position); }

void Scrollbar::setValueWithoutNotify(float v) { value_ = clamp01(v); }

void Scrollbar::setValue(float v) {
    const float before = value_;
    value_ = clamp01(v);
    if (value_ != before) onValueChanged.invoke(value_);
}

// `size` is the handle's share of the track, and the value spreads over what is left. On a track
// 200 long with size 0.25 and value 0.5, the start is 0.75 * 0.5 = 0.375, so the handle runs from
// 75 to 125. Reversed directions measure from the far edge; across the track the handle keeps the
// full width.
UiRect Scrollbar::handleRect() const {
    const UiRect track = screenRect();
    const float s = clamp01(size);
    const float start = (1.0f - s) * value_;
    UiRect r = track;
    const glm::vec2 ts = track.size();
    switch (direction) {
        case SlideDirection::LeftToRight: r.min.x = track.min.x + ts.x * start; r.max.x = r.min.x + ts.x * s; break;
        case SlideDirection::RightToLeft: r.max.x = track.max.x - ts.x * start; r.min.x = r.max.x - ts.x * s; break;
        case SlideDirection::BottomToTop: r.min.y = track.min.y + ts.y * start; r.max.y = r.min.y + ts.y * s; break;
        case SlideDirection::TopToBottom: r.max.y = track.max.y - ts.y * start; r.min.y = r.max.y - ts.y * s; break;
    }
    return r;
}

// The inverse of handleRect: the pointer less the grab offset is the handle's start, divided by
// the distance it can travel. A handle that fills the track has no travel, so the value stays and
// nothing is divided by zero.
void Scrollbar::setFromPointer(glm::vec2 position) {
    const UiRect track = screenRect();
    const float travel = (1.0f - clamp01(size)) * lengthAlong(track, direction);
    if (travel <= 0.0f) return;
    const float at = alongRect(track, position, direction) * lengthAlong(track, direction);
    setValue((at - grabOffset_) / travel);
}

// Sets grabOffset_, which later drags depend on. On a track 200 long with size 0.25, a handle
// starting at 75 and pressed at 85 gives an offset of 10; dragging to 115 sets (115 - 10) / 150 =
// 0.7. Pressing the handle alone does not change the value.
void Scrollbar::onPointerDown(const PointerEventData& e) {
    Selectable::onPointerDown(e);
    const UiRect track = screenRect();
    const UiRect handle = handleRect();
    const float length = lengthAlong(track, direction);
    const float at = alongRect(track, e.position, direction) * length;
    const float handleStart = (1.0f - clamp01(size)) * value_ * length;
    const float handleLength = clamp01(size) * length;
    // Grabbing the handle keeps it under the pointer; pressing the track centres it there.
    grabOffset_ = handle.contains(e.position) ? at - handleStart : handleLength * 0.5f;
    if (!handle.contains(e.position)) setFromPointer(e.position);
}

void Scrollbar::onDrag(const PointerEventData& e) { setFromPointer(e.position); }

// How far the content exceeds the view in screen pixels, per axis; 0 where it fits.
glm::vec2 ScrollView::scrollRange() const {
    const Widget* c = content.get();
    if (c == nullptr) return glm::vec2(0.0f);
    return glm::max(c->screenRect().size() - screenRect().size(), glm::vec2(0.0f));
}

// 0 is the left or bottom end and 1 the right or top. With a view from 0 to 100 and content from
// -200 to 100, the range is 200 and the result is 200 / 200 = 1. Content that fits reports left
// and top, matching where setNormalizedPosition puts it.
glm::vec2 ScrollView::normalizedPosition() const {
    const Widget* c = content.get();
    if (c == nullptr) return glm::vec2(0.0f);
    const UiRect view = screenRect();
    const UiRect r = c->screenRect();
    const glm::vec2 range = scrollRange();
    return {range.x > 0.0f ? clamp01((view.min.x - r.min.x) / range.x) : 0.0f,
            range.y > 0.0f ? clamp01((view.min.y - r.min.y) / range.y) : 1.0f};
}

// Works out where the content's lower-left corner should be and moves it by the difference. The
// shift is in pixels while anchoredPosition is in canvas units, so at scale 2 a shift of 50 adds
// 25. An axis with scrolling switched off is not moved, but notify still runs.
void ScrollView::setNormalizedPosition(glm::vec2 t) {
    Widget* c = content.get();
    if (c == nullptr) return;
    const UiRect view = screenRect();
    const UiRect r = c->screenRect();
    const glm::vec2 range = scrollRange();
    const float scale = canvasScale(*this);
    glm::vec2 shift(0.0f);
    // Content that fits sits at the left and at the top.
    shift.x = (range.x > 0.0f ? view.min.x - clamp01(t.x) * range.x : view.min.x) - r.min.x;
    shift.y = (range.y > 0.0f ? view.min.y - clamp01(t.y) * range.y : view.max.y - r.size().y) - r.min.y;
    if (!horizontal) shift.x = 0.0f;
    if (!vertical) shift.y = 0.0f;
    c->anchoredPosition += shift / scale;
    notify();
}

// Content moving right or up lowers the position: with a range of 200, moving by 50 takes off
// 0.25. The ends are enforced by the clamp in setNormalizedPosition.
void ScrollView::moveContentBy(glm::vec2 pixels) {
    const glm::vec2 range = scrollRange();
    glm::vec2 t = normalizedPosition();
    if (horizontal && range.x > 0.0f) t.x -= pixels.x / range.x;
    if (vertical && range.y > 0.0f) t.y -= pixels.y / range.y;
    setNormalizedPosition(t);
}

// Reads the position back from the layout, so bars and listeners get what was reached and not what
// was asked for. Notifying setters here would lead back into setNormalizedPosition through the
// linked bars.
void ScrollView::notify() {
    const glm::vec2 t = normalizedPosition();
    if (Scrollbar* h = horizontalScrollbar.get()) h->setValueWithoutNotify(t.x);
    if (Scrollbar* v = verticalScrollbar.get()) v->setValueWithoutNotify(t.y);
    onValueChanged.invoke(t);
}

// Moves by the least needed on each axis. In a view from 0 to 100, a rectangle from 80 to 130
// moves by -30. One from 80 to 250 cannot fit: -150 would put its start at -70, so the second test
// chooses -80 and lines up the lower edge instead.
void ScrollView::reveal(const UiRect& rect) {
    const UiRect view = screenRect();
    glm::vec2 move(0.0f);
    for (int axis = 0; axis < 2; ++axis) {
        if (rect.max[axis] > view.max[axis]) move[axis] = view.max[axis] - rect.max[axis];
        if (rect.min[axis] + move[axis] < view.min[axis]) move[axis] = view.min[axis] - rect.min[axis];
    }
    if (move != glm::vec2(0.0f)) moveContentBy(move);
}

void ScrollView::onDrag(const PointerEventData& e) { moveContentBy(e.delta); }

// The sensitivity is in canvas units per notch, scaled here to pixels. A view that scrolls both
// ways uses the wheel for the vertical axis.
void ScrollView::onScroll(const PointerEventData& e) {
    const float pixels = e.scrollNotches * scrollSensitivity * canvasScale(*this);
    // Turning the wheel away from the player shows what is above (or, side-scrolling, to the left).
    moveContentBy(vertical ? glm::vec2(0.0f, -pixels) : glm::vec2(pixels, 0.0f));
}

// The listeners hold a handle, not `this`, because a scrollbar may outlive the view. Each bar
// changes its own axis and passes the other one through as it stands.
void ScrollView::linkScrollbars() {
    Handle<ScrollView> self(this);
    if (Scrollbar* h = horizontalScrollbar.get()) {
        h->onValueChanged.addListener([self](float v) {
            if (ScrollView* s = self.get()) s->setNormalizedPosition({v, s->normalizedPosition().y});
        });
    }
    if (Scrollbar* v = verticalScrollbar.get()) {
        v->onValueChanged.addListener([self](float value) {
            if (ScrollView* s = self.get()) s->setNormalizedPosition({s->normalizedPosition().x, value});
        });
    }
}

// Sizes each handle as the visible share of the content: a view of 100 with a range of 200 gives
// 100 / 300, a third. Content that fits gives 1, as does an empty view, which would otherwise
// divide by zero. The sizes come before notify, which sets the bars' values.
void ScrollView::onFirstFrame() {
    const glm::vec2 range = scrollRange();
    if (Scrollbar* h = horizontalScrollbar.get()) {
        const float view = screenRect().size().x;
        h->size = view + range.x > 0.0f ? view / (view + range.x) : 1.0f;
    }
    if (Scrollbar* v = verticalScrollbar.get()) {
        const float view = screenRect().size().y;
        v->size = view + range.y > 0.0f ? view / (view + range.y) : 1.0f;
    }
    notify();
}

}  // namespace tq
