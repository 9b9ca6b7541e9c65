/*
 * Simulates an ad SDK: start-up, loads, full-screen shows, banners and the inspector, with results
 * chosen by scripts, the connection and a seeded random draw. A load waits in waitingLoads_ until
 * the SDK is initialized and requests are allowed, then decideLoad() fixes its outcome and the
 * scheduler delivers it after the latency. show() puts one full-screen ad in shown_, which the
 * reward, click and close calls then act on. Ad and banner events hold weak pointers and do
 * nothing once the object is gone or destroyed.
 */
#include "platform/services/MobileAds.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/app/App.h"
#include "platform/core/Engine.h"
#include "platform/services/ServiceScheduler.h"

namespace tq {

namespace {

const AdError kNotStarted{0, "The Mobile Ads SDK has not been started."};
const AdError kAlreadyShown{19, "The ad has already been shown."};
const AdError kDestroyedAd{1, "The ad has been destroyed."};
const AdError kAnotherAdShowing{18, "Another full-screen ad is already showing."};

}  // namespace

std::string AdError::text() const {
    return "Code: " + std::to_string(code) + ", Message: " + message + ", Domain: " + domain;
}

// The default nlohmann object sorts its keys, so the text begins with AdUnitId, not with the first
// entry written here.
std::string ResponseInfo::description() const {
    nlohmann::json j = {{"ResponseId", responseId},
                        {"AdUnitId", adUnitId},
                        {"MediationAdapterClassName", adapterClassName},
                        {"TestAd", testAd}};
    return j.dump();
}

const char* adFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial: return "Interstitial";
        case AdFormat::Rewarded: return "Rewarded";
        case AdFormat::AppOpen: return "AppOpen";
        case AdFormat::Banner: return "Banner";
    }
    return "Unknown";
}

const char* adapterStateName(AdapterState state) {
    return state == AdapterState::Ready ? "Ready" : "NotReady";
}

const char* appStateName(AppState state) { return state == AppState::Foreground ? "Foreground" : "Background"; }

// --- full-screen ads ---

FullScreenAd::FullScreenAd(MobileAds& sdk, AdFormat format, ResponseInfo response)
    : sdk_(&sdk), sdkAlive_(sdk.alive_), format_(format), response_(std::move(response)) {}

void FullScreenAd::showWithReward(std::function<void(const Reward&)> onReward) {
    // sdk_ is a plain pointer, so sdkAlive_ must be tested before it is used. Once the SDK is
    // gone, showing does nothing and reports nothing.
    if (sdkAlive_.expired()) return;
    sdk_->show(*this, std::move(onReward));
}

// --- banners ---

BannerView::BannerView(MobileAds& sdk, std::string adUnitId, AdSize size, AdPosition position)
    : sdk_(&sdk), sdkAlive_(sdk.alive_), adUnitId_(std::move(adUnitId)), size_(size), position_(position) {}

void BannerView::loadAd(const AdRequest& /*request*/) {
    if (destroyed_ || sdkAlive_.expired()) return;
    sdk_->loadBanner(*this);
}

void BannerView::destroy() {
    destroyed_ = true;
    ++loadGeneration_;  // a load under way no longer reports
}

// Places the banner with y counted from the bottom edge: a 320 by 50 banner at TopRight on a 1280
// by 720 screen gets left 960 and bottom 670. An adaptive banner there is 720 / 6 = 120, cut to 90
// pixels high; on a 480 pixel high screen it is 80.
AdFrame BannerView::frameOn(int screenWidth, int screenHeight) const {
    int width = size_.width;
    int height = size_.height;
    if (size_.fullWidth) width = screenWidth;
    // Anchored adaptive banners take about a sixth of a landscape screen, within the usual
    // 50 to 90 pixels.
    if (size_.adaptive) height = std::clamp(screenHeight / 6, 50, 90);
    // A banner larger than the screen is cut to fit, which keeps the offsets below from going
    // negative.
    width = std::min(width, screenWidth);
    height = std::min(height, screenHeight);
    const int left = 0;
    const int centreX = (screenWidth - width) / 2;
    const int right = screenWidth - width;
    const int top = screenHeight - height;
    const int bottom = 0;
    const int centreY = (screenHeight - height) / 2;
    switch (position_) {
        case AdPosition::Top: return {centreX, top, width, height};
        case AdPosition::Bottom: return {centreX, bottom, width, height};
        case AdPosition::TopLeft: return {left, top, width, height};
        case AdPosition::TopRight: return {right, top, width, height};
        case AdPosition::BottomLeft: return {left, bottom, width, height};
        case AdPosition::BottomRight: return {right, bottom, width, height};
        case AdPosition::Center: return {centreX, centreY, width, height};
    }
    return {};
}

// --- app state ---

int AppStateEventNotifier::subscribe(std::function<void(AppState)> handler) {
    // Ids count upwards and are not handed out again, so a late unsubscribe() cannot remove
    // someone else's handler.
    handlers_[nextId_] = std::move(handler);
    return nextId_++;
}

void AppStateEventNotifier::unsubscribe(int id) { handlers_.erase(id); }

void AppStateEventNotifier::raise(AppState state) {
    scheduler_.after(0.0, [this, state] {
        // The ids are copied first because handlers may change handlers_ during delivery. One
        // added meanwhile is not called for this state.
        std::vector<int> ids;
        for (const auto& [id, handler] : handlers_) ids.push_back(id);
        for (int id : ids) {
            // A handler may unsubscribe others (or itself) while the state is delivered.
            auto it = handlers_.find(id);
            if (it != handlers_.end() && it->second) {
                // A copy is called, since a handler that unsubscribes itself would otherwise
                // destroy the function while it is running.
                auto handler = it->second;
                handler(state);
            }
        }
    });
}

// --- the SDK ---

MobileAds::MobileAds(Engine& engine, ServiceScheduler& scheduler, AdNetworkConfig config, std::uint64_t seed)
    : engine_(engine), scheduler_(scheduler), config_(std::move(config)), random_(seed), appState_(scheduler) {}

MobileAds::~MobileAds() = default;

void MobileAds::raise(std::function<void()> event) const { scheduler_.after(0.0, std::move(event)); }

void MobileAds::initialize(std::function<void(const InitializationStatus*)> onComplete) {
    // Refused outright, not queued: the caller gets nullptr and has to call again once requests
    // are allowed. After a successful start this test no longer applies.
    if (!initialized_ && !requestsAllowed()) {
        raise([onComplete] {
            if (onComplete) onComplete(nullptr);
        });
        return;
    }
    if (initialized_) {
        // The status is built inside the event, and the callback gets a pointer to that local,
        // valid during the call only.
        raise([this, onComplete] {
            InitializationStatus status;
            for (const auto& [name, state] : config_.adapters)
                status.adapterStatusMap[name] = {state == "Ready" ? AdapterState::Ready : AdapterState::NotReady, "Simulated adapter."};
            if (onComplete) onComplete(&status);
        });
        return;
    }
    // Queued before the check below, so callers that arrive during a start share its one result.
    initializeWaiters_.push_back(std::move(onComplete));
    if (initializing_) return;
    initializing_ = true;
    // Taken by the call that begins the start; calls that merely join it leave the flag for a
    // later one.
    const bool fail = std::exchange(failNextInitialization_, false);
    scheduler_.after(config_.initializeLatencySeconds, [this, fail] {
        initializing_ = false;
        // After a failure both flags are false, so the next initialize() starts afresh.
        initialized_ = !fail;
        InitializationStatus status;
        for (const auto& [name, state] : config_.adapters)
            status.adapterStatusMap[name] = {state == "Ready" ? AdapterState::Ready : AdapterState::NotReady, "Simulated adapter."};
        // The list is emptied first, so a waiter that calls initialize() again joins a new list
        // instead of changing the one being walked.
        auto waiters = std::exchange(initializeWaiters_, {});
        for (auto& waiter : waiters) {
            if (waiter) waiter(fail ? nullptr : &status);
        }
        // Sends the loads that piled up during the start, after the waiters have been told. After
        // a failed start it returns at once and they stay queued.
        requestsAllowedChanged();
    });
}

// True means the caller carries on with the load itself; false means send was stored and the
// caller must stop, or the load would go out twice.
bool MobileAds::sendNowOrWait(std::function<void()> send) {
    if (initialized_ && requestsAllowed()) return true;
    waitingLoads_.push_back(std::move(send));
    return false;
}

void MobileAds::requestsAllowedChanged() {
    // Both conditions must hold, so this can be called when either one changes.
    if (!initialized_ || !requestsAllowed()) return;
    // In the order they were made; a load sent here that has to wait again queues anew.
    auto waiting = std::exchange(waitingLoads_, {});
    for (auto& send : waiting) send();
}

bool MobileAds::offline() const { return engine_.app().reachability() == Reachability::NotReachable; }

void MobileAds::setOffline(bool offline) {
    engine_.app().setReachability(offline ? Reachability::NotReachable : Reachability::ViaLocalArea);
}

// Settles the result at the moment of sending; the caller delivers it later. A scripted load comes
// first, even when offline, then the connection, then the random draw. Loads still waiting for
// consent or start-up are not counted until they are sent.
MobileAds::Outcome MobileAds::decideLoad(const std::string& adUnitId) {
    ++loadsRequested_;
    loadRequestUnits_.push_back(adUnitId);
    Outcome outcome;
    outcome.latencySeconds = config_.loadLatencySeconds;
    auto scripted = scriptedLoads_.find(adUnitId);
    if (scripted != scriptedLoads_.end() && !scripted->second.empty()) {
        // Copied because pop_front() destroys the entry.
        ScriptedLoad load = scripted->second.front();
        scripted->second.pop_front();
        if (load.latencySeconds) outcome.latencySeconds = *load.latencySeconds;
        switch (load.outcome) {
            case ScriptedLoad::Outcome::Fill: outcome.fill = true; break;
            case ScriptedLoad::Outcome::NoFill: outcome.error = {config_.noFillError.code, config_.noFillError.message}; break;
            case ScriptedLoad::Outcome::Error: outcome.error = load.error; break;
            case ScriptedLoad::Outcome::Empty: outcome.empty = true; break;
        }
        return outcome;
    }
    if (offline()) {
        outcome.error = {config_.networkError.code, config_.networkError.message};
        return outcome;
    }
    // A rate set for the ad unit replaces the general one, even when it is zero.
    auto rate = config_.unitFillRates.find(adUnitId);
    const double fillRate = rate != config_.unitFillRates.end() ? rate->second : config_.fillRate;
    // The draw lies from 0 up to 1, so a rate of 0 gives no fill and 0.25 fills about one load in
    // four. Scripted and offline loads return earlier and so do not advance the seeded sequence.
    const double draw = std::uniform_real_distribution<double>(0.0, 1.0)(random_);
    if (draw < fillRate) outcome.fill = true;
    else outcome.error = {config_.noFillError.code, config_.noFillError.message};
    return outcome;
}

ResponseInfo MobileAds::makeResponse(const std::string& adUnitId) {
    ResponseInfo info;
    // Numbered per response made, not per request: if the first load fails and the second fills,
    // the second gets "sim-1".
    info.responseId = "sim-" + std::to_string(++responses_);
    info.adUnitId = adUnitId;
    info.adapterClassName = config_.adapters.empty() ? std::string("trailquads.SimulatedAdNetwork") : config_.adapters.begin()->first;
    const auto& ids = requestConfiguration_.testDeviceIds;
    info.testAd = std::find(ids.begin(), ids.end(), config_.deviceId) != ids.end();
    return info;
}

// Shared by the three full-screen formats. A load that has to wait stores a call to this same
// function, so the conditions are tested again when it is sent.
template <class Ad>
void MobileAds::load(const std::string& adUnitId, AdLoadCompletion<Ad> onLoaded) {
    if (!sendNowOrWait([this, adUnitId, onLoaded] { load<Ad>(adUnitId, onLoaded); })) return;
    Outcome outcome = decideLoad(adUnitId);
    std::string unit = adUnitId;
    scheduler_.after(outcome.latencySeconds, [this, outcome, unit, onLoaded = std::move(onLoaded)] {
        // Without a callback no ad is created and no response number is used, though the request
        // has been counted.
        if (!onLoaded) return;
        // The ad must be owned by a shared_ptr, because show() takes weak and shared pointers from
        // it. An empty outcome passes neither an ad nor an error.
        if (outcome.fill) onLoaded(std::make_shared<Ad>(*this, makeResponse(unit)), std::nullopt);
        else if (outcome.empty) onLoaded(nullptr, std::nullopt);
        else onLoaded(nullptr, outcome.error);
    });
}

void MobileAds::loadInterstitialAd(const std::string& adUnitId, const AdRequest&, AdLoadCompletion<InterstitialAd> onLoaded) {
    load<InterstitialAd>(adUnitId, std::move(onLoaded));
}

void MobileAds::loadRewardedAd(const std::string& adUnitId, const AdRequest&, AdLoadCompletion<RewardedAd> onLoaded) {
    load<RewardedAd>(adUnitId, std::move(onLoaded));
}

void MobileAds::loadAppOpenAd(const std::string& adUnitId, const AdRequest&, AdLoadCompletion<AppOpenAd> onLoaded) {
    load<AppOpenAd>(adUnitId, std::move(onLoaded));
}

std::shared_ptr<BannerView> MobileAds::createBannerView(std::string adUnitId, AdSize size, AdPosition position) {
    auto view = std::make_shared<BannerView>(*this, std::move(adUnitId), size, position);
    // The caller owns the banner and the list just watches it, so entries for banners that are
    // gone are dropped here.
    std::erase_if(banners_, [](const std::weak_ptr<BannerView>& w) { return w.expired(); });
    banners_.push_back(view);
    return view;
}

void MobileAds::loadBanner(BannerView& view) {
    // A queued load must not keep the banner alive, so it is looked up again when its turn comes.
    std::weak_ptr<BannerView> waiting = view.weak_from_this();
    const bool now = sendNowOrWait([this, waiting] {
        auto view = waiting.lock();
        if (view && !view->destroyed_) loadBanner(*view);
    });
    if (!now) return;
    Outcome outcome = decideLoad(view.adUnitId());
    // A newer load or destroy() raises the number, so an older load still under way finds a
    // mismatch and reports nothing.
    const std::uint64_t generation = ++view.loadGeneration_;
    std::weak_ptr<BannerView> weak = view.weak_from_this();
    scheduler_.after(outcome.latencySeconds, [this, outcome, generation, weak] {
        auto view = weak.lock();
        if (!view || view->destroyed_ || view->loadGeneration_ != generation) return;
        // A failed load does not touch response_, so what an earlier load put there stays.
        if (outcome.fill) {
            view->response_ = makeResponse(view->adUnitId());
            if (view->onBannerAdLoaded) view->onBannerAdLoaded();
        } else {
            // Banner callbacks have no form for "neither ad nor error", so an empty outcome is
            // reported as a failure.
            AdError error = outcome.empty ? AdError{0, "Internal error."} : outcome.error;
            if (view->onBannerAdLoadFailed) view->onBannerAdLoadFailed(error);
        }
    });
}

std::vector<std::shared_ptr<BannerView>> MobileAds::visibleBanners() const {
    std::vector<std::shared_ptr<BannerView>> visible;
    for (const auto& w : banners_) {
        auto view = w.lock();
        // The returned shared pointers keep these banners alive while the caller uses the list.
        if (view && view->visible() && view->hasAd()) visible.push_back(view);
    }
    return visible;
}

void MobileAds::failNextShow(const std::string& adUnitId, AdError error) {
    scriptedShowFailures_[adUnitId].push_back(std::move(error));
}

void MobileAds::scriptNextLoad(const std::string& adUnitId, ScriptedLoad load) {
    scriptedLoads_[adUnitId].push_back(std::move(load));
}

// The checks run from the ad's own state to the screen to the script, and the first that applies
// wins. A scripted failure is therefore used up only by a show that would otherwise have worked.
void MobileAds::show(FullScreenAd& ad, std::function<void(const Reward&)> onReward) {
    std::optional<AdError> failure;
    auto scripted = scriptedShowFailures_.find(ad.adUnitId());
    if (ad.destroyed_) failure = kDestroyedAd;
    else if (ad.shown_) failure = kAlreadyShown;
    else if (shown_) failure = kAnotherAdShowing;
    else if (scripted != scriptedShowFailures_.end() && !scripted->second.empty()) {
        failure = scripted->second.front();
        scripted->second.pop_front();
    }
    std::weak_ptr<FullScreenAd> weak = ad.weak_from_this();
    // Nothing has been marked as shown yet, so after a scripted failure, or when another ad was in
    // the way, the same ad can be tried again.
    if (failure) {
        raise([weak, error = *failure] {
            auto a = weak.lock();
            if (a && !a->destroyed_ && a->onAdFullScreenContentFailed) a->onAdFullScreenContentFailed(error);
        });
        return;
    }
    ad.shown_ = true;
    ad.onReward_ = std::move(onReward);
    // Holds the ad while it is on screen, even if the game drops its own pointer.
    shown_ = ad.shared_from_this();
    // Lets the timers below recognise their own show: one left over from an ad that was closed
    // early finds another id and does nothing.
    const std::uint64_t showId = ++showId_;
    shownAtSeconds_ = scheduler_.nowSeconds();
    rewardEarned_ = false;
    raise([weak] {
        auto a = weak.lock();
        if (!a || a->destroyed_) return;
        if (a->onAdFullScreenContentOpened) a->onAdFullScreenContentOpened();
        if (a->onAdImpressionRecorded) a->onAdImpressionRecorded();
        if (a->onAdPaid) a->onAdPaid({1500, "USD"});
    });
    if (ad.format_ == AdFormat::Rewarded) {
        scheduler_.after(config_.rewardCountdownSeconds, [this, showId] { earnReward(showId); });
    }
    if (automatic_) {
        double closeAfter = automatic_->closeAdAfterSeconds;
        // An automatic close must not be timed ahead of the reward: closing after 1 second with a
        // countdown of 5 becomes 5.
        if (ad.format_ == AdFormat::Rewarded) closeAfter = std::max(closeAfter, config_.rewardCountdownSeconds);
        scheduler_.after(closeAfter, [this, showId] {
            if (shown_ && showId_ == showId) closeShownAd();
        });
    }
}

void MobileAds::earnReward(std::uint64_t showId) {
    // Closing the ad before the countdown ends loses the reward, and rewardEarned_ stops a second
    // one for the same show.
    if (!shown_ || showId_ != showId || rewardEarned_) return;
    rewardEarned_ = true;
    if (shown_->onReward_) shown_->onReward_({config_.rewardAmount, config_.rewardType});
}

double MobileAds::shownAdSeconds() const { return shown_ ? scheduler_.nowSeconds() - shownAtSeconds_ : 0.0; }

double MobileAds::rewardCountdownSeconds() const {
    if (!shown_ || shown_->format_ != AdFormat::Rewarded || rewardEarned_) return 0.0;
    // With a countdown of 5 seconds and 2 seconds on screen this gives 3; a timer that runs late
    // gives 0, not a negative number.
    return std::max(0.0, config_.rewardCountdownSeconds - shownAdSeconds());
}

bool MobileAds::closeShownAd() {
    if (!shown_) return false;
    // Does not keep the ad alive: if shown_ was the last owner, the ad ends with the reset and no
    // closed event arrives.
    std::weak_ptr<FullScreenAd> weak = shown_;
    // The screen is free before the event is queued, so a closed handler can show the next ad.
    shown_.reset();
    raise([weak] {
        auto a = weak.lock();
        if (a && !a->destroyed_ && a->onAdFullScreenContentClosed) a->onAdFullScreenContentClosed();
    });
    return true;
}

bool MobileAds::clickShownAd() {
    if (!shown_) return false;
    std::weak_ptr<FullScreenAd> weak = shown_;
    // A click is reported but leaves the ad on screen and the countdown running.
    raise([weak] {
        auto a = weak.lock();
        if (a && !a->destroyed_ && a->onAdClicked) a->onAdClicked();
    });
    return true;
}

void MobileAds::openAdInspector(std::function<void(std::optional<AdError>)> onClosed) {
    if (!initialized_ || inspectorClosed_) {
        const AdError error = !initialized_ ? kNotStarted : AdError{1, "The ad inspector is already open."};
        raise([onClosed, error] {
            if (onClosed) onClosed(error);
        });
        return;
    }
    // A non-empty inspectorClosed_ also marks the inspector as open, so a missing callback is
    // replaced by one that does nothing.
    inspectorClosed_ = onClosed ? std::move(onClosed) : [](std::optional<AdError>) {};
    if (automatic_) scheduler_.after(automatic_->closeAdAfterSeconds, [this] { closeAdInspector(); });
}

void MobileAds::closeAdInspector() {
    if (!inspectorClosed_) return;
    // Emptied before the event is queued, so the callback can open the inspector again and a
    // second close has no effect.
    auto closed = std::exchange(inspectorClosed_, nullptr);
    raise([closed] { closed(std::nullopt); });
}

}  // namespace tq
