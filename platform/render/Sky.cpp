/*
 * Ramps fog linearly from 0 to 1, or switches it at startMeters when the range is empty.
 */
#include "platform/render/Sky.h"

#include <algorithm>

namespace tq {

float Fog::amountAt(float distance) const {
    if (endMeters <= startMeters) return distance >= startMeters ? 1.0f : 0.0f;
    return std::clamp((distance - startMeters) / (endMeters - startMeters), 0.0f, 1.0f);
}

}  // namespace tq
