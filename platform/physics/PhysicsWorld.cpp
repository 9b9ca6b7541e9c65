/*
 * Keeps the layer matrix symmetric by writing each pair into both layers' masks, so either layer's
 * mask gives the same answer.
 */
#include "platform/physics/PhysicsWorld.h"

namespace tq {

void PhysicsWorld::setLayersCollide(int layerA, int layerB, bool collide) {
    const std::uint32_t bitA = physicsLayerBit(layerA);
    const std::uint32_t bitB = physicsLayerBit(layerB);
    // An index outside 0..15 gives bit 0, so this test also keeps the array accesses below in
    // range.
    if (bitA == 0 || bitB == 0) return;
    auto& maskA = masks_[static_cast<std::size_t>(layerA)];
    auto& maskB = masks_[static_cast<std::size_t>(layerB)];
    if (collide) {
        maskA |= bitB;
        maskB |= bitA;
    } else {
        maskA &= ~bitB;
        maskB &= ~bitA;
    }
}

std::uint32_t PhysicsWorld::collisionMask(int layer) const {
    if (physicsLayerBit(layer) == 0) return 0;
    return masks_[static_cast<std::size_t>(layer)];
}

}  // namespace tq
