#include "frontend/PanelFocus.h"

#include "platform/core/Engine.h"
#include "platform/ui/EventSystem.h"

namespace tq {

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
        onTop_ = Handle<SceneObject>();
        return;
    }
    EventSystem* events = engine().findObjectOfType<EventSystem>();
    // Until its buttons can be reached (an ad still covers it), the panel is tried again.
    if (events != nullptr && events->selectFirstIn(*top)) onTop_ = Handle<SceneObject>(*top);
}

}  // namespace tq
