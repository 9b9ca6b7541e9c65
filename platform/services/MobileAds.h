#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/services/ServiceConfig.h"

namespace tq {

class Engine;
class MobileAds;
class ServiceScheduler;

// The simulated advertising SDK: ad formats, start-up, request configuration, app-state
// notifier and ad inspector. Every completion and event is raised on the game's main thread,
// through the main-thread queue, never inside the call that caused it.

struct AdError {
    int code = 0;
    std::string message;
    std::string domain = "trailquads.ads";
    // "Code: 3, Message: No fill., Domain: trailquads.ads"
    std::string text() const;
};

struct AdRequest {};

struct ResponseInfo {
    std::string responseId;
    std::string adUnitId;
    std::string adapterClassName;
    bool testAd = false;
    // One line of JSON describing the response.
    std::string description() const;
};

struct Reward {
    double amount = 0.0;
    std::string type;
};

// What an impression earned, in millionths of the currency unit.
struct AdValue {
    long long valueMicros = 0;
    std::string currencyCode;
};

enum class AdFormat { Interstitial, Rewarded, AppOpen, Banner };
const char* adFormatName(AdFormat format);

// An interstitial, rewarded or app-open ad: shown once, over everything, until closed.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;
    virtual ~FullScreenAd() = default;

    AdFormat format() const { return format_; }
    const std::string& adUnitId() const { return response_.adUnitId; }
    const ResponseInfo& responseInfo() const { return response_; }
    // Loaded, never shown and not destroyed.
    bool canShowAd() const { return !shown_ && !destroyed_; }
    bool shown() const { return shown_; }
    void destroy() { destroyed_ = true; }
    bool destroyed() const { return destroyed_; }

    std::function<void()> onAdFullScreenContentOpened;
    std::function<void()> onAdFullScreenContentClosed;
    std::function<void(const AdError&)> onAdFullScreenContentFailed;
    std::function<void()> onAdImpressionRecorded;
    std::function<void()> onAdClicked;
    std::function<void(const AdValue&)> onAdPaid;

protected:
    FullScreenAd(MobileAds& sdk, AdFormat format, ResponseInfo response);
    void showWithReward(std::function<void(const Reward&)> onReward);

private:
    friend class MobileAds;
    MobileAds* sdk_;
    std::weak_ptr<const void> sdkAlive_;
    AdFormat format_;
    ResponseInfo response_;
    bool shown_ = false;
    bool destroyed_ = false;
    std::function<void(const Reward&)> onReward_;
};

class InterstitialAd : public FullScreenAd {
public:
    InterstitialAd(MobileAds& sdk, ResponseInfo response) : FullScreenAd(sdk, AdFormat::Interstitial, std::move(response)) {}
    void show() { showWithReward(nullptr); }
};

class RewardedAd : public FullScreenAd {
public:
    RewardedAd(MobileAds& sdk, ResponseInfo response) : FullScreenAd(sdk, AdFormat::Rewarded, std::move(response)) {}
    // The reward is earned once the ad has been watched for the countdown; closing it earlier
    // earns nothing.
    void show(std::function<void(const Reward&)> onUserEarnedReward) { showWithReward(std::move(onUserEarnedReward)); }
};

class AppOpenAd : public FullScreenAd {
public:
    AppOpenAd(MobileAds& sdk, ResponseInfo response) : FullScreenAd(sdk, AdFormat::AppOpen, std::move(response)) {}
    void show() { showWithReward(nullptr); }
};

template <class Ad>
using AdLoadCompletion = std::function<void(std::shared_ptr<Ad> ad, std::optional<AdError> error)>;

// Banner sizes in screen pixels; a full-width size takes the screen's width.
struct AdSize {
    int width = 320;
    int height = 50;
    bool fullWidth = false;
    bool adaptive = false;

    static AdSize banner() { return {320, 50, false, false}; }
    static AdSize mediumRectangle() { return {300, 250, false, false}; }
    // The anchored adaptive banner for landscape screens, as wide as the screen.
    static AdSize landscapeAnchoredAdaptiveFullWidth() { return {0, 0, true, true}; }
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// Where a banner sits on the screen, in pixels with the origin at the lower left.
struct AdFrame {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const AdFrame&, const AdFrame&) = default;
};

// Made by MobileAds::createBannerView, which keeps track of it for the overlay.
class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    BannerView(MobileAds& sdk, std::string adUnitId, AdSize size, AdPosition position);
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    const std::string& adUnitId() const { return adUnitId_; }
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }
    void loadAd(const AdRequest& request);
    void show() { visible_ = true; }
    void hide() { visible_ = false; }
    void destroy();
    bool visible() const { return visible_ && !destroyed_; }
    bool hasAd() const { return response_.has_value(); }
    bool destroyed() const { return destroyed_; }
    // Absent until an ad has loaded.
    const ResponseInfo* responseInfo() const { return response_ ? &*response_ : nullptr; }
    AdFrame frameOn(int screenWidth, int screenHeight) const;

    std::function<void()> onBannerAdLoaded;
    std::function<void(const AdError&)> onBannerAdLoadFailed;

private:
    friend class MobileAds;
    MobileAds* sdk_;
    std::weak_ptr<const void> sdkAlive_;
    std::string adUnitId_;
    AdSize size_;
    AdPosition position_;
    bool visible_ = true;
    bool destroyed_ = false;
    std::uint64_t loadGeneration_ = 0;
    std::optional<ResponseInfo> response_;
};

enum class AdapterState { NotReady, Ready };
const char* adapterStateName(AdapterState state);

struct AdapterStatus {
    AdapterState initializationState = AdapterState::NotReady;
    std::string description;
};

struct InitializationStatus {
    std::map<std::string, AdapterStatus> adapterStatusMap;
};

struct RequestConfiguration {
    std::vector<std::string> testDeviceIds;
};

enum class AppState { Foreground, Background };
const char* appStateName(AppState state);

// Tells subscribers when the game goes to the background or comes back (window focus, or the
// harness). Handlers run on the main thread.
class AppStateEventNotifier {
public:
    explicit AppStateEventNotifier(ServiceScheduler& scheduler) : scheduler_(scheduler) {}
    int subscribe(std::function<void(AppState)> handler);
    void unsubscribe(int id);
    void raise(AppState state);

private:
    ServiceScheduler& scheduler_;
    std::map<int, std::function<void(AppState)>> handlers_;
    int nextId_ = 1;
};

// How the next load of one unit ends, set by a test (or a developer) over the configured
// fill rate.
struct ScriptedLoad {
    enum class Outcome { Fill, NoFill, Error, Empty };
    Outcome outcome = Outcome::Fill;
    AdError error;  // for Error
    std::optional<double> latencySeconds;
};

class MobileAds {
public:
    MobileAds(Engine& engine, ServiceScheduler& scheduler, AdNetworkConfig config, std::uint64_t seed);
    MobileAds(const MobileAds&) = delete;
    MobileAds& operator=(const MobileAds&) = delete;
    ~MobileAds();

    const AdNetworkConfig& config() const { return config_; }

    // Starts the SDK; the completion receives the adapters' states, or nothing when the start
    // failed or the user's consent does not allow ads. Once started, later calls complete at
    // once with the same status.
    void initialize(std::function<void(const InitializationStatus*)> onComplete);
    bool initialized() const { return initialized_; }
    // Whether the user's consent allows ad requests now (the consent service's answer). Until
    // it does, the SDK does not start, and loads wait (see `requestsAllowedChanged`).
    void setRequestsAllowed(std::function<bool()> allowed) { requestsAllowed_ = std::move(allowed); }
    // Sends the loads that waited for the start or for consent, once both are there.
    void requestsAllowedChanged();
    void setRequestConfiguration(RequestConfiguration configuration) { requestConfiguration_ = std::move(configuration); }
    const RequestConfiguration& requestConfiguration() const { return requestConfiguration_; }
    // Recorded for parity with mobile builds; a desktop game has no such pause.
    void setAppPauseOnBackground(bool pause) { appPauseOnBackground_ = pause; }
    void setRaiseAdEventsOnMainThread(bool onMainThread) { raiseAdEventsOnMainThread_ = onMainThread; }
    bool raiseAdEventsOnMainThread() const { return raiseAdEventsOnMainThread_; }

    // Loads made before the start, or while consent does not allow ads, wait and are sent once
    // both allow it; nothing is requested from the network before.
    void loadInterstitialAd(const std::string& adUnitId, const AdRequest& request, AdLoadCompletion<InterstitialAd> onLoaded);
    void loadRewardedAd(const std::string& adUnitId, const AdRequest& request, AdLoadCompletion<RewardedAd> onLoaded);
    void loadAppOpenAd(const std::string& adUnitId, const AdRequest& request, AdLoadCompletion<AppOpenAd> onLoaded);
    std::shared_ptr<BannerView> createBannerView(std::string adUnitId, AdSize size, AdPosition position);

    AppStateEventNotifier& appStateNotifier() { return appState_; }
    // The completion runs when the inspector is closed, or at once with the reason it cannot open.
    void openAdInspector(std::function<void(std::optional<AdError>)> onClosed);

    // What is on screen, for the window's overlays and for tests.
    FullScreenAd* shownAd() const { return shown_.get(); }
    double shownAdSeconds() const;
    // Seconds until the shown rewarded ad earns its reward; 0 when earned or not rewarded.
    double rewardCountdownSeconds() const;
    std::vector<std::shared_ptr<BannerView>> visibleBanners() const;
    bool adInspectorOpen() const { return static_cast<bool>(inspectorClosed_); }

    // The player's actions on what is shown, and test controls.
    bool closeShownAd();
    bool clickShownAd();
    void closeAdInspector();
    void scriptNextLoad(const std::string& adUnitId, ScriptedLoad load);
    void failNextShow(const std::string& adUnitId, AdError error);
    void failNextInitialization() { failNextInitialization_ = true; }
    // Offline is the game's reachability: the same switch the scripts read.
    bool offline() const;
    void setOffline(bool offline);
    // Headless runs: shown ads (and the inspector) close themselves after a while; a rewarded ad
    // stays at least until its reward is earned.
    void setAutomaticPolicy(std::optional<AutomaticPolicyConfig> policy) { automatic_ = std::move(policy); }
    // Loads sent to the network (not those still waiting).
    std::uint64_t loadsRequested() const { return loadsRequested_; }
    // The ad unit of every load asked for (full-screen and banner), in order.
    const std::vector<std::string>& loadRequestUnits() const { return loadRequestUnits_; }

private:
    friend class FullScreenAd;
    friend class BannerView;
    struct Outcome {
        bool fill = false;
        bool empty = false;
        AdError error;
        double latencySeconds = 0.0;
    };
    Outcome decideLoad(const std::string& adUnitId);
    ResponseInfo makeResponse(const std::string& adUnitId);
    template <class Ad>
    void load(const std::string& adUnitId, AdLoadCompletion<Ad> onLoaded);
    void show(FullScreenAd& ad, std::function<void(const Reward&)> onReward);
    void raise(std::function<void()> event) const;
    void earnReward(std::uint64_t showId);
    void loadBanner(BannerView& view);
    bool requestsAllowed() const { return !requestsAllowed_ || requestsAllowed_(); }
    // True when the load may go out now; otherwise `send` waits for the start and consent.
    bool sendNowOrWait(std::function<void()> send);

    Engine& engine_;
    ServiceScheduler& scheduler_;
    AdNetworkConfig config_;
    std::mt19937_64 random_;
    std::shared_ptr<const void> alive_ = std::make_shared<char>(0);
    AppStateEventNotifier appState_;
    RequestConfiguration requestConfiguration_;
    bool appPauseOnBackground_ = false;
    bool raiseAdEventsOnMainThread_ = false;
    bool initialized_ = false;
    bool initializing_ = false;
    bool failNextInitialization_ = false;
    std::vector<std::function<void(const InitializationStatus*)>> initializeWaiters_;
    std::function<bool()> requestsAllowed_;
    std::vector<std::function<void()>> waitingLoads_;
    std::map<std::string, std::deque<ScriptedLoad>, std::less<>> scriptedLoads_;
    std::map<std::string, std::deque<AdError>, std::less<>> scriptedShowFailures_;
    std::vector<std::weak_ptr<BannerView>> banners_;
    std::shared_ptr<FullScreenAd> shown_;
    std::uint64_t showId_ = 0;
    double shownAtSeconds_ = 0.0;
    bool rewardEarned_ = false;
    std::function<void(std::optional<AdError>)> inspectorClosed_;
    std::optional<AutomaticPolicyConfig> automatic_;
    std::uint64_t loadsRequested_ = 0;
    std::vector<std::string> loadRequestUnits_;
    std::uint64_t responses_ = 0;
};

}  // namespace tq
