#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace tq {

// Starts the desktop's opener for an address and lets the game go on at once: a browser that
// stays open (or an opener that takes its time) never holds up a frame. The openers that have
// ended are reaped on each `reap`, so none is left behind as a zombie.
class UrlLauncher {
public:
    struct Ended {
        std::string url;
        bool succeeded = false;  // the opener exited with status 0
    };

    explicit UrlLauncher(std::string program = "xdg-open") : program_(std::move(program)) {}
    UrlLauncher(const UrlLauncher&) = delete;
    UrlLauncher& operator=(const UrlLauncher&) = delete;

    // Starts `program url` with an argument vector (no shell); false when it cannot be started.
    bool start(const std::string& url);
    // The openers that have ended since the last call, without waiting for the others.
    std::vector<Ended> reap();
    std::size_t running() const { return running_.size(); }

private:
    std::string program_;
    std::vector<std::pair<pid_t, std::string>> running_;
};

}  // namespace tq
