/*
 * Turns one call into a named child object with its control placed and styled, and returns the
 * control so that the caller can adjust it further. A button is two objects, the label being a
 * child that fills it and so goes wherever the button goes.
 */
#include "scenes/UiBuilders.h"

#include "platform/core/Engine.h"

namespace tq::UiBuilders {

Panel& panel(Engine& engine, SceneObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position,
             glm::vec2 size, glm::vec4 colour) {
    Panel& p = engine.createObject(name, &parent).addComponent<Panel>();
    p.place(anchor, anchor, position, size);
    p.colour = colour;
    return p;
}

Text& text(Engine& engine, SceneObject& parent, const std::string& name, const std::string& content,
           glm::vec2 anchor, glm::vec2 position, glm::vec2 size, float fontSize) {
    Text& t = engine.createObject(name, &parent).addComponent<Text>();
    t.place(anchor, anchor, position, size);
    t.text = content;
    t.fontSize = fontSize;
    return t;
}

Button& button(Engine& engine, SceneObject& parent, const std::string& name, const std::string& label,
               glm::vec2 anchor, glm::vec2 position, glm::vec2 size, std::function<void()> onClick,
               glm::vec4 colour) {
    SceneObject& object = engine.createObject(name, &parent);
    Button& b = object.addComponent<Button>();
    b.place(anchor, anchor, position, size);
    b.colour = colour;
    // An empty function adds no listener, so a caller can pass none and attach its own later.
    if (onClick) b.onClick.addListener(std::move(onClick));
    Text& t = engine.createObject(name + "Label", &object).addComponent<Text>();
    t.stretch();
    t.text = label;
    // Picks the font by height alone: 72 gives 30, 64 gives 24. The label's length is not
    // considered.
    t.fontSize = size.y >= 70.0f ? 30.0f : 24.0f;
    t.colour = {0.08f, 0.06f, 0.04f, 1.0f};
    return b;
}

}  // namespace tq::UiBuilders
