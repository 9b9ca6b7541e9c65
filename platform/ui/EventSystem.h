#pragma once

#include <map>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Widget.h"

namespace tq {

class Engine;
class SceneObject;

// A shown control in drawing order with its screen rectangle and the clip of the scroll views
// around it.
struct LaidOutWidget {
    Widget* widget = nullptr;
    UiRect rect;
    UiRect clip;
    // Screen pixels per reference pixel of its canvas as laid out now (font sizes follow it).
    float scale = 1.0f;
};

// Every shown widget of the enabled canvases, bottom to top (canvases by sort order, then each
// canvas's objects depth first). Drawing and hit-testing both walk this list.
std::vector<LaidOutWidget> layOutWidgets(const Engine& engine);

// The object whose controls would get a pointer press at `position`: the topmost pointer
// target there, then the nearest object up its parents that answers the pointer. Null when the
// press would reach nothing (or a control that is not interactable).
SceneObject* pointerTargetAt(const Engine& engine, glm::vec2 position);
// The topmost shown control at `position` that takes part in hit-testing, whether or not it
// answers the pointer (what a press there lands on first). Null when there is none.
SceneObject* topmostControlAt(const Engine& engine, glm::vec2 position);

// Routes the mouse and the touches to the controls every frame. A scene with UI has one; create
// it before the scripts that read the controls, so they see this frame's presses.
class EventSystem : public Behaviour {
public:
    // Menus: the arrow keys (and W, A, S, D, where a gamepad's d-pad arrives) move the selection
    // to the nearest shown control that way, Tab (Shift+Tab) to the next (previous) in reading
    // order, Enter or Space (a gamepad's A) presses the selected button; left and right move a
    // selected slider.
    bool keyboardNavigation = false;

    void onFrame() override;
    void onDisable() override;

    // Adds one to the scene unless there is one already.
    static EventSystem& ensure(Engine& engine);
    Selectable* selected() const { return selected_.get(); }
    void select(Selectable* selectable);
    // Selects the first control inside `panel` that the keyboard can reach and that shows whole
    // (not scrolled partly out of a view), in reading order (top row first, left to right); false,
    // and the selection unchanged, when there is none.
    bool selectFirstIn(const SceneObject& panel);
    // Selects `control` if the keyboard can reach it now; false, and the selection unchanged, if not.
    bool selectIfReachable(Selectable& control);
    // The controls the keyboard can reach now, in drawing order: shown, interactable and not
    // covered by another control (those scrolled out of a view count while the view is reachable).
    std::vector<Selectable*> navigableControls() const;

private:
    bool claimRouting();
    void navigate();

    struct Pressed {
        Handle<SceneObject> target;
        glm::vec2 pressPosition{0.0f};
        glm::vec2 lastPosition{0.0f};
    };
    void press(int pointerId, glm::vec2 position);
    void move(int pointerId, glm::vec2 position);
    void release(int pointerId, glm::vec2 position, bool cancelled);

    std::map<int, Pressed> pressed_;
    Handle<Selectable> selected_;
};

}  // namespace tq
