#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/PlayScript.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"

namespace tq {

// Writes what the player does during a run as a play file that replays it exactly: one step per
// action at its moment (keys, presses and releases of controls, answers to the consent form,
// closed ads, the play file's own service steps), `wait`s between them that end on the same
// frames, the lengths of the frames where they were not the run's fixed one (`frame-times`), an
// `expect-scene` at each change of scene and the end state (`expect-scene`, `expect-store`). Each
// line reaches the file as it is written, so a killed run leaves a file that replays up to there.
class RunRecorder {
  public:
    struct Setup {
        std::filesystem::path file;
        // Comment lines that open the file (without their "# ").
        std::vector<std::string> header;
        // The length of a frame that needs no frame-times entry.
        float defaultFrameSeconds = 1.0f / 60.0f;
        // The services close shown ads and answer the consent form by themselves; what they do
        // is written as steps, since a played file does it itself.
        bool servicesAct = false;
        std::string firstScene;
    };

    // Opens `setup.file` for writing; nullptr with a one-line reason in `error` when it cannot.
    // The file may not be in `dataDir` (where the progress store and the best times live), nor be
    // anything but a regular file.
    static std::unique_ptr<RunRecorder> open(const Setup& setup, const std::filesystem::path& dataDir,
                                             std::string& error);
    ~RunRecorder();
    RunRecorder(const RunRecorder&) = delete;
    RunRecorder& operator=(const RunRecorder&) = delete;

    // Starts watching `engine`'s frames and input; the engine must outlive the recorder or
    // `finish` must be called first.
    void attach(Engine& engine);
    // A play file's step on the services, done between frames.
    void serviceStep(const PlayStep& step);
    // Writes what is left and the end state; stops watching.
    void finish();

  private:
    struct Pending {
        std::int64_t gap;  // the frames run before the action (the engine's frame count)
        bool takesFrame;   // press and release let one frame pass in a replay
        std::string line;
    };

    RunRecorder(int fd, Setup setup);
    void onFrame(float frameSeconds);
    void onInput(const InputEvent& event);
    void add(std::string line, bool takesFrame, std::int64_t gap);
    // Writes the pending actions of the gaps before `before` whose frames are known.
    void flush(std::int64_t before, bool all);
    // Moves the replay's cursor to `gap` with a wait (and the frame lengths it needs).
    void waitUntilGap(std::int64_t gap);
    // Frame lengths up to frame `last` (1-based), written where any differs from the default.
    void writeFrameTimes(std::int64_t last);
    void writeLine(const std::string& line);
    double timeAtGap(std::int64_t gap) const;
    std::string controlAt(glm::vec2 position) const;

    int fd_ = -1;
    Setup setup_;
    Engine* engine_ = nullptr;
    bool writeFailed_ = false;
    std::vector<Pending> pending_;
    // The lengths of the frames not yet written, from frame framesWritten_ + 1 on, and the real
    // time at each gap from the replay's cursor on (the gap after n frames: n).
    std::deque<float> frameSeconds_;
    std::deque<double> gapSeconds_;
    std::int64_t firstGapKept_ = 0;
    std::int64_t framesWritten_ = 0;
    // Where the replay's next step begins: after this many frames.
    std::int64_t cursorGap_ = 0;
    std::string scene_;
    bool adWasShown_ = false;
    bool formWasShown_ = false;
    // The control each held pointer pressed: the mouse as -1, fingers by id.
    std::map<int, std::string> held_;
    bool finished_ = false;
};

}  // namespace tq
