#include "vehicle/JSToggleScripts.h"

#include "platform/input/Input.h"

namespace tq {

void JSToggleScripts::onFrame() {
    // Entries later in the list win when several keys come in the same frame.
    for (const ScriptToggle& chosen : scriptToggles) {
        if (!input().getKeyDown(chosen.toggleKey)) continue;
        for (const ScriptToggle& entry : scriptToggles) {
            if (entry.script) entry.script->setEnabled(&entry == &chosen);
        }
    }
}

}  // namespace tq
