/*
 * Parses a render scale setting and steers the automatic scale by frame times, one ladder step at
 * a time.
 */
#include "platform/render/RenderScale.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace tq {

std::optional<RenderScaleChoice> parseRenderScale(std::string_view text) {
    if (text == "auto") return RenderScaleChoice{true, RenderScaleChoice::kMaxPercent};
    if (!text.empty() && text.back() == '%') text.remove_suffix(1);
    int percent = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), percent);
    // from_chars stops at the first non-digit, so "75.5" leaves `end` short of the text and is
    // refused, as is a lone "%", empty once stripped.
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    if (percent < RenderScaleChoice::kMinPercent || percent > RenderScaleChoice::kMaxPercent) return std::nullopt;
    return RenderScaleChoice{false, percent};
}

float RenderScaleGovernor::addFrame(double milliseconds) {
    recent_.push_back(milliseconds);
    if (recent_.size() < kWindowFrames) return scale();
    std::vector<double> sorted(recent_.begin(), recent_.end());
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
    const double median = sorted[sorted.size() / 2];
    recent_.pop_front();
    std::size_t next = step_;
    // Steps down above about 18.3 ms and up below about 11.7 ms; in between the scale holds.
    if (median > kBudgetMilliseconds * kStepDownShare && step_ + 1 < kSteps.size()) ++next;
    if (median < kBudgetMilliseconds * kStepUpShare && step_ > 0) --next;
    if (next != step_) {
        step_ = next;
        // These times were measured at the old scale, so the next step waits for 30 new frames.
        recent_.clear();
    }
    return scale();
}

}  // namespace tq
