/*
 * Builds menu UI pieces in one call: each add function has the engine create a named object under
 * a parent, gives it a component, places it and returns a reference the caller can go on
 * adjusting. The colours serve as default arguments or as a caller's choice. onClick and show then
 * wire behaviour to what was built.
 */
#pragma once

#include <string>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Controls.h"

namespace tq::menu {

// The main menu's look and the few ways its panels put up labels, buttons and cards.
inline const glm::vec4 kOrange{0.95f, 0.58f, 0.12f, 1.0f};
inline const glm::vec4 kDark{0.10f, 0.12f, 0.14f, 0.92f};
inline const glm::vec4 kCard{0.14f, 0.17f, 0.20f, 0.96f};
// Alpha 0.6 darkens what lies below a screen panel without hiding it.
inline const glm::vec4 kDim{0.0f, 0.0f, 0.0f, 0.6f};
inline const glm::vec4 kWhite{1.0f};
// Buttons that pay with a watched ad.
inline const glm::vec4 kAdPurple{0.55f, 0.25f, 0.70f, 1.0f};

inline Text& addText(Engine& e, SceneObject& parent, const std::string& name, const std::string& text, glm::vec2 anchor,
              glm::vec2 position, glm::vec2 size, float fontSize, glm::vec4 colour = kWhite) {
    Text& t = e.createObject(name, &parent).addComponent<Text>();
    t.place(anchor, anchor, position, size);
    t.text = text;
    t.fontSize = fontSize;
    t.colour = colour;
    return t;
}

inline Button& addButton(Engine& e, SceneObject& parent, const std::string& name, const std::string& label, glm::vec2 anchor,
                  glm::vec2 position, glm::vec2 size, glm::vec4 colour = kOrange, float fontSize = 30.0f) {
    SceneObject& o = e.createObject(name, &parent);
    Button& b = o.addComponent<Button>();
    b.place(anchor, anchor, position, size);
    b.colour = colour;
    // The label is a child object with its own colour, so changing the button's colour leaves the
    // text alone.
    Text& t = e.createObject(name + "Label", &o).addComponent<Text>();
    t.stretch();
    t.text = label;
    t.fontSize = fontSize;
    return b;
}

// A panel over the whole screen (dimming what lies below when `colour` is see-through).
inline SceneObject& addScreenPanel(Engine& e, SceneObject& parent, const std::string& name, glm::vec4 colour) {
    SceneObject& o = e.createObject(name, &parent);
    Panel& p = o.addComponent<Panel>();
    p.stretch();
    p.colour = colour;
    return o;
}

inline SceneObject& addCard(Engine& e, SceneObject& parent, const std::string& name, glm::vec2 size) {
    SceneObject& o = e.createObject(name, &parent);
    Panel& p = o.addComponent<Panel>();
    p.place({0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, size);
    p.colour = kCard;
    return o;
}

template <class F>
void onClick(Button& b, F f) {
    // The listener outlives this call, so it should capture handles or values, not references to
    // locals.
    b.onClick.addListener(std::move(f));
}

inline void show(const Handle<SceneObject>& o, bool active) {
    // Handles that test false are skipped, so optional objects need no check by the caller.
    if (o) o->setActive(active);
}

}  // namespace tq::menu
