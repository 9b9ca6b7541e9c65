/*
 * Manages one banner view from creation to destruction for the controllers derived from it. LoadAd
 * creates the view, attaches the load handler, requests an ad and hides the view, so it stays out
 * of sight until ShowAd. DestroyAd drops the view, after which LoadAd can build a new one.
 */
#include "ads/BannerViewControllerBase.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace tq {

void BannerViewControllerBase::scheduleFirstLoad() {
    invoke("LoadAd", layout_.startDelaySeconds, &BannerViewControllerBase::LoadAd);
}

void BannerViewControllerBase::setLoadedStatus(bool active) {
    if (AdLoadedStatus) AdLoadedStatus->setActive(active);
}

void BannerViewControllerBase::CreateBannerView() {
    log().info("Creating banner view.");
    if (_bannerView) DestroyAd();
    _bannerView = engine().require<MobileAds>().createBannerView(_adUnitId, layout_.size, layout_.position);
    // Attached before LoadAd makes the request, so the load event finds its handler.
    ListenToAdEvents();
    log().info(layout_.createdMessage);
}

void BannerViewControllerBase::LoadAd() {
    // A view that exists already ends the call, so a scheduled load after an earlier one does not
    // replace the view.
    if (_bannerView) return;
    CreateBannerView();
    _bannerView->loadAd(AdRequest{});
    HideAd();
}

void BannerViewControllerBase::ListenToAdEvents() {
    Handle<BannerViewControllerBase> self(this);
    // The handler is stored in the view itself; capturing a shared_ptr here would make the view
    // keep itself alive.
    std::weak_ptr<BannerView> view = _bannerView;
    _bannerView->onBannerAdLoaded = [self, view] {
        auto loaded = view.lock();
        if (!self || !loaded) return;
        const ResponseInfo* response = loaded->responseInfo();
        self->log().info("Banner view loaded an ad with response : " +
                         (response != nullptr ? response->description() : std::string()));
        self->setLoadedStatus(true);
    };
}

void BannerViewControllerBase::ShowAd() {
    if (_bannerView) {
        log().info("Showing banner view.");
        _bannerView->show();
    } else {
        LoadAd();
    }
}

void BannerViewControllerBase::HideAd() {
    if (!_bannerView) return;
    log().info("Hiding banner view.");
    _bannerView->hide();
}

void BannerViewControllerBase::DestroyAd() {
    if (_bannerView) {
        log().info("Destroying banner view.");
        _bannerView->destroy();
        _bannerView.reset();
    }
    setLoadedStatus(false);
}

void BannerViewControllerBase::LogResponseInfo() {
    if (_bannerView && _bannerView->responseInfo() != nullptr) log().info(_bannerView->responseInfo()->description());
}

}  // namespace tq
