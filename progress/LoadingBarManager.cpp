/*
 * Advances a bar by elapsed time in a routine started on enable, updating an image and a label
 * where they are set.
 */
#include "progress/LoadingBarManager.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace tq {

void LoadingBarManager::onEnable() {
    // Reset before the routine starts, since a bar left full would end it at once.
    currentValue = 0.0f;
    startRoutine(AnimateLoadingBar());
}

void LoadingBarManager::setFill() {
    if (fillImage) fillImage->setFillAmount(maxValue > 0.0f ? currentValue / maxValue : 1.0f);
}

void LoadingBarManager::SetProgress(float progress) {
    currentValue = std::clamp(progress, 0.0f, maxValue);
    setFill();
}

Routine LoadingBarManager::AnimateLoadingBar() {
    while (true) {
        if (!(currentValue < maxValue)) {
            log().info("Loading complete!");
            co_return;
        }
        currentValue += fillSpeed * time().deltaSeconds;
        setFill();
        co_await nextFrame();
        // The label follows the image's own fill when there is one; the cast below truncates, so
        // 0.499 shows 49%.
        const float fill = fillImage ? fillImage->fillAmount : std::clamp(currentValue / maxValue, 0.0f, 1.0f);
        if (Percentage) Percentage->text = std::to_string(static_cast<int>(fill * 100.0f)) + "%";
    }
}

}  // namespace tq
