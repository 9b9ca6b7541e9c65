#pragma once

#include <array>
#include <deque>
#include <optional>
#include <string_view>

namespace tq {

// A render scale as the player or the command line names it: "auto" or a whole percent.
struct RenderScaleChoice {
    static constexpr int kMinPercent = 50;
    static constexpr int kMaxPercent = 100;
    bool automatic = false;
    int percent = kMaxPercent;
};

// "auto", or a whole number from 50 to 100 (an optional trailing "%"); nothing for anything else.
std::optional<RenderScaleChoice> parseRenderScale(std::string_view text);

// Moves the render scale down and up a ladder of steps to hold a frame budget. It judges the
// median of the last frames, so single slow frames do not move it, starts afresh after each
// step, and steps up only well under the budget, so it does not swing between two steps.
class RenderScaleGovernor {
public:
    static constexpr std::array<float, 4> kSteps{1.0f, 0.85f, 0.7f, 0.5f};
    static constexpr std::size_t kWindowFrames = 30;
    static constexpr double kBudgetMilliseconds = 1000.0 / 60.0;
    // Frames paced by the display come at the budget give or take a little: only a median
    // plainly over it (half the frames missing the display) is too slow.
    static constexpr double kStepDownShare = 1.1;
    // A step up adds about (1/0.85)^2 of fill; below this share of the budget it still fits.
    static constexpr double kStepUpShare = 0.7;

    // Counts one frame's time; returns the scale to draw the next frame at.
    float addFrame(double milliseconds);
    float scale() const { return kSteps[step_]; }

private:
    std::size_t step_ = 0;
    std::deque<double> recent_;
};

}  // namespace tq
