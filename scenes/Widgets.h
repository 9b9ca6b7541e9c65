#pragma once

#include <functional>
#include <string>
#include <utility>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Controls.h"

namespace tq {

class Engine;

// The scenes' screens are put together from these: each builder makes one named object under
// `parent`, pinned at `anchor` (also its pivot) with an offset and a size in reference pixels, in
// the colours of the screen's palette unless told otherwise.
namespace widgets {

// Anchors (also pivots) of the screen's edges and middle.
inline constexpr glm::vec2 kTopLeft{0.0f, 1.0f};
inline constexpr glm::vec2 kTop{0.5f, 1.0f};
inline constexpr glm::vec2 kTopRight{1.0f, 1.0f};
inline constexpr glm::vec2 kLeft{0.0f, 0.5f};
inline constexpr glm::vec2 kCentre{0.5f, 0.5f};
inline constexpr glm::vec2 kRight{1.0f, 0.5f};
inline constexpr glm::vec2 kBottomLeft{0.0f, 0.0f};
inline constexpr glm::vec2 kBottom{0.5f, 0.0f};

struct Palette {
    glm::vec4 panel;   // panels and cards
    glm::vec4 button;  // a button's face
    glm::vec4 label;   // a button's label
    glm::vec4 text;    // other text
};

// The main menu's colours: orange and white on dark slate.
inline const glm::vec4 kOrange{0.95f, 0.58f, 0.12f, 1.0f};
inline const glm::vec4 kDark{0.10f, 0.12f, 0.14f, 0.92f};
inline const glm::vec4 kCard{0.14f, 0.17f, 0.20f, 0.96f};
inline const glm::vec4 kDim{0.0f, 0.0f, 0.0f, 0.6f};
inline const glm::vec4 kWhite{1.0f};
// Buttons that pay with a watched ad.
inline const glm::vec4 kAdPurple{0.55f, 0.25f, 0.70f, 1.0f};
inline const Palette kMenuPalette{kCard, kOrange, kWhite, kWhite};

// The driving scene's HUD and the result screen's panels: see-through dark frames over the world,
// and buttons with dark labels.
inline const Palette kPlayPalette{
    {0.06f, 0.07f, 0.08f, 0.82f}, {0.95f, 0.62f, 0.12f, 1.0f}, {0.08f, 0.06f, 0.04f, 1.0f}, kWhite};

class Builder {
public:
    Builder(Engine& engine, const Palette& palette) : engine_(engine), palette_(palette) {}

    Engine& engine() const { return engine_; }

    Panel& panel(SceneObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position,
                 glm::vec2 size) const;
    Panel& panel(SceneObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                 glm::vec4 colour) const;
    // A panel over the whole of `parent` (dimming what lies below when `colour` is see-through).
    SceneObject& screenPanel(SceneObject& parent, const std::string& name, glm::vec4 colour) const;
    // A panel in the middle of `parent`.
    SceneObject& card(SceneObject& parent, const std::string& name, glm::vec2 size) const;

    Text& text(SceneObject& parent, const std::string& name, const std::string& content, glm::vec2 anchor,
               glm::vec2 position, glm::vec2 size, float fontSize) const;
    Text& text(SceneObject& parent, const std::string& name, const std::string& content, glm::vec2 anchor,
               glm::vec2 position, glm::vec2 size, float fontSize, glm::vec4 colour) const;

    // A button with a centred label (its object is named `name` + "Label"), calling `onClick` when
    // given; without a font size the label is 30 px on a button from 70 px high, else 24 px.
    Button& button(SceneObject& parent, const std::string& name, const std::string& label, glm::vec2 anchor,
                   glm::vec2 position, glm::vec2 size, std::function<void()> onClick = {}) const;
    Button& button(SceneObject& parent, const std::string& name, const std::string& label, glm::vec2 anchor,
                   glm::vec2 position, glm::vec2 size, glm::vec4 colour, float fontSize,
                   std::function<void()> onClick = {}) const;

private:
    Engine& engine_;
    Palette palette_;
};

// The label of a button these builders made.
Text& labelOf(const Button& b);

// Keeps `object` active exactly while `owner` is shown, by an object `name` made under `parent`
// (the scene's root when null) that looks every frame.
void showWhile(Engine& engine, SceneObject* parent, const std::string& name, SceneObject& object,
               Handle<SceneObject> owner);

template <class F>
void onClick(Button& b, F f) {
    b.onClick.addListener(std::move(f));
}

// A press calls `f` with `target` while it lives.
template <class T, class F>
void bind(Button& b, Handle<T> target, F f) {
    b.onClick.addListener([target, f] {
        if (T* t = target.get()) f(*t);
    });
}

inline void show(const Handle<SceneObject>& o, bool active) {
    if (o) o->setActive(active);
}

}  // namespace widgets

}  // namespace tq
