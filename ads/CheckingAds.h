#pragma once

#include "platform/core/Behaviour.h"

namespace tq {

// On the first frame of its scene: tests the network, writes the readiness of every ad unit to
// the log and asks for a load of each unit that is not ready.
class CheckingAds : public Behaviour {
public:
    void onFirstFrame() override;
};

}  // namespace tq
