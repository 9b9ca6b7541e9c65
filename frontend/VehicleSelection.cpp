/*
 * Pages through car models by switching scene objects on and off. No index is kept: Left, Right
 * and Select each ask shown() which car is active and do nothing when it returns -1.
 */
#include "frontend/VehicleSelection.h"

#include "platform/core/Engine.h"
#include "progress/ProgressKeys.h"
#include "progress/ProgressStore.h"

namespace tq {

void VehicleSelection::onFirstFrame() {
    for (int car = 0; car < kCars; ++car) {
        if (Cars[static_cast<std::size_t>(car)]) Cars[static_cast<std::size_t>(car)]->setActive(car == 0);
    }
}

int VehicleSelection::shown() const {
    for (int car = 0; car < kCars; ++car) {
        const Handle<SceneObject>& c = Cars[static_cast<std::size_t>(car)];
        if (c && c->activeInHierarchy()) return car;
    }
    return -1;
}

void VehicleSelection::show(int from, int to) {
    if (Cars[static_cast<std::size_t>(from)]) Cars[static_cast<std::size_t>(from)]->setActive(false);
    if (Cars[static_cast<std::size_t>(to)]) Cars[static_cast<std::size_t>(to)]->setActive(true);
}

void VehicleSelection::Left() {
    const int car = shown();
    // Left counts upwards and wraps: from car 2, (2 + 1) % 3 gives 0.
    if (car >= 0) show(car, (car + 1) % kCars);
}

void VehicleSelection::Right() {
    const int car = shown();
    // Adding kCars first keeps the remainder from going negative: from car 0, (0 + 3 - 1) % 3
    // gives 2.
    if (car >= 0) show(car, (car + kCars - 1) % kCars);
}

void VehicleSelection::Select() {
    const int car = shown();
    if (car >= 0) engine().require<ProgressStore>().setInt(ProgressKeys::vehicle, car);
}

}  // namespace tq
