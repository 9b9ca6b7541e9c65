#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/render/Texture.h"
#include "platform/ui/Widget.h"

namespace tq {

// A plain coloured rectangle (backgrounds, frames).
class Panel : public Widget {};

enum class TextAlign { Left, Centre, Right };

// A text label. Not a pointer target unless asked.
class Text : public Widget {
public:
    Text() { raycastTarget = false; }
    std::string text;
    float fontSize = 28.0f;  // reference pixels
    TextAlign align = TextAlign::Centre;
};

enum class FillMethod { Horizontal, Vertical, Radial360 };

// A picture or a coloured rectangle, drawn in part by `fillAmount` (a meter, a countdown ring).
class Image : public Widget {
public:
    TextureRef texture;  // optional; none draws the colour alone
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1.0f;  // [0, 1]
    // The part of the texture shown: the lower left corner (u, v) and the width and height, in
    // texture units. A map shows the part around a point this way.
    glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};
    // Horizontal and Vertical fill from the left or bottom; Radial360 clockwise from the top.
    void setFillAmount(float amount);
};

// Listeners of a control's event, called in the order they were added.
template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;
    void addListener(Listener listener) { listeners_.push_back(std::move(listener)); }
    void invoke(Args... args) const {
        // A listener may add listeners; call the ones there were when the event fired.
        const auto listeners = listeners_;
        for (const Listener& l : listeners) l(args...);
    }

private:
    std::vector<Listener> listeners_;
};

}  // namespace tq
