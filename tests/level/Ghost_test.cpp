/*
 * Checks ghosts, the recorded runs that a copy of the quad drives again, from the bytes on disk to
 * the moving copy. Encoded tracks either go straight through `decodeGhost` or are put on disk by
 * `GhostFixture` for `GhostRun` to pick up. The same fixture can also drive a run, by moving the
 * quad and raising its trigger by hand, after which the test decodes what the file holds. Progress
 * values and the file must be in place before the first frame, and a track is accepted only with
 * the level, quad and checkpoint layout it was encoded for.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "level/GhostFile.h"
#include "level/GhostRun.h"
#include "level/Player.h"
#include "level/RunClock.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Node.h"
#include "progress/RunRecords.h"
#include "tests/level/LevelFixture.h"

namespace tq {
namespace {

using testing::LevelRun;

constexpr int kLevel = 7;
// Quad numbers are one lower here than in messages: 2 is reported as "quad 3" in the refusals
// below, while the level is printed unchanged.
constexpr int kQuad = 2;

// The four wheels get different spins and drops, so mixing two of them up fails the read-back
// test. Steering is the same in every pose made here; a test that needs it to change sets it
// afterwards.
GhostPose pose(glm::vec3 at, float yawDegrees, float spinDegrees) {
    GhostPose p;
    p.positionMeters = at;
    p.rotation = glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0));
    p.steerDegrees = -12.5f;
    p.spinDegrees = {spinDegrees, spinDegrees + 90.0f, 0.0f, 180.0f};
    p.dropMeters = {0.1f, 0.12f, 0.2f, 0.0f};
    return p;
}

// `sampleSeconds` stays at its default, which puts the three samples at 0, 0.05 and 0.10 s.
GhostTrack track(int level, int quad, std::uint64_t layout) {
    GhostTrack t;
    t.level = level;
    t.quad = quad;
    t.layout = layout;
    t.samples = {pose({10, 2, -30}, 0.0f, 10.0f), pose({11, 2, -28}, 20.0f, 40.0f), pose({12.5f, 2.2f, -25}, 45.0f, 80.0f)};
    return t;
}

// A file that cannot be opened reads as an empty string. Binary mode keeps the bytes exactly as
// written, which the byte-for-byte comparisons need.
std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A numbered level's start: one checkpoint, the chosen quad, the run clock and the ghost's
// script with a copy to drive; `file` (when given) is what the ghost file holds.
struct GhostFixture : LevelRun {
    // Level and quad choose the ghost's path, so they come first, and the stored best and the file
    // are in place before the scripts get a frame to read them. Without `storedBest` no time is
    // recorded here, which makes a win the first one.
    explicit GhostFixture(int level = kLevel, int quad = kQuad, std::optional<std::string> file = std::nullopt,
                          std::optional<double> storedBest = std::nullopt) {
        store->setInt(ProgressKeys::LevelNumber, level);
        store->setInt(ProgressKeys::player, quad);
        records = &h.engine().provide(std::make_unique<RunRecords>(h.dataDir() / RunRecords::kFileName, h.log()));
        if (storedBest) records->recordWin(level, quad, *storedBest);
        path = ghostPath(h.dataDir(), level, quad);
        if (file) {
            EXPECT_TRUE(writeFileAtomically(path, *file));
        }
        // Lives until the constructor returns, so the objects below are created and linked to one
        // another while the batch is open.
        auto batch = h.engine().batch();
        SceneObject& cube = object("Checkpoint");
        cube.setTag("cube");
        cube.node().setPosition(kCheckpoint);
        finish = &object("Finish");
        finish->setTag("win");
        clock = &add<RunClock>("Hud");
        quadObject = &object("Quad");
        quadObject->node().setPosition({10, 2, -30});
        player = &quadObject->addComponent<Player>();
        player->RunTimer = *clock;
        ghost = &add<GhostRun>("Ghost");
        ghost->vehicles = {Handle<SceneObject>(quadObject)};
        ghost->clock = *clock;
        clock->Ghost = *ghost;
        // Created inactive, so finding it active later means that the ghost was accepted.
        copy = &object("GhostQuad", false);
        ghost->ghost = copy;
        SceneObject& wheel = h.engine().createObject("GhostWheel", copy);
        // Mounted at height 0, so the wheel's local y is later just minus the drop.
        wheel.node().setLocalPosition({0.6f, 0.0f, 0.8f});
        ghost->ghostWheels[0] = wheel;
    }
    // Static because tests encode their files before a fixture exists. It must describe the same
    // checkpoints the constructor places: adding or moving one there alone would make good files
    // count as made for another layout.
    static std::uint64_t layout() { return checkpointLayout({kCheckpoint}); }

    static constexpr glm::vec3 kCheckpoint{40.0f, 1.0f, 60.0f};
    // The engine owns what these plain pointers refer to. Those to scene objects must not be used
    // once another scene has loaded.
    RunRecords* records;
    std::filesystem::path path;
    SceneObject *finish, *quadObject, *copy;
    RunClock* clock;
    Player* player;
    GhostRun* ghost;
};

TEST(GhostFile, AGhostIsDrivenOnlyWhenItsFileIsWholeAndMadeForThisLevelQuadAndCheckpoints) {
    const std::string good = encodeGhost(track(kLevel, kQuad, GhostFixture::layout()));
    std::string otherVersion = good;
    // Byte 8 carries the version. The checksum is not redone after this change, so the expected
    // message also fixes the order of the checks: the version is judged before the checksum.
    otherVersion[8] = 2;
    std::string flipped = good;
    // Flips a single bit in the middle and keeps the length, so neither the header nor the size
    // gives the damage away.
    flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 0x10);
    struct Case {
        const char* name;
        std::string bytes;
        const char* problem;  // "" for a ghost that drives
    };
    // The rows encoded for another level, quad or layout are well formed, so only the mismatch can
    // refuse them. A shortened file must be reported as cut short and not as damaged, and an empty
    // one as no ghost file at all.
    const Case cases[] = {
        {"good", good, ""},
        {"another version", otherVersion, "it is of version 2; this game reads version 1"},
        {"another level", encodeGhost(track(kLevel + 1, kQuad, GhostFixture::layout())), "it was made for level 8 with quad 3"},
        {"another quad", encodeGhost(track(kLevel, kQuad + 1, GhostFixture::layout())), "it was made for level 7 with quad 4"},
        {"other checkpoints", encodeGhost(track(kLevel, kQuad, GhostFixture::layout() + 1)),
         "it was made for another layout of the level's checkpoints"},
        {"truncated", good.substr(0, good.size() - 5), "it was cut short"},
        {"cut in the header", good.substr(0, 20), "it was cut short"},
        {"a byte changed", flipped, "it is damaged (its checksum does not match)"},
        {"bytes after its end", good + "xx", "it has 2 bytes after its end"},
        {"garbage", "not a ghost at all, just some words", "it is not a ghost file"},
        {"empty", "", "it is not a ghost file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GhostFixture r(kLevel, kQuad, c.bytes);
        r.h.runFrames(1);
        const bool drives = *c.problem == '\0';
        EXPECT_EQ(r.copy->activeSelf(), drives);
        EXPECT_EQ(r.ghost->playing().samples.size(), drives ? 3u : 0u);
        const std::string line = "The ghost in " + r.path.string() + " is not shown: " + c.problem + ".";
        EXPECT_EQ(r.h.log().count(LogLevel::Warning, line), drives ? 0 : 1);
        // Counts any mention of a ghost, so a refusal logs its one warning and nothing more, and a
        // good file logs nothing.
        EXPECT_EQ(r.h.log().countContaining("ghost"), drives ? 0 : 1);
        // A file that is not shown stays as it was; the next best replaces it.
        EXPECT_EQ(readAll(r.path), c.bytes);
    }
}

TEST(GhostFile, NoFileOrTheSettingOffShowsNoGhostAndSaysNothing) {
    const std::string good = encodeGhost(track(kLevel, kQuad, GhostFixture::layout()));
    for (const bool settingOff : {false, true}) {
        SCOPED_TRACE(settingOff ? "setting off" : "no file");
        // With the setting off a good file is in place, so only the setting can keep the ghost
        // away.
        GhostFixture r(kLevel, kQuad, settingOff ? std::optional<std::string>(good) : std::nullopt);
        if (settingOff) GhostRun::setShown(*r.store, false);
        r.h.runFrames(3);
        EXPECT_FALSE(r.copy->activeSelf());
        EXPECT_TRUE(r.ghost->playing().samples.empty());
        // Searching for "host" finds both "Ghost" and "ghost".
        EXPECT_EQ(r.h.log().countContaining("host"), 0);
    }
}

TEST(GhostFile, ReadsBackWhatWasWrittenToTheMillimetreAndAFewTenthsOfADegree) {
    const GhostTrack written = track(kLevel, kQuad, 99);
    // The layout 99 stands for no real checkpoints; it only has to be the same when encoding and
    // decoding.
    const GhostDecode read = decodeGhost(encodeGhost(written), kLevel, kQuad, 99);
    ASSERT_TRUE(read.track) << read.problem;
    ASSERT_EQ(read.track->samples.size(), written.samples.size());
    EXPECT_FLOAT_EQ(read.track->sampleSeconds, GhostTrack::kSampleSeconds);
    for (std::size_t i = 0; i < written.samples.size(); ++i) {
        const GhostPose &a = written.samples[i], &b = read.track->samples[i];
        EXPECT_LT(glm::distance(a.positionMeters, b.positionMeters), 0.001f);
        // A quaternion and its negative are the same rotation, hence the absolute value. A dot
        // product of 0.99999 allows about half a degree.
        EXPECT_GT(std::abs(glm::dot(a.rotation, b.rotation)), 0.99999f);
        EXPECT_NEAR(a.steerDegrees, b.steerDegrees, 0.25f);
        for (std::size_t w = 0; w < 4; ++w) {
            // The spins written are all from 0 to 180 degrees, so a plain difference works without
            // wrapping.
            EXPECT_NEAR(a.spinDegrees[w], b.spinDegrees[w], 0.8f);
            EXPECT_NEAR(a.dropMeters[w], b.dropMeters[w], 0.001f);
        }
    }
}

TEST(GhostFile, AFiveMinuteRunIsWellUnderTwoHundredKilobytes) {
    GhostTrack t = track(1, 0, 0);
    // 300 s at 20 samples a second are 6000 samples, so the limit of 150,000 bytes leaves 25 bytes
    // for each, header included.
    t.samples.assign(static_cast<std::size_t>(300.0f / GhostTrack::kSampleSeconds), pose({0, 0, 0}, 0, 0));
    EXPECT_LT(encodeGhost(t).size(), 150u * 1000u);
}

TEST(GhostTrack, PosesBetweenSamplesAreInterpolated) {
    GhostTrack t;
    // Set here so that the times in the table do not depend on the default spacing.
    t.sampleSeconds = 0.05f;
    GhostPose a = pose({0, 0, 0}, 0.0f, 350.0f), b = pose({1, 2, -4}, 90.0f, 30.0f);
    // Steering runs from -10 to 20, so a quarter of the way is -10 + 0.25 * 30 = -2.5.
    a.steerDegrees = -10.0f;
    b.steerDegrees = 20.0f;
    t.samples = {a, b};
    struct Case {
        const char* name;
        double seconds;
        glm::vec3 position;
        float yawDegrees;
        float steerDegrees;
        float spinDegrees;  // front-left: 350 to 30 the short way, through 0
    };
    const Case cases[] = {
        {"at the first sample", 0.0, {0, 0, 0}, 0.0f, -10.0f, 350.0f},
        {"a quarter of the way", 0.0125, {0.25f, 0.5f, -1.0f}, 22.5f, -2.5f, 0.0f},
        {"halfway", 0.025, {0.5f, 1.0f, -2.0f}, 45.0f, 5.0f, 10.0f},
        {"before the start: the first", -1.0, {0, 0, 0}, 0.0f, -10.0f, 350.0f},
        {"after the end: the last", 9.0, {1, 2, -4}, 90.0f, 20.0f, 30.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GhostPose p = t.at(c.seconds);
        EXPECT_LT(glm::distance(p.positionMeters, c.position), 1e-5f);
        const glm::quat expected = glm::angleAxis(glm::radians(c.yawDegrees), glm::vec3(0, 1, 0));
        EXPECT_GT(std::abs(glm::dot(p.rotation, expected)), 0.99999f);
        EXPECT_NEAR(p.steerDegrees, c.steerDegrees, 1e-4f);
        // Wrapped into one turn, because 370 and 10 degrees are the same wheel position.
        EXPECT_NEAR(std::fmod(p.spinDegrees[0] + 360.0f, 360.0f), c.spinDegrees, 1e-3f);
    }
}

TEST(GhostRun, TheCopyDrivesTheGhostBetweenItsSamples) {
    const std::string good = encodeGhost(track(kLevel, kQuad, GhostFixture::layout()));
    GhostFixture r(kLevel, kQuad, good);
    r.h.runFrames(1);
    ASSERT_TRUE(r.copy->activeSelf());
    // Frames of 0.02 s: 0.075 s in is halfway between the second and third samples.
    const double start = r.h.engine().time().timeSeconds - r.h.engine().time().deltaSeconds;
    while (r.h.engine().time().timeSeconds - start < 0.06 - 1e-9) r.h.runFrames(1);
    // With frames of 0.02 s this comes to 0.06 s, a fifth of the way from the second sample at
    // 0.05 s to the third at 0.10 s, so x is about 11 + 0.2 * 1.5 = 11.3.
    const double seconds = r.h.engine().time().timeSeconds - start;
    const GhostTrack& t = r.ghost->playing();
    EXPECT_LT(glm::distance(r.copy->node().position(), t.at(seconds).positionMeters), 1e-4f);
    // Lying strictly between two samples shows that the copy is interpolated and does not jump
    // from sample to sample.
    EXPECT_GT(r.copy->node().position().x, t.samples[1].positionMeters.x);
    EXPECT_LT(r.copy->node().position().x, t.samples[2].positionMeters.x);
    // The wheel hangs below its mount by the sample's drop, steered and turned.
    const SceneObject* wheel = r.ghost->ghostWheels[0].get();
    EXPECT_NEAR(wheel->node().localPosition().y, -t.at(seconds).dropMeters[0], 1e-4f);
    // Its run over, the ghost waits at the finish a while and goes.
    r.h.runGameSeconds(3.0);
    EXPECT_FALSE(r.copy->activeSelf());
}

TEST(GhostRun, AWinKeepsItsRunAsTheGhostOnlyWhenItIsANewBest) {
    // Its three samples differ from the run driven below, so a rewritten file cannot be mistaken
    // for the old one.
    const std::string earlier = encodeGhost(track(kLevel, kQuad, GhostFixture::layout()));
    struct Case {
        const char* name;
        int level;
        std::optional<double> storedBest;
        bool fall;
        bool kept;
    };
    // The driven run takes about 2 s, so a stored best of 100 s is beaten and one of 1 s is not.
    // The fall and free mode rows have no stored best, so the time is not what keeps their files
    // unchanged.
    const Case cases[] = {
        {"first win", kLevel, std::nullopt, false, true},
        {"faster than the best", kLevel, 100.0, false, true},
        {"slower than the best", kLevel, 1.0, false, false},
        {"a fall", kLevel, std::nullopt, true, false},
        {"free mode", 0, std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GhostFixture r(c.level, kQuad, earlier, c.storedBest);
        SceneObject& bounds = r.object("Bounds");
        bounds.setTag("WorldBounds");
        r.h.runFrames(1);
        // Two seconds east at 5 m/s, then the outcome.
        for (int frame = 0; frame < 100; ++frame) {
            // 0.1 m in a frame of 0.02 s is 5 m/s; 100 frames take x from 10 to 20.
            r.quadObject->node().setPosition(r.quadObject->node().position() + glm::vec3(0.1f, 0.0f, 0.0f));
            r.h.runFrames(1);
        }
        r.h.engine().raiseTriggerEnter(*r.quadObject, c.fall ? bounds : *r.finish);
        // Driving on after the finish is not part of the run.
        r.quadObject->node().setPosition({500, 0, 500});
        // Longer than the 3.2 s from a finish to the result scene. Afterwards only the file is
        // examined, since the scene's objects may be gone.
        r.h.runGameSeconds(3.5);
        const std::string now = readAll(r.path);
        if (!c.kept) {
            EXPECT_EQ(now, earlier);
            continue;
        }
        const GhostDecode read = decodeGhost(now, c.level, kQuad, GhostFixture::layout());
        ASSERT_TRUE(read.track) << read.problem;
        const GhostTrack& kept = *read.track;
        // 2 s at 20 samples a second, from the start to the finish.
        EXPECT_NEAR(kept.durationSeconds(), 2.0, 0.05 + 1e-9);
        EXPECT_LT(glm::distance(kept.samples.front().positionMeters, glm::vec3(10, 2, -30)), 0.002f);
        // The last sample is the last 20th of a second before the finish: at most 0.25 m short.
        EXPECT_LT(glm::distance(kept.samples.back().positionMeters, glm::vec3(20, 2, -30)), 0.26f);
        // Halfway through, the quad is 5 m along. The tolerance of 0.15 m is one and a half frames
        // of driving.
        EXPECT_LT(glm::distance(kept.at(1.0).positionMeters, glm::vec3(15, 2, -30)), 0.15f);
    }
}

}  // namespace
}  // namespace tq
