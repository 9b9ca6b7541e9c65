/*
 * Runs the opener as a child process and keeps its pid with the address until a later poll finds
 * it ended, so reap has to be called regularly.
 */
#include "platform/app/UrlLauncher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

extern char** environ;

namespace tq {

bool UrlLauncher::start(const std::string& url) {
    std::string program = program_;
    // argv takes pointers to mutable characters, which the const url cannot give, hence the local
    // copies.
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    running_.emplace_back(pid, url);
    return true;
}

std::vector<UrlLauncher::Ended> UrlLauncher::reap() {
    std::vector<Ended> ended;
    for (auto it = running_.begin(); it != running_.end();) {
        int status = 0;
        // With WNOHANG, 0 means the child is still running, so its entry stays for the next call.
        const pid_t done = waitpid(it->first, &status, WNOHANG);
        if (done == 0 || (done < 0 && errno == EINTR)) {
            ++it;
            continue;
        }
        // Gone (or reaped by someone else, ECHILD): either way it is not ours to wait for.
        ended.push_back({it->second, done == it->first && WIFEXITED(status) && WEXITSTATUS(status) == 0});
        it = running_.erase(it);
    }
    return ended;
}

}  // namespace tq
