#pragma once

#include <vector>

#include "platform/ui/Widget.h"

namespace tq {

// The parts of the screen that something drawn above every canvas keeps covered (the shown ad
// banners), in screen pixels. Whoever draws them keeps the list; canvases lay their anchored
// controls out beside them.
struct CoveredScreenAreas {
    std::vector<UiRect> rects;
};

// The largest part of `screen` that none of `covered` overlaps, judged by how much of the
// screen's width and height it keeps (the smaller of the two fractions): beside or below each
// covered rectangle, whichever leaves more. The whole screen when nothing covers it.
UiRect clearOf(const UiRect& screen, const std::vector<UiRect>& covered);

// The smallest rectangle holding every part of `screen` that `covered` leaves in sight: a
// rectangle across the whole width (or height) at an edge cuts that strip off, and stacked ones
// cut in turn; any other covered part stays inside, so no pixel in sight is ever left out.
UiRect inSightBounds(const UiRect& screen, const std::vector<UiRect>& covered);

// How much of `screen` the part `area` keeps on its tighter axis, 0 to 1.
float keptFraction(const UiRect& screen, const UiRect& area);

}  // namespace tq
