/*
 * Works out, from the screen's pixel size and the covered areas, where a canvas may place controls
 * and how large a reference pixel is drawn. The scale for the full screen comes first; when covers
 * cut the safe area, it is shrunk by the fraction kept. Nothing is cached, so each call follows
 * the current screen and covers.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/ui/SafeArea.h"

namespace tq {

float Canvas::scaleFactor(glm::vec2 screen) const {
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f)
        return 1.0f;
    // Blend in log space, so a screen twice as wide and half as high keeps the scale at 1.
    const float logWidth = std::log2(screen.x / referenceResolution.x);
    const float logHeight = std::log2(screen.y / referenceResolution.y);
    // A 2560 by 720 screen with the default settings gives logs 1 and 0, a blend of 0.5 and a
    // scale of about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * matchWidthOrHeight);
}

glm::vec2 Canvas::screenSize() const {
    const App& app = engine().app();
    return {static_cast<float>(app.screenWidth()), static_cast<float>(app.screenHeight())};
}

UiRect Canvas::safeArea() const {
    const UiRect screen{glm::vec2(0.0f), screenSize()};
    if (!keepClearOfCovers) return screen;
    const CoveredScreenAreas* covers = engine().find<CoveredScreenAreas>();
    if (covers == nullptr || covers->rects.empty()) return screen;
    return clearOf(screen, covers->rects);
}

UiRect Canvas::clearBounds() const {
    constexpr float kFar = 1.0e9f;
    const glm::vec2 size = screenSize();
    UiRect bounds = safeArea();
    for (int axis = 0; axis < 2; ++axis) {
        if (bounds.min[axis] <= 0.0f) bounds.min[axis] = -kFar;
        if (bounds.max[axis] >= size[axis]) bounds.max[axis] = kFar;
    }
    return bounds;
}

float Canvas::layoutScale() const {
    const glm::vec2 size = screenSize();
    const float scale = scaleFactor(size);
    const UiRect safe = safeArea();
    if (safe.size() == size) return scale;
    return scale * keptFraction({glm::vec2(0.0f), size}, safe);
}

}  // namespace tq
