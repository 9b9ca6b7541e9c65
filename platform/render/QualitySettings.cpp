#include "platform/render/QualitySettings.h"

#include "platform/core/RunStatics.h"

namespace tq {

struct QualityReset {
    static void reset() {
        QualitySettings::level_ = QualitySettings::kDefaultLevel;
        ++QualitySettings::changes_;
    }
};

namespace {
const bool kQualityReset = RunStatics::add(&QualityReset::reset);
}  // namespace

void QualitySettings::setQualityLevel(int index) {
    if (index < 0 || index >= static_cast<int>(kPresets.size())) return;
    if (index != level_) ++changes_;
    level_ = index;
}

}  // namespace tq
