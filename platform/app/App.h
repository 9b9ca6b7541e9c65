#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tq {

enum class Reachability { NotReachable, ViaCarrierData, ViaLocalArea };

struct Resolution {
    int width = 0;
    int height = 0;
    int refreshRateHz = 60;
};

// The application as the scripts see it: quit, open a URL, the internet reachability state,
// and the screen (size in pixels, display resolution, full-screen mode).
class App {
public:
    using UrlOpener = std::function<bool(const std::string& url)>;
    using FullScreenSetter = std::function<void(bool fullScreen)>;
    using ResolutionSetter = std::function<void(int width, int height, bool fullScreen)>;

    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Only addresses `isOpenableUrl` accepts are handed on; anything else is refused.
    [[nodiscard]] bool openUrl(std::string_view url);
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }
    // The backend's way of opening a URL (the headless backend only records it).
    void setUrlOpener(UrlOpener opener) { urlOpener_ = std::move(opener); }

    Reachability reachability() const { return reachability_; }
    void setReachability(Reachability r) { reachability_ = r; }

    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    // Set by the backend when the window or display changes.
    void setScreenSize(int width, int height);
    Resolution currentResolution() const { return currentResolution_; }
    void setCurrentResolution(Resolution r) { currentResolution_ = r; }
    bool fullScreen() const { return fullScreen_; }
    void setFullScreen(bool on);
    void setFullScreenSetter(FullScreenSetter setter) { fullScreenSetter_ = std::move(setter); }
    // A window of `width` x `height`, or full screen at that resolution. Without a backend's
    // setter (headless) the screen simply takes that size.
    void setResolution(int width, int height, bool fullScreen);
    void setResolutionSetter(ResolutionSetter setter) { resolutionSetter_ = std::move(setter); }

private:
    bool quitRequested_ = false;
    UrlOpener urlOpener_;
    std::vector<std::string> openedUrls_;
    Reachability reachability_ = Reachability::ViaLocalArea;
    int screenWidth_ = 1280;
    int screenHeight_ = 720;
    Resolution currentResolution_{1280, 720, 60};
    bool fullScreen_ = false;
    FullScreenSetter fullScreenSetter_;
    ResolutionSetter resolutionSetter_;
};

// Whether `url` is an address the game may hand to the desktop to open: http or https, a host
// without user-info, and no spaces, control characters, backslashes or characters that reverse
// or hide how the address reads.
bool isOpenableUrl(std::string_view url);

}  // namespace tq
