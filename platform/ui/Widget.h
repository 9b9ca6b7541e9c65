#pragma once

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace tq {

// A rectangle on the screen in pixels, origin at the lower left.
struct UiRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    glm::vec2 size() const { return max - min; }
    glm::vec2 centre() const { return (min + max) * 0.5f; }
    bool contains(const glm::vec2& p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    UiRect intersect(const UiRect& o) const {
        UiRect r{glm::max(min, o.min), glm::min(max, o.max)};
        r.max = glm::max(r.max, r.min);
        return r;
    }
};

class Canvas;

// Where a control lies on the screen, and the part of that its anchored children keep to (clear
// of what covers the screen, such as a shown banner).
struct UiPlacement {
    UiRect rect;
    UiRect safe;
};

// Base of every retained UI control: a rectangle placed in its parent widget's rectangle (or the
// canvas's) in reference pixels, scaled by the canvas. The anchors are fractions of the parent
// rectangle: equal anchors pin the control to a point, different ones stretch it with the parent.
// `anchoredPosition` moves the pivot from the anchors; `sizeDelta` is the size beyond the
// anchors' span (the plain size when the anchors are equal).
class Widget : public Component {
public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f};
    glm::vec4 colour{1.0f};
    // Takes part in pointer hit-testing (text labels do not by default).
    bool raycastTarget = true;

    // Pins the control at `anchor` of its parent with the given pivot, offset and size.
    Widget& place(glm::vec2 anchor, glm::vec2 pivotIn, glm::vec2 position, glm::vec2 size);
    // Fills the parent, inset by `insetPixels` on every side.
    Widget& stretch(float insetPixels = 0.0f);

    // The canvas the control belongs to (the nearest on its object or an ancestor).
    Canvas* canvas() const;
    // Where the control is on the screen now; empty when it is on no canvas.
    UiRect screenRect() const;
    // Its rectangle and the safe part of it; both empty when it is on no canvas.
    UiPlacement placement() const;
    // Shown: its object active, the widget enabled, its canvas enabled.
    bool visible() const;
};

// Where `widget` lies inside a parent rectangle (screen pixels) at a canvas scale.
UiRect placeInParent(const Widget& widget, const UiRect& parent, float scale);
// The same inside a parent's placement: along an axis where the widget's anchors meet it keeps to
// the parent's safe part, along an axis where they stretch it spans the parent's whole rectangle.
// Its own safe part is what of it lies inside `clearBounds` (the canvas's, see Canvas).
UiPlacement placeInParent(const Widget& widget, const UiPlacement& parent, const UiRect& clearBounds, float scale);

}  // namespace tq
