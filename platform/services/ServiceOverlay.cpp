/*
 * Draws the simulated services' ads, dialogs and banners and passes the player's presses back to
 * them. onCreate builds the full-screen layers once, hidden or shown later through their shade
 * objects, while banner panels are added as they are needed. From then on refresh copies the
 * services' state into the controls every frame; the overlay keeps no state of its own about what
 * should be visible. Button listeners call the service and then refresh at once, so the screen
 * follows the press without waiting for the next frame.
 */
#include "platform/services/ServiceOverlay.h"

#include <cmath>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/services/Services.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/SafeArea.h"

namespace tq {

namespace {

const glm::vec4 kShade{0.0f, 0.0f, 0.0f, 0.85f};
const glm::vec4 kCard{0.95f, 0.95f, 0.92f, 1.0f};
const glm::vec4 kBanner{0.93f, 0.93f, 0.88f, 1.0f};
const glm::vec4 kInk{0.1f, 0.1f, 0.1f, 1.0f};

}  // namespace

// Returns the component so that a caller can either set a fixed text straight away or keep a
// handle and change it on refresh.
Text& ServiceOverlay::label(SceneObject& parent, const char* name, float fontSize) {
    Text& text = engine().createObject(name, &parent).addComponent<Text>();
    text.stretch(12.0f);
    text.fontSize = fontSize;
    text.colour = kInk;
    return text;
}

// Passing the same anchor twice pins the button to one point of the parent, so it keeps its 220 by
// 64 size. The caption is a child object named after the button plus "Label"; onCreate finds the
// close button's caption by that name.
Button& ServiceOverlay::button(SceneObject& parent, const char* name, const char* text, glm::vec2 anchor,
                               glm::vec2 position) {
    SceneObject& object = engine().createObject(name, &parent);
    Button& b = object.addComponent<Button>();
    b.place(anchor, anchor, position, {220.0f, 64.0f});
    b.colour = {0.25f, 0.45f, 0.85f, 1.0f};
    Text& caption = engine().createObject(std::string(name) + "Label", &object).addComponent<Text>();
    caption.stretch();
    caption.text = text;
    caption.fontSize = 26.0f;
    return b;
}

// The card is a child of the shade, so switching the shade on or off takes the card with it.
// Callers keep only the shade for that purpose and add their buttons to it after the card, which
// places them as siblings above the card.
ServiceOverlay::Layer ServiceOverlay::layer(const char* name, const char* cardName, glm::vec2 cardPosition,
                                            glm::vec2 cardSize) {
    // The shade covers the screen and is a pointer target, so presses anywhere stop here.
    SceneObject& shade = engine().createObject(name, &object());
    Panel& dim = shade.addComponent<Panel>();
    dim.stretch();
    dim.colour = kShade;
    SceneObject& card = engine().createObject(cardName, &shade);
    card.addComponent<Panel>().place({0.5f, 0.5f}, {0.5f, 0.5f}, cardPosition, cardSize).colour = kCard;
    return {shade, card};
}

// Creation order is drawing order: banners, then the ad, the consent dialog and the review dialog,
// each over the ones before. The closing refresh brings the new layers in line with the services
// before the first frame.
void ServiceOverlay::onCreate() {
    SceneObject& root = object();
    Canvas& canvas = root.addComponent<Canvas>();
    canvas.sortOrder = kSortOrder;
    // It draws the covers, at their own places.
    canvas.keepClearOfCovers = false;
    canvas_ = canvas;
    // Banners are drawn first, so every full-screen ad and dialog after them covers them.
    SceneObject& banners = engine().createObject("BannerAds", &root);
    banners_ = banners;

    auto [screen, card] = layer("AdScreen", "AdCard", {0.0f, 0.0f}, {720.0f, 420.0f});
    adTitle_ = label(card, "AdTitle", 34.0f);
    adClose_ = button(screen, "AdCloseButton", "Close", {1.0f, 1.0f}, {-24.0f, -24.0f});
    // This lookup depends on the name that button() builds; renaming the button or its suffix
    // there must be matched here.
    adCloseLabel_ = adClose_->object().findChild("AdCloseButtonLabel")->getComponent<Text>();
    // One button serves both the ad and the inspector. The inspector is closed only when
    // closeShownAd returns false.
    adClose_->onClick.addListener([this] {
        MobileAds& ads = engine().require<MobileAds>();
        if (!ads.closeShownAd()) ads.closeAdInspector();
        refresh();
    });
    adScreen_ = screen;

    auto [dialog, form] = layer("ConsentDialog", "ConsentCard", {0.0f, 20.0f}, {760.0f, 360.0f});
    consentText_ = label(form, "ConsentText", 24.0f);
    // Both buttons capture a copy of this lambda, because the local one is gone once onCreate
    // returns.
    auto answer = [this](bool grant) {
        engine().require<ConsentInformation>().answerForm(grant);
        refresh();
    };
    button(dialog, "ConsentAgreeButton", "Consent", {0.5f, 0.5f}, {-130.0f, -100.0f})
        .onClick.addListener([answer] { answer(true); });
    button(dialog, "ConsentDeclineButton", "Do not consent", {0.5f, 0.5f}, {130.0f, -100.0f})
        .onClick.addListener([answer] { answer(false); });
    consentDialog_ = dialog;

    auto [review, reviewCard] = layer("ReviewDialog", "ReviewCard", {0.0f, 20.0f}, {640.0f, 300.0f});
    label(reviewCard, "ReviewText", 30.0f).text = "Enjoying Trail Quads?\nRate it in the store.";
    button(review, "ReviewRateButton", "Rate 5 stars", {0.5f, 0.5f}, {-130.0f, -80.0f}).onClick.addListener([this] {
        engine().require<ReviewService>().answerPrompt(5);
        refresh();
    });
    // An empty optional tells the service that the prompt was dismissed without a rating.
    button(review, "ReviewLaterButton", "Not now", {0.5f, 0.5f}, {130.0f, -80.0f}).onClick.addListener([this] {
        engine().require<ReviewService>().answerPrompt(std::nullopt);
        refresh();
    });
    reviewDialog_ = review;
    refresh();
}

void ServiceOverlay::onFrame() { refresh(); }

// Can run any number of times, from a listener or from onFrame. Without Services in the engine it
// changes nothing. The layers have to be updated before `covering` is worked out, since that reads
// their active state.
void ServiceOverlay::refresh() {
    Services* services = engine().find<Services>();
    if (services == nullptr) return;
    refreshFullScreen(*services);
    refreshConsent(*services);
    refreshBanners(*services);
    refreshReview(*services);
    // Banners are left out on purpose: the game goes on beside them and keeps its keys.
    const bool covering = adScreen_->activeSelf() || consentDialog_->activeSelf() || reviewDialog_->activeSelf();
    // The game must not drive on behind an ad or a dialog.
    engine().input().setKeysBlocked(covering);
    // Its buttons need the pointer routed to them, in whatever scene is loaded.
    if (covering) EventSystem::ensure(engine());
}

// A shown ad takes precedence over the inspector, as both use the same screen and title.
void ServiceOverlay::refreshFullScreen(Services& services) {
    MobileAds& ads = services.ads();
    const FullScreenAd* ad = ads.shownAd();
    const bool inspector = ad == nullptr && ads.adInspectorOpen();
    // setActive is called only on a change, so an open layer is not activated again each frame.
    if (adScreen_->activeSelf() != (ad != nullptr || inspector)) adScreen_->setActive(ad != nullptr || inspector);
    if (ad == nullptr && !inspector) return;
    if (inspector) {
        adTitle_->text = "Ad Inspector\n\nSimulated ad network: every unit\nanswers as the services file says.";
    } else {
        adTitle_->text = std::string(ad->responseInfo().testAd ? "Test Ad" : "Ad") + " - " + adFormatName(ad->format()) +
                         "\n" + ad->adUnitId();
    }
    // Rounded up, so 4.2 seconds left reads "Reward in 5 s" and the last fraction reads 1, not 0.
    // The caption turns to "Close" at the same moment the button becomes usable.
    const double countdown = ads.rewardCountdownSeconds();
    adClose_->interactable = countdown <= 0.0;
    adCloseLabel_->text = countdown > 0.0 ? "Reward in " + std::to_string(static_cast<int>(std::ceil(countdown))) + " s"
                                          : std::string("Close");
}

// The consent form and the privacy options share one dialog and its two buttons; only the text
// differs. With no form the old text stays behind in the hidden dialog.
void ServiceOverlay::refreshConsent(Services& services) {
    const ConsentFormKind form = services.consent().shownForm();
    if (consentDialog_->activeSelf() != (form != ConsentFormKind::None))
        consentDialog_->setActive(form != ConsentFormKind::None);
    if (form == ConsentFormKind::Consent) {
        consentText_->text =
            "Trail Quads and its ad partners would like\n"
            "to use data from this device to show ads\n"
            "that suit you. You can change your choice\n"
            "at any time in the privacy options.";
    } else if (form == ConsentFormKind::PrivacyOptions) {
        consentText_->text = "Privacy options\n\nChoose whether ads may use\ndata from this device.";
    }
}

void ServiceOverlay::refreshReview(Services& services) {
    const bool shown = services.review().promptShown();
    if (reviewDialog_->activeSelf() != shown) reviewDialog_->setActive(shown);
}

// Panels are reused: slot i shows the i-th visible banner. The list grows to the largest number
// shown at once and does not shrink; when two banners become one, slot 1 is switched off and kept
// for later.
void ServiceOverlay::refreshBanners(Services& services) {
    const auto shown = services.ads().visibleBanners();
    while (bannerSlots_.size() < shown.size()) {
        SceneObject& slot = engine().createObject("BannerAd" + std::to_string(bannerSlots_.size()), banners_.get());
        Panel& panel = slot.addComponent<Panel>();
        panel.colour = kBanner;
        // A press on a banner lands on the ad, as on a phone; the game's canvases keep their
        // controls clear of it.
        label(slot, "BannerAdLabel", 20.0f).text = "Test Ad";
        bannerSlots_.push_back(panel);
    }
    // Banner frames are in screen pixels and panels are placed in canvas units, hence the division
    // by the scale below: a frame 640 pixels wide at scale 2 makes a panel 320 units wide. The
    // covered areas stay in pixels.
    const glm::vec2 screen = canvas_->screenSize();
    const float scale = canvas_->scaleFactor(screen);
    // The game's canvases keep their controls clear of what is shown.
    CoveredScreenAreas* covers = engine().find<CoveredScreenAreas>();
    if (covers == nullptr) covers = &engine().provide(std::make_unique<CoveredScreenAreas>());
    // Rebuilt on every refresh, so the space of a hidden banner is given back as soon as it is no
    // longer listed.
    covers->rects.clear();
    for (const auto& banner : shown) {
        const AdFrame f = banner->frameOn(static_cast<int>(screen.x), static_cast<int>(screen.y));
        const glm::vec2 min(static_cast<float>(f.x), static_cast<float>(f.y));
        covers->rects.push_back({min, min + glm::vec2(static_cast<float>(f.width), static_cast<float>(f.height))});
    }
    for (std::size_t i = 0; i < bannerSlots_.size(); ++i) {
        Panel& panel = *bannerSlots_[i];
        const bool used = i < shown.size();
        if (panel.object().activeSelf() != used) panel.object().setActive(used);
        if (!used) continue;
        const AdFrame frame = shown[i]->frameOn(static_cast<int>(screen.x), static_cast<int>(screen.y));
        panel.place({0.0f, 0.0f}, {0.0f, 0.0f}, glm::vec2(frame.x, frame.y) / scale,
                    glm::vec2(frame.width, frame.height) / scale);
    }
}

}  // namespace tq
