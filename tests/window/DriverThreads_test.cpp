/*
 * Checks how many raster threads are put in LP_NUM_THREADS for a given core count, which renderer
 * and core pairs count as a small machine, and how many cores the process may use. The first two
 * tests pass the core count in, so their tables do not depend on the host; the last compares with
 * the host's own affinity mask. The first changes the real process environment, so a scoped guard
 * wraps each case.
 */
#include <gtest/gtest.h>

#include <sched.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/backends/sdl/GlDriverThreads.h"

namespace tq {
namespace {

// Holds LP_NUM_THREADS as a case sets it and puts the process's own value back afterwards.
class ThreadVariable {
public:
    explicit ThreadVariable(const char* value) {
        // Copied into a string before the change below, because setenv or unsetenv may invalidate
        // the pointer getenv returned.
        if (const char* before = std::getenv("LP_NUM_THREADS")) before_ = before;
        if (value != nullptr) setenv("LP_NUM_THREADS", value, 1);
        else unsetenv("LP_NUM_THREADS");
    }
    ~ThreadVariable() {
        if (before_) setenv("LP_NUM_THREADS", before_->c_str(), 1);
        else unsetenv("LP_NUM_THREADS");
    }
    static std::string now() {
        const char* v = std::getenv("LP_NUM_THREADS");
        return v != nullptr ? v : "(unset)";
    }

private:
    // Empty when the variable was not set at all, which differs from set to an empty string.
    std::optional<std::string> before_;
};

TEST(DriverThreads, SmallMachinesGetTwoThreadsACoreUnlessTheUserChoseLargeOnesKeepTheDriversDefault) {
    struct Case {
        const char* name;
        const char* userValue;  // nullptr: not set
        int cores;
        // Expected return value; 0 goes with a variable left unset.
        int inForce;
        const char* variableAfter;
    };
    const Case cases[] = {
        {"one core", nullptr, 1, 2, "2"},
        {"two cores", nullptr, 2, 4, "4"},
        {"four cores", nullptr, 4, 8, "8"},
        {"five cores: the driver's own count", nullptr, 5, 0, "(unset)"},
        {"fifteen cores", nullptr, 15, 0, "(unset)"},
        {"the user's choice on two cores", "1", 2, 1, "1"},
        {"the user's choice on many cores", "3", 15, 3, "3"},
        {"an empty setting counts as unset", "", 2, 4, "4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew in each pass, so a count written for one case, such as "2" for one core, is
        // not taken as the user's choice in the next.
        ThreadVariable variable(c.userValue);
        EXPECT_EQ(applyRasterThreadDefault(c.cores), c.inForce);
        EXPECT_EQ(ThreadVariable::now(), c.variableAfter);
    }
}

TEST(DriverThreads, ASmallMachineIsASoftwareRendererOnFourCoresAtMost) {
    struct Case {
        const char* renderer;
        int cores;
        bool small;
    };
    // The radeonsi row has four cores and LLVM in its name, so matching on LLVM alone would fail
    // it.
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", 2, true},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", 4, true},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", 5, false},
        {"softpipe", 1, true},
        {"Google SwiftShader", 2, true},
        {"GDI Generic Software Rasterizer", 2, true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", 2, false},
        {"AMD Radeon RX 6600 (radeonsi, navy_flounder, LLVM 15.0.6)", 4, false},
        {"", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.renderer) + " on " + std::to_string(c.cores));
        EXPECT_EQ(isSmallMachine(c.renderer, c.cores), c.small);
    }
}

TEST(DriverThreads, CountsTheCoresThisProcessMayRunOn) {
    cpu_set_t set;
    CPU_ZERO(&set);
    // Pid 0 means the calling thread, whose mask may hold fewer cores than the machine has.
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    EXPECT_EQ(usableCores(), CPU_COUNT(&set));
}

}  // namespace
}  // namespace tq
