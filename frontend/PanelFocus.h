#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Selectable.h"

namespace tq {

// Keyboard and pad focus follow the menu's panels: the panel that comes on top has its first
// button selected, so Enter, Space or the pad's A press it without a first move.
class PanelFocus : public Behaviour {
public:
    // The panels, the one drawn on top first.
    std::vector<Handle<SceneObject>> panels;
    // Controls framed instead of their panel's first when they can be reached, so a panel whose
    // first button in reading order is a side offer (an ad) opens on its own business.
    std::vector<Handle<Selectable>> preferred;

    void onFrame() override;

private:
    Handle<SceneObject> onTop_;
};

}  // namespace tq
