/*
 * Finds the game's folders, asking environment variables first and the system second. The two
 * per-user folders share one lookup that falls back to the home folder, while the game data folder
 * is derived from the path of the running executable. Nothing here creates a folder, and an empty
 * path means that no location was found.
 */
#include "platform/app/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace tq {

namespace {

// Only an absolute home counts: a relative one would depend on where the game was started.
std::filesystem::path homeDir() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when it has no limit to suggest; 16384 bytes are used then.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A missing entry also returns 0 but leaves found null, so both are tested. pw_dir points into
    // buffer, and the returned path copies it before buffer is destroyed.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/')
        return found->pw_dir;
    return {};
}

std::filesystem::path xdgDir(const char* variable, const char* fallbackUnderHome) {
    // XDG asks that relative values be ignored.
    if (const char* value = std::getenv(variable); value != nullptr && value[0] == '/')
        return std::filesystem::path(value) / "trailquads";
    const std::filesystem::path home = homeDir();
    if (home.empty()) return {};
    return home / fallbackUnderHome / "trailquads";
}

}  // namespace

std::filesystem::path defaultDataDir() { return xdgDir("XDG_DATA_HOME", ".local/share"); }

std::filesystem::path defaultConfigDir() { return xdgDir("XDG_CONFIG_HOME", ".config"); }

std::filesystem::path installedDataDir(const std::filesystem::path& executable) {
    const std::filesystem::path folder = executable.parent_path();
    const std::filesystem::path share = folder.parent_path() / "share";
    // For /usr/games/trailquads, folder is /usr/games and share is /usr/share, which gives
    // /usr/share/games/trailquads.
    return folder.filename() == "games" ? share / "games" / "trailquads" : share / "trailquads";
}

std::filesystem::path gameDataDir() {
    if (const char* fromEnvironment = std::getenv("TRAILQUADS_DATA");
        fromEnvironment != nullptr && fromEnvironment[0] != '\0')
        return fromEnvironment;
    // An installed game finds its data beside itself, wherever it was installed to.
    std::error_code ec;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::filesystem::path installed = ec ? std::filesystem::path() : installedDataDir(executable);
#ifdef TQ_SOURCE_DATA_DIR
    // The presence of services.json decides whether the installed folder is used; passing ec makes
    // a failed lookup count as absent instead of throwing.
    if (!installed.empty() && std::filesystem::is_regular_file(installed / "services.json", ec)) return installed;
    return TQ_SOURCE_DATA_DIR;
#else
    return installed;
#endif
}

}  // namespace tq
