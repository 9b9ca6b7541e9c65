#pragma once

#include <functional>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/ui/Button.h"
#include "platform/ui/Controls.h"

namespace tq {

class Engine;
class SceneObject;

// Small builders for the scenes' screens: each makes one named object under `parent`, pinned at
// `anchor` (also its pivot) with an offset and a size in reference pixels.
namespace UiBuilders {

// Anchors (also pivots) of the screen's edges and middle.
inline constexpr glm::vec2 kTopLeft{0.0f, 1.0f};
inline constexpr glm::vec2 kTop{0.5f, 1.0f};
inline constexpr glm::vec2 kTopRight{1.0f, 1.0f};
inline constexpr glm::vec2 kCentre{0.5f, 0.5f};
inline constexpr glm::vec2 kBottom{0.5f, 0.0f};

inline const glm::vec4 kPanelColour{0.06f, 0.07f, 0.08f, 0.82f};
inline const glm::vec4 kButtonColour{0.95f, 0.62f, 0.12f, 1.0f};

Panel& panel(Engine& engine, SceneObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position,
             glm::vec2 size, glm::vec4 colour = kPanelColour);
Text& text(Engine& engine, SceneObject& parent, const std::string& name, const std::string& content,
           glm::vec2 anchor, glm::vec2 position, glm::vec2 size, float fontSize = 28.0f);
// A button with a centred label (its object is named `name` + "Label") calling `onClick`.
Button& button(Engine& engine, SceneObject& parent, const std::string& name, const std::string& label,
               glm::vec2 anchor, glm::vec2 position, glm::vec2 size, std::function<void()> onClick,
               glm::vec4 colour = kButtonColour);

}  // namespace UiBuilders

}  // namespace tq
