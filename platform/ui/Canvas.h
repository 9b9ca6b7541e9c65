#pragma once

#include <glm/vec2.hpp>

#include "platform/core/RegisteredComponent.h"
#include "platform/ui/Widget.h"

namespace tq {

// The root of a UI layout, covering the screen. Its widgets are laid out for a reference
// resolution and scaled to the screen, matching the width (0), the height (1) or a blend. A
// disabled canvas is not drawn and takes no pointer. Higher `sortOrder` draws on top.
class Canvas : public RegisteredComponent<Canvas> {
public:
    glm::vec2 referenceResolution{1280.0f, 720.0f};
    float matchWidthOrHeight = 0.5f;
    int sortOrder = 0;
    // Places its anchored controls clear of the covered screen areas (the shown banners); only
    // the overlay that draws the covers leaves this off. Controls stretched along an axis still
    // span the whole screen that way, so backdrops stay full.
    bool keepClearOfCovers = true;

    // Screen pixels per reference pixel for a screen of `screenSize` pixels.
    float scaleFactor(glm::vec2 screenSize) const;
    glm::vec2 screenSize() const;
    // The part of the screen its anchored controls are placed in: the screen, or its largest
    // part clear of the covered areas.
    UiRect safeArea() const;
    // The safe area with every side that lies on the screen's edge pushed out without end: a
    // control's safe part is what of it lies inside, so a list scrolled past the screen's edge
    // keeps its full length and only a cover's side cuts into it.
    UiRect clearBounds() const;
    // Screen pixels per reference pixel as laid out now: the screen's scale, shrunk by as much as
    // the safe area is smaller on its tighter axis, so what fits the screen fits the safe area.
    float layoutScale() const;
};

}  // namespace tq
