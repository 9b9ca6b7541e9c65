#include "frontend/RenderScaleScript.h"

#include <array>
#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/render/QualitySettings.h"
#include "progress/ProgressKeys.h"
#include "progress/ProgressStore.h"

namespace tq {

namespace {

// What the button steps through, as stored: automatic first, then the fixed percents.
constexpr std::array<int, 5> kChoices{ProgressKeys::kRenderScaleAutomatic, 100, 85, 70, 50};

int currentChoice() {
    if (QualitySettings::automaticRenderScale()) return ProgressKeys::kRenderScaleAutomatic;
    return static_cast<int>(std::lround(QualitySettings::renderScale() * 100.0f));
}

}  // namespace

void RenderScaleScript::onCreate() { show(); }

void RenderScaleScript::NextScale() {
    const int now = currentChoice();
    std::size_t next = 0;
    for (std::size_t i = 0; i < kChoices.size(); ++i) {
        if (kChoices[i] == now) next = (i + 1) % kChoices.size();
    }
    // A scale between the steps (from the command line) goes on from the top.
    const int choice = kChoices[next];
    const bool automatic = choice == ProgressKeys::kRenderScaleAutomatic;
    QualitySettings::setAutomaticRenderScale(automatic);
    QualitySettings::setRenderScale(automatic ? 1.0f : static_cast<float>(choice) / 100.0f);
    engine().require<ProgressStore>().setInt(ProgressKeys::RenderScale, choice);
    show();
}

void RenderScaleScript::show() {
    if (!ScaleLabel) return;
    const int choice = currentChoice();
    ScaleLabel->text = choice == ProgressKeys::kRenderScaleAutomatic ? "SCALE AUTO" : "SCALE " + std::to_string(choice) + "%";
}

}  // namespace tq
