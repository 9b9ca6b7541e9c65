#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"

namespace tq {

// On the spawn point: activates the vehicle the player chose and puts it where the spawn point
// stands, turned as it is turned.
class SpawnTruck : public Behaviour {
public:
    // The five vehicles, indexed by the stored "player" choice.
    std::vector<Handle<SceneObject>> Truck;

    void onCreate() override;
};

}  // namespace tq
