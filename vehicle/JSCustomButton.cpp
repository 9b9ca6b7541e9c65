/*
 * Hands out a stored click by clearing its flag, so clicks between two queries merge into one.
 */
#include "vehicle/JSCustomButton.h"

namespace tq {

bool JSCustomButton::IsButtonClicked() {
    if (!isButtonClicked) return false;
    isButtonClicked = false;
    return true;
}

}  // namespace tq
