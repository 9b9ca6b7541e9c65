#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/input/Key.h"

namespace tq {

// One choice of JSToggleScripts: the behaviour its key enables.
struct ScriptToggle {
    Handle<Behaviour> script;
    Key toggleKey = Key::Unknown;
};

// Keys choose which one of several behaviours is on: pressing an entry's key enables its script
// and disables every other entry's. Until the first key the scripts keep the scene's states.
class JSToggleScripts : public Behaviour {
public:
    std::vector<ScriptToggle> scriptToggles;

    void onFrame() override;
};

}  // namespace tq
