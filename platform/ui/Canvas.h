#pragma once

#include <glm/vec2.hpp>

#include "platform/core/RegisteredComponent.h"

namespace tq {

// The root of a UI layout, covering the screen. Its widgets are laid out for a reference
// resolution and scaled to the screen, matching the width (0), the height (1) or a blend. A
// disabled canvas is not drawn and takes no pointer. Higher `sortOrder` draws on top.
class Canvas : public RegisteredComponent<Canvas> {
public:
    glm::vec2 referenceResolution{1280.0f, 720.0f};
    float matchWidthOrHeight = 0.5f;
    int sortOrder = 0;

    // Screen pixels per reference pixel for a screen of `screenSize` pixels.
    float scaleFactor(glm::vec2 screenSize) const;
    glm::vec2 screenSize() const;
};

}  // namespace tq
