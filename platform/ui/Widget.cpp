/*
 * Turns anchors, pivot, offset and size into screen rectangles. A widget's placement is computed
 * on demand by climbing to the nearest parent widget or canvas, whose own placement is worked out
 * the same way up to the canvas, so nothing is cached and a moved parent shows at once.
 */
#include "platform/ui/Widget.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"

namespace tq {

namespace {

// The placement a widget on `object` is placed in, and the canvas scale; false off any canvas.
bool parentPlacementOf(const SceneObject& object, UiPlacement& placement, UiRect& bounds, float& scale) {
    // Starts at the parent, unlike `canvas()`, which also looks on the widget's own object.
    // Objects with neither a canvas nor a widget are passed over.
    for (const SceneObject* o = object.parent(); o != nullptr; o = o->parent()) {
        if (Canvas* c = o->getComponent<Canvas>()) {
            placement = {{glm::vec2(0.0f), c->screenSize()}, c->safeArea()};
            bounds = c->clearBounds();
            scale = c->layoutScale();
            return true;
        }
        if (const Widget* w = o->getComponent<Widget>()) {
            Canvas* c = w->canvas();
            if (c == nullptr) return false;
            placement = w->placement();
            bounds = c->clearBounds();
            scale = c->layoutScale();
            return true;
        }
    }
    return false;
}

}  // namespace

UiRect placeInParent(const Widget& w, const UiRect& parent, float scale) {
    const glm::vec2 a0 = parent.min + w.anchorMin * parent.size();
    const glm::vec2 a1 = parent.min + w.anchorMax * parent.size();
    // The anchor span is already in screen pixels, so only `sizeDelta` and the offset are scaled.
    // With a parent 1000 wide, anchors 0 and 1, a centred pivot, `sizeDelta` -20 and scale 2, the
    // width is 960, from 20 to 980.
    const glm::vec2 size = glm::max(a1 - a0 + w.sizeDelta * scale, glm::vec2(0.0f));
    const glm::vec2 pivotPoint = a0 + (a1 - a0) * w.pivot + w.anchoredPosition * scale;
    const glm::vec2 min = pivotPoint - size * w.pivot;
    return {min, min + size};
}

UiPlacement placeInParent(const Widget& w, const UiPlacement& parent, const UiRect& clearBounds, float scale) {
    UiRect within = parent.safe;
    // The axes are judged apart: a bar stretched in x but pinned in y spans the parent's full
    // width while its height position keeps to the safe part.
    for (int axis = 0; axis < 2; ++axis) {
        if (w.anchorMin[axis] != w.anchorMax[axis]) {
            within.min[axis] = parent.rect.min[axis];
            within.max[axis] = parent.rect.max[axis];
        }
    }
    const UiRect rect = placeInParent(w, within, scale);
    return {rect, rect.intersect(clearBounds)};
}

Widget& Widget::place(glm::vec2 anchor, glm::vec2 pivotIn, glm::vec2 position, glm::vec2 size) {
    anchorMin = anchorMax = anchor;
    pivot = pivotIn;
    anchoredPosition = position;
    sizeDelta = size;
    return *this;
}

Widget& Widget::stretch(float inset) {
    anchorMin = glm::vec2(0.0f);
    anchorMax = glm::vec2(1.0f);
    pivot = glm::vec2(0.5f);
    anchoredPosition = glm::vec2(0.0f);
    // The centred pivot splits the reduction evenly, so an inset of 10 takes 10 reference pixels
    // from each side.
    sizeDelta = glm::vec2(-2.0f * inset);
    return *this;
}

Canvas* Widget::canvas() const {
    for (const SceneObject* o = &object(); o != nullptr; o = o->parent()) {
        if (Canvas* c = o->getComponent<Canvas>()) return c;
    }
    return nullptr;
}

UiRect Widget::screenRect() const { return placement().rect; }

UiPlacement Widget::placement() const {
    UiPlacement parent;
    UiRect bounds;
    float scale = 1.0f;
    if (!parentPlacementOf(object(), parent, bounds, scale)) return {};
    return placeInParent(*this, parent, bounds, scale);
}

bool Widget::visible() const {
    const Canvas* c = canvas();
    return isActiveAndEnabled() && c != nullptr && c->isActiveAndEnabled();
}

}  // namespace tq
