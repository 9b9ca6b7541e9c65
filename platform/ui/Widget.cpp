#include "platform/ui/Widget.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"

namespace tq {

namespace {

// The rectangle a widget on `object` is placed in, and the canvas scale; false off any canvas.
bool parentRectOf(const SceneObject& object, UiRect& rect, float& scale, Canvas*& canvasOut) {
    for (const SceneObject* o = object.parent(); o != nullptr; o = o->parent()) {
        if (Canvas* c = o->getComponent<Canvas>()) {
            const glm::vec2 size = c->screenSize();
            rect = {glm::vec2(0.0f), size};
            scale = c->scaleFactor(size);
            canvasOut = c;
            return true;
        }
        if (const Widget* w = o->getComponent<Widget>()) {
            rect = w->screenRect();
            Canvas* c = w->canvas();
            if (c == nullptr) return false;
            scale = c->scaleFactor(c->screenSize());
            canvasOut = c;
            return true;
        }
    }
    return false;
}

}  // namespace

UiRect placeInParent(const Widget& w, const UiRect& parent, float scale) {
    const glm::vec2 a0 = parent.min + w.anchorMin * parent.size();
    const glm::vec2 a1 = parent.min + w.anchorMax * parent.size();
    const glm::vec2 size = glm::max(a1 - a0 + w.sizeDelta * scale, glm::vec2(0.0f));
    const glm::vec2 pivotPoint = a0 + (a1 - a0) * w.pivot + w.anchoredPosition * scale;
    const glm::vec2 min = pivotPoint - size * w.pivot;
    return {min, min + size};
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
    sizeDelta = glm::vec2(-2.0f * inset);
    return *this;
}

Canvas* Widget::canvas() const {
    for (const SceneObject* o = &object(); o != nullptr; o = o->parent()) {
        if (Canvas* c = o->getComponent<Canvas>()) return c;
    }
    return nullptr;
}

UiRect Widget::screenRect() const {
    UiRect parent;
    float scale = 1.0f;
    Canvas* c = nullptr;
    if (!parentRectOf(object(), parent, scale, c)) return {};
    return placeInParent(*this, parent, scale);
}

bool Widget::visible() const {
    const Canvas* c = canvas();
    return isActiveAndEnabled() && c != nullptr && c->isActiveAndEnabled();
}

}  // namespace tq
