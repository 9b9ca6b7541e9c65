/*
 * Keeps a fill amount within [0, 1]; NaN and infinities become 0.
 */
#include "platform/ui/Controls.h"

#include <algorithm>
#include <cmath>

namespace tq {

void Image::setFillAmount(float amount) {
    fillAmount = std::isfinite(amount) ? std::clamp(amount, 0.0f, 1.0f) : 0.0f;
}

}  // namespace tq
