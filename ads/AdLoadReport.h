#pragma once

#include <memory>
#include <optional>

#include "platform/core/Log.h"
#include "platform/services/MobileAds.h"

namespace tq {

// The three messages a controller writes when one of its loads completes.
struct AdLoadMessages {
    const char* failed;      // followed by the error's text
    const char* unexpected;  // neither ad nor error
    const char* loaded;      // followed by the response description
};

// Writes how a load ended; true when it brought an ad.
template <class Ad>
bool reportAdLoad(Log& log, const AdLoadMessages& messages, const std::shared_ptr<Ad>& ad,
                  const std::optional<AdError>& error) {
    if (error) {
        log.error(messages.failed + error->text());
        return false;
    }
    if (!ad) {
        log.error(messages.unexpected);
        return false;
    }
    log.info(messages.loaded + ad->responseInfo().description());
    return true;
}

}  // namespace tq
