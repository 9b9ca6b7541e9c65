/*
 * Flattens the live canvases into one list of placed widgets and finds from it which object a
 * pointer position reaches. Each frame one event system routes input: a press stores its target
 * under the pointer's id, later moves and the release act on that stored target, and the release
 * removes it. Keyboard selection draws on the same list and hit test, so both follow what is shown
 * on top. The list is rebuilt for each query, so handlers that move or hide controls affect the
 * very next lookup.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"

namespace tq {

namespace {

// Appends the object's own widgets before its children's, so children draw over their parent and
// are hit first. An object without an enabled widget hands its parent's placement on to its
// children unchanged.
void layOut(const SceneObject& object, const UiPlacement& parent, const UiRect& clip, const UiRect& bounds,
            float scale, std::vector<LaidOutWidget>& out) {
    UiPlacement placed = parent;
    bool first = true;
    UiRect childClip = clip;
    for (Widget* w : object.getComponents<Widget>()) {
        if (!w->isActiveAndEnabled()) continue;
        const UiPlacement p = placeInParent(*w, parent, bounds, scale);
        out.push_back({w, p.rect, clip, scale});
        // The first widget of an object is the one its children are placed in.
        if (first) placed = p;
        first = false;
        // The view itself keeps the outer clip; only its children are cut to its rectangle. Nested
        // views intersect: a clip from 0 to 100 and a view from 50 to 150 leave 50 to 100.
        if (dynamic_cast<ScrollView*>(w) != nullptr) childClip = clip.intersect(p.rect);
    }
    for (const SceneObject* child : object.children()) {
        // A nested canvas is left out here because layOutWidgets starts from each live canvas
        // itself; descending into it would list its widgets twice.
        if (!child->activeInHierarchy() || child->getComponent<Canvas>() != nullptr) continue;
        layOut(*child, placed, childClip, bounds, scale, out);
    }
}

// Handlers come back in component order. PointerHandler is a separate base beside the component
// classes, hence the dynamic cast on each component.
std::vector<PointerHandler*> handlersOn(const SceneObject& object) {
    std::vector<PointerHandler*> found;
    for (const auto& c : object.components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<PointerHandler*>(c.get())) found.push_back(h);
    }
    return found;
}

// One enabled selectable that is not interactable blocks the whole object, including its other
// handlers.
bool blocked(const SceneObject& object) {
    for (Selectable* s : object.getComponents<Selectable>()) {
        if (s->isActiveAndEnabled() && !s->interactable) return true;
    }
    return false;
}

SceneObject* topmostHit(const Engine& engine, glm::vec2 position) {
    const auto widgets = layOutWidgets(engine);
    // Walking backwards meets the widget drawn last first. The clip test keeps the scrolled-out
    // part of a widget from catching the pointer.
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) {
        if (it->widget->raycastTarget && it->rect.contains(position) && it->clip.contains(position))
            return &it->widget->object();
    }
    return nullptr;
}

}  // namespace

std::vector<LaidOutWidget> layOutWidgets(const Engine& engine) {
    std::vector<Canvas*> canvases;
    for (Canvas* c : engine.liveComponents<Canvas>()) canvases.push_back(c);
    // A stable sort keeps canvases with equal sortOrder in the order the engine lists them.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    std::vector<LaidOutWidget> out;
    for (const Canvas* c : canvases) {
        const UiRect screen{glm::vec2(0.0f), c->screenSize()};
        const UiPlacement placement{screen, c->safeArea()};
        const UiRect bounds = c->clearBounds();
        const float scale = c->layoutScale();
        // Widgets on the canvas's own object fill the screen; its children are placed in it.
        for (const SceneObject* child : c->object().children()) {
            if (!child->activeInHierarchy() || child->getComponent<Canvas>() != nullptr) continue;
            layOut(*child, placement, screen, bounds, scale, out);
        }
    }
    return out;
}

// Climbs from the topmost hit, so a press on a picture inside a button reaches the button. A
// blocked object ends the search with null instead of letting the press through to a handler
// further up. The canvas's own object is the last one tried.
SceneObject* pointerTargetAt(const Engine& engine, glm::vec2 position) {
    for (SceneObject* o = topmostHit(engine, position); o != nullptr; o = o->parent()) {
        if (blocked(*o)) return nullptr;
        if (!handlersOn(*o).empty()) return o;
        if (o->getComponent<Canvas>() != nullptr) return nullptr;
    }
    return nullptr;
}

SceneObject* topmostControlAt(const Engine& engine, glm::vec2 position) { return topmostHit(engine, position); }

EventSystem& EventSystem::ensure(Engine& engine) {
    for (const auto& o : engine.objects()) {
        if (EventSystem* e = o->getComponent<EventSystem>()) return *e;
    }
    return engine.createObject("EventSystem").addComponent<EventSystem>();
}

void EventSystem::press(int pointerId, glm::vec2 position) {
    // A press on nothing is stored too, with a null target, so the moves and the release that
    // follow find an entry and do nothing. A second press with the same id overwrites the first.
    Pressed& p = pressed_[pointerId];
    p.target = pointerTargetAt(engine(), position);
    p.pressPosition = p.lastPosition = position;
    if (SceneObject* target = p.target.get()) {
        PointerEventData e{pointerId, position, position, glm::vec2(0.0f), 0.0f};
        for (PointerHandler* h : handlersOn(*target)) h->onPointerDown(e);
    }
}

void EventSystem::move(int pointerId, glm::vec2 position) {
    auto it = pressed_.find(pointerId);
    if (it == pressed_.end() || position == it->second.lastPosition) return;
    PointerEventData e{pointerId, position, it->second.pressPosition, position - it->second.lastPosition, 0.0f};
    // Stored before any handler runs, so each delta starts where the last ended: 100, 110, 125
    // gives 10, then 15. The iterator is not used after this loop starts calling handlers, which
    // may change the map.
    it->second.lastPosition = position;
    // The nearest object with a drag handler takes the drag, so one begun on a control that
    // handles none can still move the scroll view around it.
    for (SceneObject* o = it->second.target.get(); o != nullptr; o = o->parent()) {
        auto handlers = handlersOn(*o);
        const bool drags = std::any_of(handlers.begin(), handlers.end(),
                                       [](const PointerHandler* h) { return h->handlesDrag(); });
        if (!drags) continue;
        for (PointerHandler* h : handlers) {
            if (h->handlesDrag()) h->onDrag(e);
        }
        break;
    }
}

void EventSystem::release(int pointerId, glm::vec2 position, bool cancelled) {
    auto it = pressed_.find(pointerId);
    if (it == pressed_.end()) return;
    // Copied and erased before the handlers run: one that disables this system triggers onDisable,
    // which must not release the same pointer again.
    const Pressed p = it->second;
    pressed_.erase(it);
    SceneObject* target = p.target.get();
    if (target == nullptr) return;
    PointerEventData e{pointerId, position, p.pressPosition, position - p.lastPosition, 0.0f};
    const auto handlers = handlersOn(*target);
    for (PointerHandler* h : handlers) h->onPointerUp(e);
    // The target is looked up again because the pointer-up handlers may have moved, hidden or
    // blocked it. A cancelled pointer, or one let go over another object, gets pointer-up but no
    // click.
    if (cancelled || pointerTargetAt(engine(), position) != target) return;
    for (PointerHandler* h : handlersOn(*target)) h->onPointerClick(e);
}

void EventSystem::onFrame() {
    // With two event systems in a scene, the first one to run routes; it is remembered so that
    // no frame has to look through every component for it.
    if (!claimRouting()) return;
    const Input& in = input();
    const int mouse = PointerEventData::kMousePointerId;
    const glm::vec2 pointer = in.pointerPosition();
    // Press, move and release run in this order, so a click that starts and ends within one frame
    // still works.
    if (in.pointerPressed()) press(mouse, in.pointerPressPosition());
    if (in.pointerHeld()) move(mouse, pointer);
    if (in.pointerReleased()) {
        // Takes a drag to the exact point of release before it ends.
        move(mouse, in.pointerReleasePosition());
        release(mouse, in.pointerReleasePosition(), false);
    }
    if (const float scroll = in.getAxis("Mouse ScrollWheel"); scroll != 0.0f) {
        // Starts from the topmost hit rather than the pointer target, so a control that is not
        // interactable does not stop the wheel. The innermost enabled view takes the event.
        for (SceneObject* o = topmostHit(engine(), pointer); o != nullptr; o = o->parent()) {
            if (ScrollView* view = o->getComponent<ScrollView>(); view != nullptr && view->isActiveAndEnabled()) {
                PointerEventData e{mouse, pointer, pointer, glm::vec2(0.0f), scroll / Input::kScrollAxisPerNotch};
                view->onScroll(e);
                break;
            }
        }
    }

    if (keyboardNavigation && !in.keysBlocked()) navigate();

    for (const Touch& t : in.touches()) {
        switch (t.phase) {
            case TouchPhase::Began:
                press(t.fingerId, t.position);
                break;
            case TouchPhase::Moved:
            // A finger at rest sends no drag, since move ignores an unchanged position.
            case TouchPhase::Stationary:
                move(t.fingerId, t.position);
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                // A tap that began and ended within one frame still presses first.
                if (pressed_.find(t.fingerId) == pressed_.end()) press(t.fingerId, t.position);
                move(t.fingerId, t.position);
                release(t.fingerId, t.position, t.phase == TouchPhase::Canceled);
                break;
        }
    }
}

namespace {

bool isInside(const SceneObject& object, const SceneObject& ancestor) {
    for (const SceneObject* o = &object; o != nullptr; o = o->parent()) {
        if (o == &ancestor) return true;
    }
    return false;
}

// The search starts at the parent, so a view never counts as its own enclosing view.
const ScrollView* enclosingScrollView(const SceneObject& object) {
    for (const SceneObject* o = object.parent(); o != nullptr; o = o->parent()) {
        if (const ScrollView* view = o->getComponent<ScrollView>()) return view;
    }
    return nullptr;
}

// Reading order: top row first, left to right.
void sortInReadingOrder(std::vector<Selectable*>& controls) {
    std::stable_sort(controls.begin(), controls.end(), [](const Selectable* a, const Selectable* b) {
        const glm::vec2 ca = a->screenRect().centre(), cb = b->screenRect().centre();
        if (std::abs(ca.y - cb.y) > 1.0f) return ca.y > cb.y;
        return ca.x < cb.x;
    });
}

}  // namespace

std::vector<Selectable*> EventSystem::navigableControls() const {
    std::vector<Selectable*> found;
    for (const LaidOutWidget& item : layOutWidgets(engine())) {
        auto* s = dynamic_cast<Selectable*>(item.widget);
        if (s == nullptr || !s->interactable || !s->raycastTarget) continue;
        if (item.rect.size().x <= 0.0f || item.rect.size().y <= 0.0f) continue;
        const glm::vec2 centre = item.rect.centre();
        if (item.clip.contains(centre)) {
            // The control counts only if a press at its centre would reach it, which leaves out
            // those under a dialog. A child drawn over the centre does no harm when the climb from
            // it ends at the control.
            if (pointerTargetAt(engine(), centre) == &s->object()) found.push_back(s);
            continue;
        }
        // Scrolled out of its view: reachable while the view itself is uncovered.
        const ScrollView* view = enclosingScrollView(s->object());
        if (view == nullptr) continue;
        // The view's centre stands in for the whole view. A hit on the view or anything inside it
        // keeps its scrolled-out controls reachable; a cover over that point drops them.
        const SceneObject* hit = topmostHit(engine(), view->screenRect().centre());
        if (hit != nullptr && isInside(*hit, view->object())) found.push_back(s);
    }
    return found;
}

void EventSystem::select(Selectable* selectable) {
    // The old flag is cleared before the new one is set, so selecting the same control again
    // leaves it marked.
    if (Selectable* old = selected_.get()) old->selected_ = false;
    selected_ = selectable;
    if (selectable == nullptr) return;
    selectable->selected_ = true;
    // Only the nearest view is asked to scroll. The cast is needed because the helper walks const
    // objects.
    if (auto* view = const_cast<ScrollView*>(enclosingScrollView(selectable->object())))
        view->reveal(selectable->screenRect());
}

bool EventSystem::selectFirstIn(const SceneObject& panel) {
    std::vector<Selectable*> inside;
    for (Selectable* s : navigableControls()) {
        if (!isInside(s->object(), panel)) continue;
        // Only what shows whole in its scroll view: focusing must not scroll a list the panel placed.
        if (const ScrollView* view = enclosingScrollView(s->object())) {
            const UiRect r = s->screenRect(), v = view->screenRect();
            // A row from 90 to 130 in a view from 100 to 300 is left out, as its lower edge is cut
            // off.
            if (r.min.x < v.min.x || r.min.y < v.min.y || r.max.x > v.max.x || r.max.y > v.max.y) continue;
        }
        inside.push_back(s);
    }
    if (inside.empty()) return false;
    sortInReadingOrder(inside);
    select(inside.front());
    return true;
}

bool EventSystem::selectIfReachable(Selectable& control) {
    const std::vector<Selectable*> controls = navigableControls();
    if (std::find(controls.begin(), controls.end(), &control) == controls.end()) return false;
    select(&control);
    return true;
}

// At most one action runs per call, tried in this order: submit, slider step, Tab, direction. With
// nothing selected, submit does nothing and the other keys select the first control in reading
// order.
void EventSystem::navigate() {
    const Input& in = input();
    const bool up = in.getKeyDown(Key::UpArrow) || in.getKeyDown(Key::W);
    const bool down = in.getKeyDown(Key::DownArrow) || in.getKeyDown(Key::S);
    const bool left = in.getKeyDown(Key::LeftArrow) || in.getKeyDown(Key::A);
    const bool right = in.getKeyDown(Key::RightArrow) || in.getKeyDown(Key::D);
    const bool tab = in.getKeyDown(Key::Tab);
    const bool submit = in.getKeyDown(Key::Return) || in.getKeyDown(Key::Space);
    if (!(up || down || left || right || tab || submit)) return;

    const std::vector<Selectable*> controls = navigableControls();
    Selectable* current = selected_.get();
    // The selected control may have been hidden, covered or switched off since the last key.
    // Dropping it first keeps submit from pressing something out of reach, and ensures the
    // searches below find it in the list.
    if (current != nullptr && std::find(controls.begin(), controls.end(), current) == controls.end()) {
        select(nullptr);
        current = nullptr;
    }
    if (controls.empty()) return;

    if (submit) {
        if (current == nullptr) return;
        // Fires the event directly, without the pointer handlers. Other kinds of control ignore
        // submit.
        if (auto* button = dynamic_cast<Button*>(current)) button->onClick.invoke();
        else if (auto* toggle = dynamic_cast<Toggle*>(current)) toggle->setIsOn(!toggle->isOn());
        return;
    }
    std::vector<Selectable*> ordered = controls;
    sortInReadingOrder(ordered);
    if (current == nullptr) {
        select(ordered.front());
        return;
    }
    if (auto* slider = dynamic_cast<Slider*>(current); slider != nullptr && (left || right)) {
        // One press moves a tenth of the range: 5 for a slider from 20 to 70. setValue clamps at
        // the ends.
        const float step = (slider->maxValue - slider->minValue) * 0.1f;
        slider->setValue(slider->value() + (right ? step : -step));
        return;
    }
    if (tab) {
        const bool back = in.getKey(Key::LeftShift) || in.getKey(Key::RightShift);
        auto it = std::find(ordered.begin(), ordered.end(), current);
        const auto n = static_cast<std::ptrdiff_t>(ordered.size());
        // Adding n - 1 steps back without going negative: with four controls, index 0 goes back to
        // 3, and index 3 goes forward to 0.
        std::ptrdiff_t i = (it - ordered.begin() + (back ? n - 1 : 1)) % n;
        select(ordered[static_cast<std::size_t>(i)]);
        return;
    }
    // The nearest control in the pressed direction, a sideways offset counting double.
    const glm::vec2 from = current->screenRect().centre();
    // Screen y grows upward. If several keys go down together, up wins, then down, then left.
    const glm::vec2 direction = up ? glm::vec2(0, 1) : down ? glm::vec2(0, -1) : left ? glm::vec2(-1, 0) : glm::vec2(1, 0);
    Selectable* best = nullptr;
    float bestScore = 0.0f;
    for (Selectable* c : controls) {
        if (c == current) continue;
        const glm::vec2 d = c->screenRect().centre() - from;
        const float along = glm::dot(d, direction);
        // Controls level with the current one or behind it are not candidates.
        if (along <= 1.0f) continue;
        const float across = std::abs(glm::dot(d, glm::vec2(-direction.y, direction.x)));
        // With right pressed, a control 100 along and 30 across scores 160 and loses to one 150
        // straight ahead. On a tie the control drawn first stays.
        const float score = along + 2.0f * across;
        if (best == nullptr || score < bestScore) {
            best = c;
            bestScore = score;
        }
    }
    if (best != nullptr) select(best);
}

namespace {

// The event system that routes this run's pointers.
struct RoutingEventSystem {
    // A handle tests as empty once its event system is gone, which lets another take over.
    Handle<EventSystem> current;
};

}  // namespace

// The record is kept in the engine, so all event systems share it. The first caller takes the role
// and the others get false until that one is disabled or gone; then the next to call takes it.
bool EventSystem::claimRouting() {
    auto* routing = engine().find<RoutingEventSystem>();
    if (routing == nullptr) routing = &engine().provide(std::make_unique<RoutingEventSystem>());
    if (!routing->current || !routing->current->isActiveAndEnabled()) routing->current = this;
    return routing->current.get() == this;
}

void EventSystem::onDisable() {
    // Controls still held hear of the release, so no button stays down.
    const auto held = pressed_;
    // Loops over a copy because release erases from pressed_. Passing true for cancelled sends
    // pointer-up without a click.
    for (const auto& [id, p] : held) release(id, p.lastPosition, true);
    pressed_.clear();
}

}  // namespace tq
