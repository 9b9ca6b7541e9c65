#pragma once

namespace tq {

class Engine;

// The test ground's small moving things: a log cabin whose door opens and closes when clicked or
// tapped, a fenced gate that swings on the G key, and a windmill whose sails turn. Called by the
// ground's builder, inside its batch.
void addDriveSandboxProps(Engine& engine);

}  // namespace tq
