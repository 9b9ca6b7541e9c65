#include "level/SpawnTruck.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "progress/ProgressKeys.h"
#include "progress/ProgressStore.h"
#include "vehicle/VehicleData.h"

namespace tq {

void SpawnTruck::onCreate() {
    const int stored = engine().require<ProgressStore>().getInt(ProgressKeys::player);
    // A stored choice outside the vehicles drives the first one rather than none.
    const auto p = static_cast<std::size_t>(vehicleIndexFromChoice(stored, log()));
    if (p >= Truck.size() || !Truck[p]) {
        log().error("SpawnTruck: no vehicle " + std::to_string(p) + " to place");
        return;
    }
    SceneObject& truck = *Truck[p];
    truck.setActive(true);
    truck.node().setPosition(node().position());
    truck.node().setRotation(node().rotation());
}

}  // namespace tq
