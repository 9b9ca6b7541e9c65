#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/app/Paths.h"
#include "platform/input/Key.h"
#include "tests/support/TestFolder.h"
#include "tests/vehicle/DriveFixture.h"

namespace tq {
namespace {

namespace fs = std::filesystem;

// The game's data with quad 0's file changed by a JSON merge patch, for one scope.
class PatchedQuad {
  public:
    explicit PatchedQuad(const std::string& patch) {
        fs::copy(gameDataDir(), dir_.path(), fs::copy_options::recursive);
        const fs::path file = dir_.path() / "vehicles" / "quad0.json";
        nlohmann::json quad = nlohmann::json::parse(test::readBytes(file));
        quad.merge_patch(nlohmann::json::parse(patch));
        test::writeBytes(file, quad.dump());
        if (const char* old = std::getenv("TRAILQUADS_DATA")) old_ = old;
        ::setenv("TRAILQUADS_DATA", dir_.path().c_str(), 1);
    }
    PatchedQuad(const PatchedQuad&) = delete;
    PatchedQuad& operator=(const PatchedQuad&) = delete;
    ~PatchedQuad() {
        if (old_.empty()) ::unsetenv("TRAILQUADS_DATA");
        else ::setenv("TRAILQUADS_DATA", old_.c_str(), 1);
    }

  private:
    test::TestFolder dir_{"tq-quad"};
    std::string old_;
};

// Values each within its range, found by driving random quads: together they threw the quad off
// the test ground's start (wheels that begin in the ground, a bump stop too stiff for the step,
// strong drag turning a fast body around) and it fell through the ground.
TEST(ExtremeQuads, AQuadWithExtremeButAcceptedValuesStaysAboveTheGround) {
    const char* const cases[] = {
        R"({"airDrag": 100, "wheels": {"radius": 2}, "suspension": {"spring": 1000000}})",
        R"({"massKg": 20, "airDrag": 56, "wheels": {"radius": 1.7}})",
        R"({"massKg": 20, "airDrag": 100, "suspension": {"distance": 2}, "tyres": {"forward": {"extremumValue": 0}}})",
        R"({"airDrag": 0, "wheels": {"radius": 1.98}, "suspension": {"distance": 2, "spring": 1000000}})",
    };
    for (const char* patch : cases) {
        SCOPED_TRACE(patch);
        const PatchedQuad quad(patch);
        DriveRun run(0);
        run.harness.pressKey(Key::W);
        run.harness.pressKey(Key::A);
        float lowest = run.position().y;
        for (int frame = 0; frame < 14 * 50; ++frame) {
            run.harness.runFrames(1);
            lowest = std::min(lowest, run.position().y);
        }
        EXPECT_GT(lowest, -1.0f) << "the test ground is flat at 0 around the start";
    }
}

}  // namespace
}  // namespace tq
