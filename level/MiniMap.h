#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Controls.h"

namespace tq {

// A small north-up map in a corner of the HUD, centred on the active vehicle: its marker with a
// heading tick in the middle, one dot for each remaining checkpoint and a hollow one for the ghost; a checkpoint beyond the
// map's reach sits on its rim, in its direction.
class MiniMap : public Behaviour {
public:
    std::vector<Handle<SceneObject>> vehicles;
    // The map's panel; the dots are placed in it.
    Handle<Widget> map;
    Handle<Widget> heading;
    // Dots for checkpoints, used in order; the rest are hidden.
    std::vector<Handle<Widget>> dots;
    // World metres from the centre to the map's edge.
    float rangeMeters = 250.0f;
    // The world's map under the dots, its texture spanning the square of `worldHalfMeters` about
    // the origin; it slides so the vehicle stays in the middle.
    Handle<Image> picture;
    float worldHalfMeters = 1000.0f;
    // The ghost of the best run, shown by a hollow dot while it drives.
    Handle<SceneObject> ghost;
    Handle<Widget> ghostDot;

    void onFrame() override;
};

}  // namespace tq
