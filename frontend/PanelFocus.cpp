/*
 * Each frame finds the first active panel in the list and, when it differs from onTop_, tries to
 * select a control in it, preferred ones before the panel's first. onTop_ changes only once a
 * selection succeeds or no panel is open.
 */
#include "frontend/PanelFocus.h"

#include "platform/core/Engine.h"
#include "platform/ui/EventSystem.h"

namespace tq {

namespace {

bool isInside(const SceneObject& object, const SceneObject& ancestor) {
    for (const SceneObject* o = &object; o != nullptr; o = o->parent()) {
        if (o == &ancestor) return true;
    }
    return false;
}

}  // namespace

void PanelFocus::onFrame() {
    SceneObject* top = nullptr;
    for (const Handle<SceneObject>& panel : panels) {
        if (panel && panel->activeInHierarchy()) {
            top = panel.get();
            break;
        }
    }
    if (top == onTop_.get()) return;
    if (top == nullptr) {
        // Forgetting the panel lets focus be set again when the same one reopens.
        onTop_ = Handle<SceneObject>();
        return;
    }
    EventSystem* events = engine().findObjectOfType<EventSystem>();
    if (events == nullptr) return;
    for (const Handle<Selectable>& control : preferred) {
        Selectable* c = control.get();
        // The list serves all panels, so controls outside the top one are skipped.
        if (c == nullptr || !isInside(c->object(), *top) || !events->selectIfReachable(*c)) continue;
        onTop_ = Handle<SceneObject>(*top);
        return;
    }
    // Until its buttons can be reached (an ad still covers it), the panel is tried again.
    if (events->selectFirstIn(*top)) onTop_ = Handle<SceneObject>(*top);
}

}  // namespace tq
