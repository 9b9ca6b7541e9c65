#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/app/Paths.h"
#include "platform/backends/bullet/PhysicsSetup.h"
#include "platform/backends/headless/Harness.h"
#include "progress/ProgressStore.h"
#include "scenes/Scenes.h"

namespace tq {
namespace {

struct SceneNames {
    std::string scene;
    std::vector<std::string> names;
};

// The sections of the names list: "## Scene" headings, each followed by "- `Name` ..." items.
std::vector<SceneNames> readNamesList(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<SceneNames> sections;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("## ", 0) == 0) {
            sections.push_back({line.substr(3), {}});
        } else if (line.rfind("- `", 0) == 0 && !sections.empty()) {
            const auto end = line.find('`', 3);
            if (end != std::string::npos) sections.back().names.push_back(line.substr(3, end - 3));
        }
    }
    return sections;
}

bool hasObjectNamed(const Engine& engine, const std::string& name) {
    for (const auto& o : engine.objects()) {
        if (!o->destroyRequested() && o->name() == name) return true;
    }
    return false;
}

// Every name the list gives a scene is an object of that scene as the game builds it, shown or
// not, so play files written from the list find what they name.
TEST(UiNames, EveryListedNameIsInItsScene) {
    const auto file = gameDataDir() / "ui" / "NAMES.md";
    const std::vector<SceneNames> sections = readNamesList(file);
    ASSERT_FALSE(sections.empty()) << "no '## Scene' section in " << file;
    for (const SceneNames& section : sections) {
        SCOPED_TRACE(section.scene);
        EXPECT_FALSE(section.names.empty()) << "a section without names";
        Harness h;
        Engine& engine = h.engine();
        engine.provide(std::make_unique<ProgressStore>(h.dataDir() / ProgressStore::kFileName, h.log()));
        installPhysics(engine);
        std::ostringstream out;
        registerScenes(engine, SceneOptions{}, out);
        ASSERT_TRUE(engine.hasScene(section.scene)) << "the list names a scene the game does not have";
        ASSERT_TRUE(engine.startScene(section.scene));
        h.runFrames(1);
        for (const std::string& name : section.names) EXPECT_TRUE(hasObjectNamed(engine, name)) << name;
    }
}

}  // namespace
}  // namespace tq
