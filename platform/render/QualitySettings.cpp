/*
 * Keeps the process-wide quality state in range, so current() can index its presets unchecked, and
 * registers its reset with RunStatics.
 */
#include "platform/render/QualitySettings.h"

#include <algorithm>
#include <cmath>

#include "platform/core/RunStatics.h"

namespace tq {

struct QualityReset {
    static void reset() {
        QualitySettings::level_ = QualitySettings::kDefaultLevel;
        QualitySettings::renderScale_ = 1.0f;
        QualitySettings::automaticScale_ = false;
        QualitySettings::smallMachine_ = false;
    }
};

namespace {
const bool kQualityReset = RunStatics::add(&QualityReset::reset);
}  // namespace

void QualitySettings::setQualityLevel(int index) {
    if (index < 0 || index >= static_cast<int>(kPresets.size())) return;
    level_ = index;
}

// On a small machine High keeps its 2048 map, while Low and Medium return 0 and draw no sun
// shadows.
int QualitySettings::shadowMapSize() {
    const QualityPreset& preset = current();
    return smallMachine_ && !preset.shadowMapOnSmallMachines ? 0 : preset.shadowMapSize;
}

void QualitySettings::setRenderScale(float scale) {
    // NaN would pass through the clamp; infinities are ignored too, not clamped.
    if (!std::isfinite(scale)) return;
    renderScale_ = std::clamp(scale, kMinRenderScale, 1.0f);
}

}  // namespace tq
