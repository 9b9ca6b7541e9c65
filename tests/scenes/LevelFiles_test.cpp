/*
 * Checks the level file reader on small files written for the purpose, then the shipped levels
 * against the terrain built for them. The reader tests write a file, read it into a route and
 * compare either the route or the error text. The tests on the shipped levels share one set of
 * routes and one terrain, made once before the first of them and only read afterwards. They
 * measure the routes against the ground, the water, the obstacles, the time allowed and each
 * other, and last compare the map picture with the terrain it was painted from.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/app/Paths.h"
#include "tests/support/TestFolder.h"
#include "scenes/DemoTerrain.h"
#include "scenes/DemoWorld.h"
#include "scenes/MapPicture.h"

namespace tq {
namespace {

namespace fs = std::filesystem;

// A level file that exists as long as this object. The path depends only on the run's seed and the
// running test's name, so a test may hold just one at a time, and it must be made inside a test,
// since GoogleTest has no current test info elsewhere.
struct TempFile {
    fs::path path = fs::temp_directory_path() / ("tq_level_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                                 "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json");
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // reader finds the whole text.
    explicit TempFile(const std::string& text) { std::ofstream(path) << text; }
    ~TempFile() { fs::remove(path); }
};

// Five points, the fewest a level may have, so cases using them fail only for what else is wrong
// with them.
const std::string kPoints = R"([[0,0,0],[10,0,0],[20,0,0],[30,0,0],[40,0,0]])";

// Pastes its arguments into the JSON as they are, unquoted and unchecked, so a case can put a
// wrong type in any place. `extra` must bring its own leading comma, as in `,"finish":[50,1,0]`.
std::string level(const std::string& levelValue, const std::string& start, const std::string& checkpoints,
                  const std::string& extra = "") {
    return "{\"level\":" + levelValue + ",\"start\":" + start + ",\"checkpoints\":" + checkpoints + extra + "}";
}

TEST(LevelFileReader, ReadsARoute) {
    TempFile f(level("7", R"({"position":[1,2,3],"yaw":90})", kPoints, R"(,"finish":[50,1,0])"));
    LevelRoute route;
    std::string error;
    ASSERT_TRUE(readLevelRoute(f.path, route, error)) << error;
    EXPECT_EQ(route.number, 7);
    EXPECT_EQ(route.startPosition, glm::vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(route.startYawDegrees, 90.0f);
    ASSERT_EQ(route.checkpoints.size(), 5u);
    EXPECT_EQ(route.checkpoints[4], glm::vec3(40, 0, 0));
    ASSERT_TRUE(route.finish.has_value());
    EXPECT_EQ(*route.finish, glm::vec3(50, 1, 0));
}

TEST(LevelFileReader, NamesTheFileAndTheProblem) {
    const std::string start = R"({"position":[0,0,0],"yaw":0})";
    struct Case {
        std::string text, problem;
    };
    // The second text is only part of the message, enough to tell the problems apart. The counts
    // stand just outside the limits: levels 0 and 21, and 4 and 21 checkpoints. Checkpoints are
    // numbered from 1 in the messages, so the bad third entry is "checkpoint 3". The 1e9 case
    // holds three proper numbers and is still refused, so the size of a coordinate counts too.
    const Case cases[] = {
        {"not json", "not a JSON object"},
        {"[1,2]", "not a JSON object"},
        {level("0", start, kPoints), "'level' must be a whole number from 1 to 20"},
        {level("21", start, kPoints), "'level' must be a whole number from 1 to 20"},
        {level("\"3\"", start, kPoints), "'level' must be a whole number"},
        {R"({"level":1,"checkpoints":)" + kPoints + "}", "'start' must be an object"},
        {level("1", R"({"yaw":0})", kPoints), "'start.position' must be a list of three numbers"},
        {level("1", R"({"position":[0,0],"yaw":0})", kPoints), "'start.position' must be a list of three numbers"},
        {level("1", R"({"position":[0,0,0]})", kPoints), "'start.yaw' must be a number"},
        {level("1", start, "{}"), "'checkpoints' must be a list"},
        {level("1", start, R"([[0,0,0],[1,0,0],[2,0,0],[3,0,0]])"), "must hold 5 to 20 points, not 4"},
        {level("1", start, "[" + std::string(20, ' ') + "[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],"
                                                       "[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],"
                                                       "[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0]]"),
         "must hold 5 to 20 points, not 21"},
        {level("1", start, R"([[0,0,0],[1,0,0],[2,"x",0],[3,0,0],[4,0,0]])"), "checkpoint 3 must be a list of three numbers"},
        {level("1", start, R"([[0,0,0],[1,0,0],[2,0,0],[3,0,0],[4,0,1e9]])"), "checkpoint 5 must be a list of three numbers"},
        {level("1", start, kPoints, R"(,"finish":[1,2])"), "'finish' must be a list of three numbers"},
        // A finite double but an infinite float, as the game keeps it.
        {level("1", R"({"position":[0,0,0],"yaw":1e39})", kPoints), "'start.yaw' must be a number of degrees"},
        {level("1", R"({"position":[0,0,0],"yaw":-1e39})", kPoints), "'start.yaw' must be a number of degrees"},
    };
    for (const Case& c : cases) {
        // Made anew in each round: the last case's file is removed before the next one is written
        // to the same path.
        TempFile f(c.text);
        LevelRoute route;
        // No case's file holds 99, and it is out of the valid range, so finding it afterwards
        // shows that the reader did not touch the number.
        route.number = 99;
        std::string error;
        EXPECT_FALSE(readLevelRoute(f.path, route, error)) << c.text;
        EXPECT_NE(error.find(f.path.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.problem), std::string::npos) << c.text << "\n" << error;
        EXPECT_EQ(route.number, 99) << "a failed read leaves the route as it was";
    }
}

// Only a regular file of at most 1 MiB is read: a named pipe would hang the level's start,
// /dev/zero fill the memory.
TEST(LevelFileReader, WhatIsNotASmallRegularFileIsRefusedAtOnce) {
    // `make` puts the case's object at the given path. The lambdas capture nothing, so they
    // convert to plain function pointers, and they return void, as ASSERT_EQ inside one of them
    // requires. A failed assertion there leaves only the lambda, not the test.
    struct Case {
        const char* name;
        void (*make)(const fs::path&);
        const char* problem;
    };
    // The link to /dev/zero must be reported as a device, so the reader has to judge what the link
    // leads to, not the link itself.
    const Case cases[] = {
        {"a named pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "it is a named pipe, not a file"},
        {"/dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "it is a device, not a file"},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "it is a folder, not a file"},
        {"100 MB", [](const fs::path& p) {
             // The file starts as a valid level and is then stretched with zero bytes to
             // 104,857,600 bytes, so the size is what must refuse it.
             std::ofstream(p) << level("1", R"({"position":[0,0,0],"yaw":0})", kPoints);
             fs::resize_file(p, 100u << 20);
         }, "it is larger than 1 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestFolder dir("tq-level");
        const fs::path file = dir.path() / "level01.json";
        c.make(file);
        LevelRoute route;
        std::string error;
        EXPECT_FALSE(readLevelRoute(file, route, error));
        // The whole message is compared here, not a part of it, so any change to its wording or
        // punctuation must be made here too.
        EXPECT_EQ(error, "Level file " + file.string() + ": " + c.problem);
    }
}

TEST(LevelFileReader, AMissingFileIsNamed) {
    LevelRoute route;
    std::string error;
    EXPECT_FALSE(readLevelRoute("/nonexistent/level42.json", route, error));
    EXPECT_EQ(error, "Level file /nonexistent/level42.json: cannot be read");
}

// The twenty level files as the game ships them, on the world they are driven in.
class ShippedLevels : public ::testing::Test {
protected:
    // Reads the files in order of their numbers, collecting each route's start, checkpoints and
    // finish as one path. The terrain is built from all paths together, so it has to wait until
    // the last file is read.
    static void SetUpTestSuite() {
        routes_ = new std::vector<LevelRoute>();
        std::vector<std::vector<glm::vec3>> paths;
        for (int n = 1; n <= kLevelCount; ++n) {
            LevelRoute r;
            std::string error;
            // A failed read is reported but does not stop the loop: the route is added all the
            // same, so level n stays at index n - 1 and the tests can index all the levels.
            EXPECT_TRUE(readLevelRoute(levelFile(gameDataDir() / "levels", n), r, error)) << error;
            routes_->push_back(r);
            std::vector<glm::vec3> path = {r.startPosition};
            path.insert(path.end(), r.checkpoints.begin(), r.checkpoints.end());
            if (r.finish) path.push_back(*r.finish);
            paths.push_back(path);
        }
        terrain_ = new DemoTerrain(buildDemoTerrain(paths));
    }
    static void TearDownTestSuite() {
        delete routes_;
        delete terrain_;
    }
    // Owned by the suite, from SetUpTestSuite to TearDownTestSuite. The tests share them, so a
    // change made by one would show in the others.
    static std::vector<LevelRoute>* routes_;
    static DemoTerrain* terrain_;
};
std::vector<LevelRoute>* ShippedLevels::routes_ = nullptr;
DemoTerrain* ShippedLevels::terrain_ = nullptr;

// Sums the straight legs from the start through the checkpoints in order, in three dimensions. The
// finish is not counted.
float routeLength(const LevelRoute& r) {
    float length = 0.0f;
    glm::vec3 at = r.startPosition;
    for (const glm::vec3& c : r.checkpoints) {
        length += glm::distance(at, c);
        at = c;
    }
    return length;
}

TEST_F(ShippedLevels, EachIsNumberedAndHoldsFiveToTwentyCheckpoints) {
    for (int n = 1; n <= kLevelCount; ++n) {
        const LevelRoute& r = (*routes_)[static_cast<std::size_t>(n - 1)];
        EXPECT_EQ(r.number, n);
        EXPECT_GE(r.checkpoints.size(), 5u) << "level " << n;
        EXPECT_LE(r.checkpoints.size(), 20u) << "level " << n;
    }
}

TEST_F(ShippedLevels, CheckpointsLieOnDrivableGroundInsideThePlayVolume) {
    const DemoTerrain& t = *terrain_;
    for (const LevelRoute& r : *routes_) {
        std::vector<glm::vec3> points = r.checkpoints;
        if (r.finish) points.push_back(*r.finish);
        for (const glm::vec3& p : points) {
            // A failed check below does not stop the loops, so each message has to name its level
            // and point.
            const std::string where = "level " + std::to_string(r.number) + " point [" + std::to_string(p.x) + ", " + std::to_string(p.z) + "]";
            EXPECT_NEAR(p.y, t.surfaceHeightAt(p.x, p.z), 0.3f) << where;
            EXPECT_LT(t.slopeDegreesAt(p.x, p.z), 30.0f) << where;
            EXPECT_FALSE(t.underWater(p.x, p.z)) << where;
            EXPECT_EQ(t.obstacleAt(p.x, p.z, 2.0f), nullptr) << where;
            // The larger of the two coordinates is compared, so the area is a square around the
            // origin, kept 20 m inside its edge.
            EXPECT_LT(std::max(std::abs(p.x), std::abs(p.z)), DemoLayout::kPlayHalfMeters - 20.0f) << where;
            EXPECT_GT(p.y, DemoLayout::kPlayBottom + 10.0f) << where;
            EXPECT_LT(p.y, DemoLayout::kPlayTop - 40.0f) << where;
        }
        // The start is a position for the quad rather than a point on the ground, so it must lie
        // between 0.4 and 1.5 m above the surface.
        const float above = r.startPosition.y - t.surfaceHeightAt(r.startPosition.x, r.startPosition.z);
        EXPECT_GT(above, 0.4f) << "level " << r.number << " starts in the ground";
        EXPECT_LT(above, 1.5f) << "level " << r.number << " starts in the air";
        EXPECT_EQ(t.obstacleAt(r.startPosition.x, r.startPosition.z, 3.0f), nullptr) << "level " << r.number;
    }
}

// From the start, each checkpoint in turn is the nearest one left (as the arrow shows it), and
// the straight line to it is never too steep for a quad.
TEST_F(ShippedLevels, TheNearestCheckpointIsAlwaysTheNextAndTheWayThereIsDrivable) {
    const DemoTerrain& t = *terrain_;
    for (const LevelRoute& r : *routes_) {
        glm::vec3 at = r.startPosition;
        for (std::size_t i = 0; i < r.checkpoints.size(); ++i) {
            // Only checkpoints still ahead are compared, as those reached no longer count. At i =
            // 2 the quad stands on checkpoint 2, and checkpoint 3 must be strictly nearer than 4
            // and all later ones; a tie fails.
            for (std::size_t j = i + 1; j < r.checkpoints.size(); ++j) {
                EXPECT_LT(glm::distance(at, r.checkpoints[i]), glm::distance(at, r.checkpoints[j]))
                    << "level " << r.number << ": after checkpoint " << i << " the nearest is " << j + 1 << ", not " << i + 1;
            }
            const glm::vec3 to = r.checkpoints[i];
            // Steps of a hundredth of the leg: a 200 m leg is sampled every 2 m, so the spacing
            // grows with the leg's length.
            for (float u = 0.0f; u <= 1.0f; u += 0.01f) {
                const glm::vec3 p = at + (to - at) * u;
                EXPECT_LT(t.slopeDegreesAt(p.x, p.z), 28.0f) << "level " << r.number << " on the way to checkpoint " << i + 1
                                                             << " at [" << p.x << ", " << p.z << "]";
                // Water on the way is allowed where the ground is at most 0.6 m below the river's
                // level, so a route may ford the river but not cross it where it is deep.
                EXPECT_FALSE(t.underWater(p.x, p.z) && t.heights->heightAt(p.x, p.z) < DemoLayout::kRiverWater - 0.6f)
                    << "level " << r.number << ": deep water on the way to checkpoint " << i + 1;
                EXPECT_EQ(t.obstacleAt(p.x, p.z, 1.2f), nullptr) << "level " << r.number << ": something in the way to checkpoint " << i + 1
                                                                 << " at [" << p.x << ", " << p.z << "]";
                EXPECT_EQ(t.fenceAt(p.x, p.z, 2.5f), nullptr) << "level " << r.number << ": a fence across the way to checkpoint " << i + 1
                                                              << " at [" << p.x << ", " << p.z << "]";
            }
            at = to;
        }
    }
}

// Short first levels; none longer than a quad drives in the time at a steady 8 m/s.
TEST_F(ShippedLevels, RoutesFitTheirTime) {
    for (const LevelRoute& r : *routes_) {
        // 2400 m, which is 300 seconds at 8 m/s. The first three levels must stay under 600 m.
        EXPECT_LT(routeLength(r), 8.0f * 300.0f) << "level " << r.number;
        if (r.number <= 3) {
            EXPECT_LT(routeLength(r), 10.0f * 60.0f) << "level " << r.number;
        }
    }
    EXPECT_GT(routeLength((*routes_)[19]), 2.0f * routeLength((*routes_)[0]));
}

// The free mode shows one level of each range at once: none of their checkpoints may sit on
// another's.
TEST_F(ShippedLevels, FreeModeLevelsKeepTheirCheckpointsApart) {
    const std::vector<int> free = {3, 4, 5, 6, 8, 9, 10, 11, 12, 14, 15, 16, 17, 18};
    for (int a : free) {
        for (int b : free) {
            // Takes each pair once and skips a level paired with itself, whose checkpoints would
            // be at distance 0 from themselves.
            if (b <= a) continue;
            for (const glm::vec3& p : (*routes_)[static_cast<std::size_t>(a - 1)].checkpoints) {
                for (const glm::vec3& q : (*routes_)[static_cast<std::size_t>(b - 1)].checkpoints) {
                    EXPECT_GE(glm::distance(p, q), 15.0f) << "levels " << a << " and " << b << " at [" << p.x << ", " << p.z << "]";
                }
            }
        }
    }
}

// The minimap's picture puts the river and the roads where they are, north up: a flipped or
// shifted picture would show land there.
TEST_F(ShippedLevels, TheMapPictureShowsTheRiverAndTheRoadsWhereTheyLie) {
    const DemoTerrain& t = *terrain_;
    const int size = 512;
    const TextureRef picture = paintMapPicture(t, size);
    ASSERT_TRUE(picture->valid());
    const auto colourAt = [&](float x, float z) {
        // Maps -1000 to 1000 m onto 0 to 512 pixels: 0 m gives 256 and -600 m gives 102. The row
        // grows with z, and each pixel takes four bytes. A coordinate of 1000 m or more would fall
        // outside the picture.
        const auto pixel = [&](float metres) { return static_cast<std::size_t>((metres + 1000.0f) / 2000.0f * size); };
        const std::uint8_t* p = &picture->rgba[(pixel(z) * size + pixel(x)) * 4];
        return glm::vec3(p[0], p[1], p[2]);
    };
    int river = 0;
    for (float z = -600.0f; z <= 600.0f; z += 200.0f) {
        // Places where the river's line is not under water are passed over. The count after the
        // loop makes sure that at least three of the seven samples were really checked.
        if (!t.underWater(DemoLayout::riverX(z), z)) continue;
        ++river;
        const glm::vec3 c = colourAt(DemoLayout::riverX(z), z);
        EXPECT_GT(c.b, c.r + 60.0f) << "river at z " << z;
    }
    EXPECT_GE(river, 3);
    ASSERT_FALSE(t.roads.empty());
    const std::vector<glm::vec3>& road = t.roads.front().points;
    const glm::vec3 mid = road[road.size() / 2];
    const glm::vec3 onRoad = colourAt(mid.x, mid.z);
    EXPECT_GT(onRoad.r, onRoad.g) << "the road's brown at " << mid.x << ", " << mid.z;
}

}  // namespace
}  // namespace tq
