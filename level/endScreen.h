#pragma once

#include "platform/core/Behaviour.h"

namespace tq {

class endScreen : public Behaviour {
public:
    static bool EndingBool;
};

}  // namespace tq
