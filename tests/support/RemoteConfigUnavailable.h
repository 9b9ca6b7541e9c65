#pragma once

#include "platform/backends/headless/Harness.h"
#include "platform/services/ServiceConfig.h"

namespace tq::testing {

// A run whose remote configuration never answers: the ad switches stay as a test sets them
// (all off at first), so no ad covers what the test looks at.
inline HarnessOptions remoteConfigUnavailable(bool offline = false) {
    HarnessOptions options;
    ServiceConfig config;
    config.remoteConfig.dependencyStatus = "UnavailableOther";
    options.services = config;
    options.offline = offline;
    return options;
}

}  // namespace tq::testing
