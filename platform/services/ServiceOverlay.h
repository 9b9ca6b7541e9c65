#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"

namespace tq {

class Services;

// What the simulated services put on the screen, as UI controls above everything else: a
// full-screen ad (or the ad inspector) as a card that covers the game and takes every pointer
// until its close button is used (a rewarded ad counts down before it can be closed), the
// consent form and the privacy options as a dialog, the store's rating prompt, and the shown
// banners where their position puts them. The same controls exist headless, so tests press them by name.
class ServiceOverlay : public Behaviour {
public:
    static constexpr int kSortOrder = 10000;

    void onCreate() override;
    void onFrame() override;

    // Brings the controls in line with the services now (also done every frame).
    void refresh();

private:
    struct Layer {
        SceneObject& shade;
        SceneObject& card;
    };
    // A full-screen shade with a card in its middle.
    Layer layer(const char* name, const char* cardName, glm::vec2 cardPosition, glm::vec2 cardSize);
    Text& label(SceneObject& parent, const char* name, float fontSize);
    Button& button(SceneObject& parent, const char* name, const char* text, glm::vec2 anchor, glm::vec2 position);
    void refreshFullScreen(Services& services);
    void refreshConsent(Services& services);
    void refreshBanners(Services& services);
    void refreshReview(Services& services);

    Handle<Canvas> canvas_;
    Handle<SceneObject> adScreen_;
    Handle<Text> adTitle_;
    Handle<Button> adClose_;
    Handle<Text> adCloseLabel_;
    Handle<SceneObject> consentDialog_;
    Handle<Text> consentText_;
    Handle<SceneObject> reviewDialog_;
    Handle<SceneObject> banners_;
    std::vector<Handle<Panel>> bannerSlots_;
};

}  // namespace tq
