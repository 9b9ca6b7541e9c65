#include "platform/app/Paths.h"

#include <cstdlib>

namespace tq {

namespace {

std::filesystem::path xdgDir(const char* variable, const char* fallbackUnderHome) {
    // XDG asks that relative values be ignored.
    if (const char* value = std::getenv(variable); value != nullptr && value[0] == '/')
        return std::filesystem::path(value) / "trailquads";
    const char* home = std::getenv("HOME");
    const std::filesystem::path base = home != nullptr && home[0] != '\0' ? home : ".";
    return base / fallbackUnderHome / "trailquads";
}

}  // namespace

std::filesystem::path defaultDataDir() { return xdgDir("XDG_DATA_HOME", ".local/share"); }

std::filesystem::path defaultConfigDir() { return xdgDir("XDG_CONFIG_HOME", ".config"); }

std::filesystem::path installedDataDir(const std::filesystem::path& executable) {
    const std::filesystem::path folder = executable.parent_path();
    const std::filesystem::path share = folder.parent_path() / "share";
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
    if (!installed.empty() && std::filesystem::is_regular_file(installed / "services.json", ec)) return installed;
    return TQ_SOURCE_DATA_DIR;
#else
    return installed;
#endif
}

}  // namespace tq
