#pragma once

#include "platform/core/Behaviour.h"

namespace tq {

// Keeps its object alive across scene loads. Only one object of the game may carry it: a
// second one (the start-up scene loaded again) removes itself.
class DontDestroyOnLoad : public Behaviour {
public:
    void onCreate() override;
};

}  // namespace tq
