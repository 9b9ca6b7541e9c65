#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"

namespace tq {

// Keyboard and pad focus follow the menu's panels: the panel that comes on top has its first
// button selected, so Enter, Space or the pad's A press it without a first move.
class PanelFocus : public Behaviour {
public:
    // The panels, the one drawn on top first.
    std::vector<Handle<SceneObject>> panels;

    void onFrame() override;

private:
    Handle<SceneObject> onTop_;
};

}  // namespace tq
