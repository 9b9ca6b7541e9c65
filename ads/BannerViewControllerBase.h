#pragma once

#include <memory>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"
#include "platform/services/MobileAds.h"

namespace tq {

// What the banner and the medium-rectangle controllers share: one view, created hidden by its
// first load and shown or hidden on request. Each controller gives its delay, size, position
// and created message, and publishes its own `instance`.
class BannerViewControllerBase : public Behaviour {
public:
    Handle<SceneObject> AdLoadedStatus;
    std::string _adUnitId;
    std::shared_ptr<BannerView> _bannerView;

    void CreateBannerView();
    void LoadAd();
    void ShowAd();
    void HideAd();
    void DestroyAd();
    void ListenToAdEvents();
    void LogResponseInfo();

protected:
    struct Layout {
        double startDelaySeconds;
        AdSize size;
        AdPosition position;
        const char* createdMessage;
    };
    explicit BannerViewControllerBase(Layout layout) : layout_(layout) {}
    // Schedules the first load; the derived controller then publishes itself.
    void scheduleFirstLoad();

private:
    void setLoadedStatus(bool active);
    Layout layout_;
};

}  // namespace tq
