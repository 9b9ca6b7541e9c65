#include "level/endScreen.h"

#include "platform/core/RunStatics.h"

namespace tq {

bool endScreen::EndingBool = false;

namespace {
const bool kEndingBoolReset = RunStatics::add([] { endScreen::EndingBool = false; });
}  // namespace

}  // namespace tq
