#pragma once

#include <array>

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"

namespace tq {

// Shows one of three car models at a time, pages through them and stores the one on show.
class VehicleSelection : public Behaviour {
public:
    static constexpr int kCars = 3;

    std::array<Handle<SceneObject>, kCars> Cars;

    void onFirstFrame() override;
    void Left();
    void Right();
    void Select();

private:
    // The first car active in the scene in the order 0, 1, 2; -1 for none.
    int shown() const;
    void show(int from, int to);
};

}  // namespace tq
