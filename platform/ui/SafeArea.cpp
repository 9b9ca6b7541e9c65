/*
 * Works out which part of the screen stays usable beside covered rectangles. One function searches
 * for a single rectangle free of all of them, ranking the choices by the fraction kept; the other
 * trims only full strips from the edges, so its result may still contain covered parts.
 */
#include "platform/ui/SafeArea.h"

#include <algorithm>

namespace tq {

// A 1000 by 400 area of a 1000 by 500 screen gives min(1.0, 0.8) = 0.8. An empty screen gives 0
// and avoids the division.
float keptFraction(const UiRect& screen, const UiRect& area) {
    const glm::vec2 s = screen.size();
    const glm::vec2 a = area.size();
    if (s.x <= 0.0f || s.y <= 0.0f) return 0.0f;
    return std::clamp(std::min(a.x / s.x, a.y / s.y), 0.0f, 1.0f);
}

UiRect clearOf(const UiRect& screen, const std::vector<UiRect>& covered) {
    // Every way of keeping to one side of each covered rectangle; the best one is kept.
    std::vector<UiRect> candidates{screen};
    for (const UiRect& c : covered) {
        std::vector<UiRect> next;
        for (const UiRect& r : candidates) {
            const bool overlaps = c.min.x < r.max.x && c.max.x > r.min.x && c.min.y < r.max.y && c.max.y > r.min.y;
            if (!overlaps) {
                next.push_back(r);
                continue;
            }
            // A 1000 by 500 screen with a cover at x 300 to 700, y 0 to 100 leaves 1000 by 400
            // above it and 300 by 500 on either side. Nothing is left below, so that side is
            // dropped; above wins with 0.8 against 0.3.
            const UiRect sides[] = {
                {r.min, {r.max.x, std::min(r.max.y, c.min.y)}},  // below it
                {{r.min.x, std::max(r.min.y, c.max.y)}, r.max},  // above it
                {r.min, {std::min(r.max.x, c.min.x), r.max.y}},  // left of it
                {{std::max(r.min.x, c.max.x), r.min.y}, r.max},  // right of it
            };
            for (const UiRect& side : sides) {
                if (side.max.x > side.min.x && side.max.y > side.min.y) next.push_back(side);
            }
        }
        candidates = std::move(next);
    }
    if (candidates.empty()) return screen;
    return *std::max_element(candidates.begin(), candidates.end(), [&](const UiRect& a, const UiRect& b) {
        return keptFraction(screen, a) < keptFraction(screen, b);
    });
}

UiRect inSightBounds(const UiRect& screen, const std::vector<UiRect>& covered) {
    UiRect r = screen;
    bool cut = true;
    // Another pass is needed after a cut because it can bring the edge to a rectangle already
    // skipped. With full-width covers at y 100 to 150 and then 0 to 100, the first pass cuts to
    // 100 and the second to 150.
    while (cut && r.max.x > r.min.x && r.max.y > r.min.y) {
        cut = false;
        for (const UiRect& c : covered) {
            const bool acrossWidth = c.min.x <= r.min.x && c.max.x >= r.max.x;
            const bool acrossHeight = c.min.y <= r.min.y && c.max.y >= r.max.y;
            // Each cut takes a strip of what is left, so the loop ends.
            if (acrossWidth && c.min.y <= r.min.y && c.max.y > r.min.y) {
                r.min.y = std::min(c.max.y, r.max.y);
            } else if (acrossWidth && c.max.y >= r.max.y && c.min.y < r.max.y) {
                r.max.y = std::max(c.min.y, r.min.y);
            } else if (acrossHeight && c.min.x <= r.min.x && c.max.x > r.min.x) {
                r.min.x = std::min(c.max.x, r.max.x);
            } else if (acrossHeight && c.max.x >= r.max.x && c.min.x < r.max.x) {
                r.max.x = std::max(c.min.x, r.min.x);
            } else {
                continue;
            }
            cut = true;
        }
    }
    return r;
}

}  // namespace tq
