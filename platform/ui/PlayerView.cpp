/*
 * Decides whether a player could press a named control or see a given object, and gives the reason
 * when not. Both questions go through their tests in order and stop at the first that fails, with
 * covering tested last. For a press only the control's centre counts, and the pointer lookup there
 * must lead to the control or an object above it in the hierarchy. For sight, sample points of the
 * visible part are held against the widgets later in the layout list.
 */
#include "platform/ui/PlayerView.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Widget.h"

namespace tq {

namespace {

// An object counts as its own ancestor, so a control hit directly passes and widgets on one object
// do not cover each other.
bool isAncestorOf(const SceneObject* ancestor, const SceneObject* object) {
    for (const SceneObject* o = object; o != nullptr; o = o->parent()) {
        if (o == ancestor) return true;
    }
    return false;
}

// Tests the centre alone, edges included, so a control partly off the screen passes while its
// middle is on it.
bool onScreen(Engine& engine, const UiRect& rect) {
    const App& app = engine.app();
    const glm::vec2 at = rect.centre();
    return rect.size().x > 0.0f && rect.size().y > 0.0f && at.x >= 0.0f && at.y >= 0.0f &&
           at.x <= static_cast<float>(app.screenWidth()) && at.y <= static_cast<float>(app.screenHeight());
}

}  // namespace

bool locatePressableControl(Engine& engine, std::string_view name, glm::vec2& at, std::string& why) {
    const std::string named(name);
    const SceneObject* object = nullptr;
    const Widget* widget = nullptr;
    bool found = false, hidden = false;
    for (const auto& o : engine.objects()) {
        if (o->destroyRequested() || o->name() != name) continue;
        found = true;
        const Widget* w = o->getComponent<Widget>();
        if (w == nullptr) continue;
        // A hidden match does not end the search, since a later object of the same name may be
        // visible; the first visible one wins.
        if (!w->visible()) {
            hidden = true;
            continue;
        }
        object = o.get();
        widget = w;
        break;
    }
    if (widget == nullptr) {
        why = !found ? "there is no control named " + named
              : hidden ? named + " is hidden"
                       : named + " is not a control (it has nothing to click)";
        return false;
    }
    if (const auto* selectable = dynamic_cast<const Selectable*>(widget); selectable && !selectable->interactable) {
        why = named + " is not interactable";
        return false;
    }
    const UiRect rect = widget->screenRect();
    if (!onScreen(engine, rect)) {
        why = named + " is off the screen";
        return false;
    }
    // Written before the covering test, so `at` can hold the centre even when the result is false.
    at = rect.centre();
    // What a press there reaches must be the control, or the control it is part of.
    const SceneObject* target = pointerTargetAt(engine, at);
    if (target != nullptr && isAncestorOf(target, object)) return true;
    const SceneObject* hit = topmostControlAt(engine, at);
    why = hit != nullptr && !isAncestorOf(object, hit) ? named + " is covered by " + hit->name()
                                                        : named + " does not take the pointer";
    return false;
}

bool shownToPlayer(Engine& engine, const SceneObject& object, std::string& why) {
    const std::string& name = object.name();
    if (!object.activeInHierarchy()) {
        why = name + " is hidden";
        return false;
    }
    const Widget* widget = object.getComponent<Widget>();
    if (widget == nullptr) return true;
    if (!widget->visible()) {
        why = name + " is on a hidden canvas";
        return false;
    }
    const std::vector<LaidOutWidget> laidOut = layOutWidgets(engine);
    const auto self = std::find_if(laidOut.begin(), laidOut.end(), [&](const LaidOutWidget& l) { return l.widget == widget; });
    if (self == laidOut.end()) {
        why = name + " is not laid out";
        return false;
    }
    const UiRect screen{glm::vec2(0.0f), glm::vec2(static_cast<float>(engine.app().screenWidth()),
                                                   static_cast<float>(engine.app().screenHeight()))};
    // Rectangles that do not overlap intersect to zero size, so a control clipped away or beyond
    // the edge fails the next test.
    const UiRect seen = self->rect.intersect(self->clip).intersect(screen);
    if (seen.size().x <= 0.0f || seen.size().y <= 0.0f) {
        why = name + " is off the screen";
        return false;
    }
    // Shown where any of a few points of it is under no control of another part drawn above it.
    const SceneObject* coveredBy = nullptr;
    // On a fully visible control 100 pixels wide, a cover over the left 60 takes the points at 50
    // and 25 but not 75, so it is shown. Over the left 80 it takes all of them, and the strip left
    // over does not count.
    for (const glm::vec2 f : {glm::vec2(0.5f), glm::vec2(0.25f), glm::vec2(0.75f), glm::vec2(0.25f, 0.75f), glm::vec2(0.75f, 0.25f)}) {
        const glm::vec2 p = seen.min + seen.size() * f;
        const SceneObject* cover = nullptr;
        for (auto above = self + 1; above != laidOut.end() && cover == nullptr; ++above) {
            const SceneObject& other = above->widget->object();
            if (!above->widget->raycastTarget || isAncestorOf(&object, &other)) continue;
            if (above->rect.contains(p) && above->clip.contains(p)) cover = &other;
        }
        if (cover == nullptr) return true;
        coveredBy = cover;
    }
    // Getting here means each point was covered, so `coveredBy` is set; it is the cover found at
    // the last point.
    why = name + " is covered by " + coveredBy->name();
    return false;
}

}  // namespace tq
