#pragma once

#include <string>
#include <string_view>

#include <glm/vec2.hpp>

namespace tq {

class Engine;
class SceneObject;

// What a player can see and press of the UI. Clicks in tests and in play files, and the play
// files' "shown" checks, go through these, so none of them reaches what a player could not.

// Where a pointer presses the control named `name`: its centre, when the control is shown (its
// object active, its canvas enabled), interactable, on the screen and not covered by another
// control there. False with the reason otherwise ("X is hidden", "X is not interactable", "X is
// off the screen", "X is covered by Y", "there is no control named X").
bool locatePressableControl(Engine& engine, std::string_view name, glm::vec2& at, std::string& why);

// Whether `object` is shown to the player: active in the hierarchy and, when it is a control,
// on an enabled canvas, partly on the screen and not wholly covered by controls drawn above it.
// An object that is no control counts as shown while it is active. False with the reason.
bool shownToPlayer(Engine& engine, const SceneObject& object, std::string& why);

}  // namespace tq
