/*
 * Assembles the screens' controls: each call makes a new object under the given parent, adds one
 * control to it and hands back a reference for further changes. The shorter overloads fill in
 * palette colours and a font size, then pass on to the full ones, so placing and colouring happen
 * in one spot for each kind. The one anchor is passed twice to place(), so a control never
 * stretches with its parent, save for full-screen panels and button labels, which call stretch()
 * instead.
 */
#include "scenes/Widgets.h"

#include "platform/core/Animator.h"
#include "platform/core/Engine.h"

namespace tq::widgets {

namespace {

constexpr float kTallButton = 70.0f;

}  // namespace

Panel& Builder::panel(SceneObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position,
                      glm::vec2 size) const {
    return panel(parent, name, anchor, position, size, palette_.panel);
}

Panel& Builder::panel(SceneObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position,
                      glm::vec2 size, glm::vec4 colour) const {
    Panel& p = engine_.createObject(name, &parent).addComponent<Panel>();
    p.place(anchor, anchor, position, size);
    p.colour = colour;
    return p;
}

SceneObject& Builder::screenPanel(SceneObject& parent, const std::string& name, glm::vec4 colour) const {
    SceneObject& o = engine_.createObject(name, &parent);
    Panel& p = o.addComponent<Panel>();
    p.stretch();
    p.colour = colour;
    return o;
}

SceneObject& Builder::card(SceneObject& parent, const std::string& name, glm::vec2 size) const {
    return panel(parent, name, kCentre, {0.0f, 0.0f}, size).object();
}

Text& Builder::text(SceneObject& parent, const std::string& name, const std::string& content, glm::vec2 anchor,
                    glm::vec2 position, glm::vec2 size, float fontSize) const {
    return text(parent, name, content, anchor, position, size, fontSize, palette_.text);
}

Text& Builder::text(SceneObject& parent, const std::string& name, const std::string& content, glm::vec2 anchor,
                    glm::vec2 position, glm::vec2 size, float fontSize, glm::vec4 colour) const {
    Text& t = engine_.createObject(name, &parent).addComponent<Text>();
    t.place(anchor, anchor, position, size);
    t.text = content;
    t.fontSize = fontSize;
    t.colour = colour;
    return t;
}

Button& Builder::button(SceneObject& parent, const std::string& name, const std::string& label, glm::vec2 anchor,
                        glm::vec2 position, glm::vec2 size, std::function<void()> onClick) const {
    return button(parent, name, label, anchor, position, size, palette_.button, size.y >= kTallButton ? 30.0f : 24.0f,
                  std::move(onClick));
}

Button& Builder::button(SceneObject& parent, const std::string& name, const std::string& label, glm::vec2 anchor,
                        glm::vec2 position, glm::vec2 size, glm::vec4 colour, float fontSize,
                        std::function<void()> onClick) const {
    SceneObject& object = engine_.createObject(name, &parent);
    Button& b = object.addComponent<Button>();
    b.place(anchor, anchor, position, size);
    b.colour = colour;
    // An empty std::function throws when called, so a button without an action gets no listener;
    // callers can still add one later.
    if (onClick) b.onClick.addListener(std::move(onClick));
    // The label must stay the first child made under the button, since labelOf() finds it by that
    // position and not by its name.
    Text& t = engine_.createObject(name + "Label", &object).addComponent<Text>();
    t.stretch();
    t.text = label;
    t.fontSize = fontSize;
    t.colour = palette_.label;
    return b;
}

// Takes the first child and dereferences its Text unchecked, so the button must come from Builder
// and keep its label in front.
Text& labelOf(const Button& b) { return *b.object().children().front()->getComponent<Text>(); }

void showWhile(Engine& engine, SceneObject* parent, const std::string& name, SceneObject& object,
               Handle<SceneObject> owner) {
    Animator& follow = engine.createObject(name, parent).addComponent<Animator>();
    // Handles rather than references are captured, as the track may outlive either object; once
    // one is gone the track does nothing.
    const Handle<SceneObject> shown(&object);
    follow.addTrack({"Follow", 0.0f, [shown, owner](float, float) {
                         SceneObject* o = shown.get();
                         const SceneObject* by = owner.get();
                         // The owner counts as shown only if its parents are active too: with its
                         // own flag on under a hidden screen, the object goes off. setActive() is
                         // called only on a difference.
                         if (o != nullptr && by != nullptr && o->activeSelf() != by->activeInHierarchy())
                             o->setActive(by->activeInHierarchy());
                     }});
    follow.setBool("Follow", true);
}

}  // namespace tq::widgets
