#pragma once

#include "platform/core/Behaviour.h"

namespace tq {

// A script that opens one more level and shows it at once: the main menu's level list. The
// reward paid for an ad opens the level through it, without knowing the menu.
class LevelUnlocker : public Behaviour {
public:
    virtual void UnlockOneLevel() = 0;
};

}  // namespace tq
