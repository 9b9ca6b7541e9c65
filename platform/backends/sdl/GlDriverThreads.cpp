/*
 * Picks a rasteriser thread count from the usable cores and hands it to the software OpenGL driver
 * through an environment variable, and judges from a renderer's name and the core count whether
 * the machine is a small one.
 */
#include "platform/backends/sdl/GlDriverThreads.h"

#include <sched.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

namespace tq {

namespace {
constexpr int kSmallMachineCores = 4;
constexpr const char* kVariable = "LP_NUM_THREADS";
}  // namespace

int rasterThreadsFor(int cores) {
    // Two cores give 4 threads and four give 8; five or more, or a count below 1, give 0.
    if (cores < 1 || cores > kSmallMachineCores) return 0;
    return 2 * cores;
}

int usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    const int count = CPU_COUNT(&set);
    return count > 0 ? count : 1;
}

int applyRasterThreadDefault(int cores) {
    if (const char* set = std::getenv(kVariable); set != nullptr && *set != '\0') return std::atoi(set);
    const int threads = rasterThreadsFor(cores);
    // The overwrite flag is needed because the variable may exist but be empty, which counts as
    // not set.
    if (threads > 0) setenv(kVariable, std::to_string(threads).c_str(), 1);
    return threads;
}

bool isSmallMachine(std::string_view renderer, int cores) {
    std::string name(renderer);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const bool software = name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
                          name.find("swiftshader") != std::string::npos || name.find("software") != std::string::npos;
    return software && cores >= 1 && cores <= kSmallMachineCores;
}

}  // namespace tq
