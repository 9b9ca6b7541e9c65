/*
 * Keeps a list of reset functions and runs them in the order they were added.
 */
#include "platform/core/RunStatics.h"

#include <vector>

namespace tq {

namespace {

std::vector<RunStatics::Reset>& resets() {
    // Built on first use, so static objects in other source files can register before main,
    // whatever their initialisation order.
    static std::vector<RunStatics::Reset> list;
    return list;
}

}  // namespace

bool RunStatics::add(Reset reset) {
    resets().push_back(reset);
    return true;
}

void RunStatics::resetAll() {
    for (Reset reset : resets()) reset();
}

}  // namespace tq
