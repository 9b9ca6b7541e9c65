#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"

namespace tq {

namespace {

void layOut(const SceneObject& object, const UiRect& parentRect, const UiRect& clip, float scale,
            std::vector<LaidOutWidget>& out) {
    UiRect rect = parentRect;
    UiRect childClip = clip;
    for (Widget* w : object.getComponents<Widget>()) {
        if (!w->isActiveAndEnabled()) continue;
        const UiRect r = placeInParent(*w, parentRect, scale);
        out.push_back({w, r, clip});
        // The first widget of an object is the one its children are placed in.
        if (rect.min == parentRect.min && rect.max == parentRect.max) rect = r;
        if (dynamic_cast<ScrollView*>(w) != nullptr) childClip = clip.intersect(r);
    }
    for (const SceneObject* child : object.children()) {
        if (!child->activeInHierarchy() || child->getComponent<Canvas>() != nullptr) continue;
        layOut(*child, rect, childClip, scale, out);
    }
}

std::vector<PointerHandler*> handlersOn(const SceneObject& object) {
    std::vector<PointerHandler*> found;
    for (const auto& c : object.components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<PointerHandler*>(c.get())) found.push_back(h);
    }
    return found;
}

bool blocked(const SceneObject& object) {
    for (Selectable* s : object.getComponents<Selectable>()) {
        if (s->isActiveAndEnabled() && !s->interactable) return true;
    }
    return false;
}

SceneObject* topmostHit(const Engine& engine, glm::vec2 position) {
    const auto widgets = layOutWidgets(engine);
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
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    std::vector<LaidOutWidget> out;
    for (const Canvas* c : canvases) {
        const glm::vec2 size = c->screenSize();
        const UiRect screen{glm::vec2(0.0f), size};
        const float scale = c->scaleFactor(size);
        // Widgets on the canvas's own object fill the screen; its children are placed in it.
        for (const SceneObject* child : c->object().children()) {
            if (!child->activeInHierarchy() || child->getComponent<Canvas>() != nullptr) continue;
            layOut(*child, screen, screen, scale, out);
        }
    }
    return out;
}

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

bool EventSystem::isPointerOverControl(int pointerId) const {
    auto p = pressed_.find(pointerId);
    if (p != pressed_.end() && p->second.target) return true;
    // The mouse is looked up when asked: laying out every control each frame would cost more
    // than all the game's scripts together.
    if (pointerId == PointerEventData::kMousePointerId)
        return topmostHit(engine(), engine().input().pointerPosition()) != nullptr;
    auto o = over_.find(pointerId);
    return o != over_.end() && o->second;
}

void EventSystem::press(int pointerId, glm::vec2 position) {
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
    it->second.lastPosition = position;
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
    const Pressed p = it->second;
    pressed_.erase(it);
    SceneObject* target = p.target.get();
    if (target == nullptr) return;
    PointerEventData e{pointerId, position, p.pressPosition, position - p.lastPosition, 0.0f};
    const auto handlers = handlersOn(*target);
    for (PointerHandler* h : handlers) h->onPointerUp(e);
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
    if (in.pointerPressed()) press(mouse, pointer);
    if (in.pointerHeld()) move(mouse, pointer);
    if (in.pointerReleased()) {
        move(mouse, pointer);
        release(mouse, pointer, false);
    }
    if (const float scroll = in.getAxis("Mouse ScrollWheel"); scroll != 0.0f) {
        for (SceneObject* o = topmostHit(engine(), pointer); o != nullptr; o = o->parent()) {
            if (ScrollView* view = o->getComponent<ScrollView>(); view != nullptr && view->isActiveAndEnabled()) {
                PointerEventData e{mouse, pointer, pointer, glm::vec2(0.0f), scroll / Input::kScrollAxisPerNotch};
                view->onScroll(e);
                break;
            }
        }
    }

    for (const Touch& t : in.touches()) {
        switch (t.phase) {
            case TouchPhase::Began:
                press(t.fingerId, t.position);
                break;
            case TouchPhase::Moved:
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
        over_[t.fingerId] = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled &&
                            topmostHit(engine(), t.position) != nullptr;
    }
}

namespace {

// The event system that routes this run's pointers.
struct RoutingEventSystem {
    Handle<EventSystem> current;
};

}  // namespace

bool EventSystem::claimRouting() {
    auto* routing = engine().find<RoutingEventSystem>();
    if (routing == nullptr) routing = &engine().provide(std::make_unique<RoutingEventSystem>());
    if (!routing->current || !routing->current->isActiveAndEnabled()) routing->current = this;
    return routing->current.get() == this;
}

void EventSystem::onDisable() {
    // Controls still held hear of the release, so no button stays down.
    const auto held = pressed_;
    for (const auto& [id, p] : held) release(id, p.lastPosition, true);
    pressed_.clear();
}

}  // namespace tq
