#include "platform/app/App.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>

extern char** environ;

namespace tq {

bool isOpenableUrl(std::string_view url) {
    const auto startsWith = [&](std::string_view prefix) {
        return url.size() > prefix.size() && url.substr(0, prefix.size()) == prefix;
    };
    if (!startsWith("https://") && !startsWith("http://") && !startsWith("mailto:")) return false;
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;
    }
    return true;
}

bool openUrlOnDesktop(const std::string& url) {
    char program[] = "xdg-open";
    std::string argument = url;
    char* argv[] = {program, argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) return false;
    // xdg-open hands the address on and returns at once; reap it so no zombie is left.
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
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
