#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/Engine.h"

namespace tq {

float Canvas::scaleFactor(glm::vec2 screen) const {
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f)
        return 1.0f;
    // Blend in log space, so a screen twice as wide and half as high keeps the scale at 1.
    const float logWidth = std::log2(screen.x / referenceResolution.x);
    const float logHeight = std::log2(screen.y / referenceResolution.y);
    return std::exp2(logWidth + (logHeight - logWidth) * matchWidthOrHeight);
}

glm::vec2 Canvas::screenSize() const {
    const App& app = engine().app();
    return {static_cast<float>(app.screenWidth()), static_cast<float>(app.screenHeight())};
}

}  // namespace tq
