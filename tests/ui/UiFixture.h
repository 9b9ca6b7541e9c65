#pragma once

#include <string>
#include <vector>

#include "platform/backends/headless/Harness.h"
#include "platform/core/Behaviour.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"

namespace tq::testing {

// A script on a control that writes down every pointer event it gets, as "name:down".
class PointerLog : public Behaviour, public PointerHandler {
public:
    explicit PointerLog(std::vector<std::string>& events) : events_(events) {}
    void onPointerDown(const PointerEventData&) override { events_.push_back(object().name() + ":down"); }
    void onPointerUp(const PointerEventData&) override { events_.push_back(object().name() + ":up"); }
    void onPointerClick(const PointerEventData&) override { events_.push_back(object().name() + ":click"); }

private:
    std::vector<std::string>& events_;
};

inline SceneObject& makeCanvas(Engine& e, const std::string& name = "Canvas") {
    SceneObject& o = e.createObject(name);
    o.addComponent<Canvas>();
    return o;
}

// A button pinned by its lower-left corner at `position` (reference pixels from the canvas's
// lower left), with a pointer log on it.
inline Button& makeButton(Engine& e, SceneObject& parent, const std::string& name, glm::vec2 position,
                          glm::vec2 size, std::vector<std::string>& events) {
    SceneObject& o = e.createObject(name, &parent);
    Button& b = o.addComponent<Button>();
    b.place({0.0f, 0.0f}, {0.0f, 0.0f}, position, size);
    o.addComponent<PointerLog>(events);
    return b;
}

}  // namespace tq::testing
