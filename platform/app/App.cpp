#include "platform/app/App.h"

#include <algorithm>

namespace tq {

namespace {

// The two-byte (C1 controls) and three-byte forms of characters that make an address read
// otherwise than it is: Arabic letter mark, left-to-right and right-to-left marks, the embedding
// and override characters and the isolates.
bool hidesItsReading(std::string_view url, std::size_t i) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(url[k]); };
    if (at(i) == 0xc2 && i + 1 < url.size() && at(i + 1) >= 0x80 && at(i + 1) <= 0x9f) return true;
    if (at(i) == 0xd8 && i + 1 < url.size() && at(i + 1) == 0x9c) return true;
    if (at(i) != 0xe2 || i + 2 >= url.size()) return false;
    const unsigned b = at(i + 1), c = at(i + 2);
    return (b == 0x80 && (c == 0x8e || c == 0x8f || (c >= 0xaa && c <= 0xae))) || (b == 0x81 && c >= 0xa6 && c <= 0xa9);
}

}  // namespace

bool isOpenableUrl(std::string_view url) {
    std::size_t hostStart = 0;
    if (url.substr(0, 8) == "https://") hostStart = 8;
    else if (url.substr(0, 7) == "http://") hostStart = 7;
    else return false;
    const std::size_t hostEnd = std::min(url.find_first_of("/?#", hostStart), url.size());
    const std::string_view host = url.substr(hostStart, hostEnd - hostStart);
    // User-info ("https://good.example@evil.example") names a host other than the one it shows.
    if (host.empty() || host.find('@') != std::string_view::npos) return false;
    for (std::size_t i = 0; i < url.size(); ++i) {
        const auto u = static_cast<unsigned char>(url[i]);
        // Browsers read a backslash as a slash, so it could end the host early too.
        if (u <= 0x20 || u == 0x7f || u == '\\' || hidesItsReading(url, i)) return false;
    }
    return true;
}

bool App::openUrl(std::string_view url) {
    if (!isOpenableUrl(url)) return false;
    std::string address(url);
    openedUrls_.push_back(address);
    return urlOpener_ ? urlOpener_(address) : false;
}

void App::setScreenSize(int width, int height) {
    screenWidth_ = width;
    screenHeight_ = height;
}

void App::setFullScreen(bool on) {
    fullScreen_ = on;
    if (fullScreenSetter_) fullScreenSetter_(on);
}

void App::setResolution(int width, int height, bool fullScreen) {
    fullScreen_ = fullScreen;
    if (resolutionSetter_) {
        resolutionSetter_(width, height, fullScreen);
    } else {
        setScreenSize(width, height);
    }
}

}  // namespace tq
