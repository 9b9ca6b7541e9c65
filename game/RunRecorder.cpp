/*
 * Turns a live run into the text of a play file. Frame and input observers queue steps tagged with
 * a gap, the engine's frame count at that moment, and flush later writes them in gap order. A
 * cursor tracks how many frames the written steps will have consumed in a replay, and waits and
 * frame lengths fill the distance up to the next step. Call open, then attach, then finish; the
 * destructor alone writes neither queued steps nor the end state.
 */
#include "game/RunRecorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "platform/core/PrintableText.h"
#include "platform/input/Key.h"
#include "platform/services/Services.h"
#include "platform/ui/EventSystem.h"
#include "progress/ProgressKeys.h"
#include "progress/ProgressStore.h"

namespace tq {

namespace fs = std::filesystem;

namespace {

// Frame lengths per frame-times line: a second of frames at 60 a second.
constexpr std::size_t kFrameTimesPerLine = 60;
// Shares the key space of held_ with finger ids, so it must stay a value no finger uses.
constexpr int kMousePointer = -1;

// Gives the fewest digits that read back as the same float, so 0.1f becomes 0.1 and a replay gets
// the identical value.
std::string shortest(float value) {
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : std::string("0");
}

// Exact: the replay's wait compares the same difference of the same times.
std::string exact(double value) {
    char text[40];
    // Seventeen significant digits are enough for a double to survive the trip through text
    // unchanged.
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// A name as a play file writes it: quoted (with its escapes) when it has spaces or quotes.
std::string word(const std::string& text) {
    // An empty name must be quoted too, or the step would lose a word; a bare # would read as a
    // comment.
    const bool plain = !text.empty() && text.find_first_of(" \t\"\\\n#") == std::string::npos;
    if (plain) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '\n') out += "\\n";
        else if (c == '"' || c == '\\') (out += '\\') += c;
        else out += c;
    }
    return out + "\"";
}

// Compares resolved paths, so links and dot segments do not hide a match; an empty path stands for
// the current folder.
bool sameFolder(const fs::path& a, const fs::path& b) {
    std::error_code ea, eb;
    const fs::path ca = fs::weakly_canonical(a.empty() ? fs::path(".") : a, ea);
    const fs::path cb = fs::weakly_canonical(b.empty() ? fs::path(".") : b, eb);
    return !ea && !eb && ca == cb;
}

}  // namespace

std::unique_ptr<RunRecorder> RunRecorder::open(const Setup& setup, const fs::path& dataDir, std::string& error) {
    const std::string shown = "'" + printable(setup.file.string()) + "'";
    std::error_code ec;
    // Through links too: a link to the store would be written over the store.
    const fs::path resolved = fs::weakly_canonical(fs::absolute(setup.file, ec), ec);
    if (ec || resolved.filename().empty()) {
        error = "--record: " + shown + " is not a file name";
        return nullptr;
    }
    if (sameFolder(resolved.parent_path(), dataDir)) {
        error = "--record: " + shown + " is in the data folder, beside the saved progress; record elsewhere";
        return nullptr;
    }
    // A path that does not exist yet passes, since the open below creates it.
    if (const fs::file_status status = fs::status(resolved, ec); fs::exists(status) && !fs::is_regular_file(status)) {
        error = "--record: " + shown + " is not a regular file";
        return nullptr;
    }
    // Never blocks on a named pipe, never follows a link at the last step.
    const int fd = ::open(resolved.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) {
        error = "--record: cannot write " + shown + ": " + std::strerror(errno);
        return nullptr;
    }
    // Checks the descriptor itself, because the path may have come to name something else since
    // the check above.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = "--record: " + shown + " is not a regular file";
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // From here the recorder owns fd and closes it in its destructor. The constructor is private,
    // so make_unique could not call it.
    return std::unique_ptr<RunRecorder>(new RunRecorder(fd, setup));
}

// The argument is moved from first, so scene_ must read setup_, which works because setup_ is
// declared before scene_.
RunRecorder::RunRecorder(int fd, Setup setup) : fd_(fd), setup_(std::move(setup)), scene_(setup_.firstScene) {
    for (const std::string& line : setup_.header) writeLine("# " + line);
}

// The observers capture this, so they must be cleared before the recorder goes if finish has not
// already done it.
RunRecorder::~RunRecorder() {
    if (engine_ != nullptr && !finished_) {
        engine_->setFrameObserver({});
        engine_->input().setQueueObserver({});
    }
    if (fd_ >= 0) ::close(fd_);
}

// All counters start from the engine's current frame count, so a recorder attached late still
// lines up. The one initial entry keeps gapSeconds_ from being empty, which timeAtGap relies on.
void RunRecorder::attach(Engine& engine) {
    engine_ = &engine;
    gapSeconds_.assign(1, engine.time().unscaledTimeSeconds);
    firstGapKept_ = engine.time().frameCount;
    framesWritten_ = engine.time().frameCount;
    cursorGap_ = engine.time().frameCount;
    engine.setFrameObserver([this](float seconds) { onFrame(seconds); });
    engine.input().setQueueObserver([this](const InputEvent& event) { onInput(event); });
}

// Loops because write may take only part of the line. The first real failure sets writeFailed_ and
// later lines are dropped, so the file ends there instead of going on with a hole.
void RunRecorder::writeLine(const std::string& line) {
    if (fd_ < 0 || writeFailed_) return;
    const std::string text = line + "\n";
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            writeFailed_ = true;
            if (engine_ != nullptr) {
                engine_->log().error("The recording " + printable(setup_.file.string()) +
                                     " could not be written on: " + std::strerror(errno) + ". The game plays on.");
            }
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

// A gap outside the kept range gets the latest known time.
double RunRecorder::timeAtGap(std::int64_t gap) const {
    const std::int64_t index = gap - firstGapKept_;
    if (index < 0 || index >= static_cast<std::int64_t>(gapSeconds_.size())) return gapSeconds_.back();
    return gapSeconds_[static_cast<std::size_t>(index)];
}

std::string RunRecorder::controlAt(glm::vec2 position) const {
    const SceneObject* target = pointerTargetAt(*engine_, position);
    return target != nullptr ? target->name() : std::string();
}

// Only queues: a step can be written once the steps before it and the frames it spans are known.
void RunRecorder::add(std::string line, bool takesFrame, std::int64_t gap) {
    pending_.push_back({gap, takesFrame, std::move(line)});
}

void RunRecorder::onInput(const InputEvent& event) {
    const std::int64_t gap = engine_->time().frameCount;
    auto press = [&](int pointer) {
        const std::string name = controlAt(event.position);
        // A press that hits no control, or a second press of a pointer still held, leaves no step.
        if (name.empty() || held_.count(pointer) != 0) return;
        held_[pointer] = name;
        add("press " + word(name), true, gap);
    };
    // Names the control that was pressed, even if the pointer has since slid elsewhere; a release
    // without a recorded press is dropped.
    auto release = [&](int pointer) {
        const auto it = held_.find(pointer);
        if (it == held_.end()) return;
        add("release " + word(it->second), true, gap);
        held_.erase(it);
    };
    switch (event.type) {
        case InputEvent::Type::KeyDown:
        case InputEvent::Type::KeyUp:
            if (event.key == Key::Unknown) return;
            add("key " + std::string(keyName(event.key)) + (event.type == InputEvent::Type::KeyDown ? " down" : " up"),
                false, gap);
            return;
        case InputEvent::Type::PointerDown:
            return press(kMousePointer);
        case InputEvent::Type::PointerUp:
            return release(kMousePointer);
        case InputEvent::Type::TouchDown:
            return press(event.fingerId);
        case InputEvent::Type::TouchUp:
        case InputEvent::Type::TouchCancel:
            return release(event.fingerId);
        default:
            // Moves and the scroll wheel turn the orbit camera, which the run does not depend on.
            return;
    }
}

// Steps that come before attach are ignored, as there is no frame count to place them by.
void RunRecorder::serviceStep(const PlayStep& step) {
    if (engine_ != nullptr) add(step.source, false, engine_->time().frameCount);
}

void RunRecorder::onFrame(float frameSeconds) {
    const std::int64_t gap = engine_->time().frameCount;
    // What the services did by themselves in the frame just run happened at its main-thread turn:
    // a replay does it just before that frame.
    if (setup_.servicesAct) {
        if (Services* services = engine_->find<Services>()) {
            // Only the change from shown to gone becomes a step, hence the state remembered from
            // the previous frame.
            const bool adShown = services->ads().shownAd() != nullptr;
            const bool formShown = services->consent().shownForm() != ConsentFormKind::None;
            if (adWasShown_ && !adShown) add("ad close", false, gap - 1);
            if (formWasShown_ && !formShown)
                add(std::string("consent ") + (services->config().automatic.grantConsent ? "accept" : "deny"), false,
                    gap - 1);
            adWasShown_ = adShown;
            formWasShown_ = formShown;
        }
    }
    if (engine_->sceneName() != scene_) {
        scene_ = engine_->sceneName();
        add("expect-scene " + word(scene_), false, gap);
    }
    frameSeconds_.push_back(frameSeconds);
    // Gaps are kept from the cursor on; this one closes the frame before it.
    if (gap > firstGapKept_ + static_cast<std::int64_t>(gapSeconds_.size()) - 1)
        gapSeconds_.push_back(engine_->time().unscaledTimeSeconds);
    // One frame late: the services' own actions of a frame are known only after it.
    flush(gap - 1, false);
}

// Consumes the lengths up to frame last, written or not. One odd frame makes the whole batch be
// listed, defaults included, since the list is positional. With 100 frames written and last at
// 250, 150 lengths give lines of 60, 60 and 30.
void RunRecorder::writeFrameTimes(std::int64_t last) {
    const std::int64_t count = std::min<std::int64_t>(last - framesWritten_, static_cast<std::int64_t>(frameSeconds_.size()));
    if (count <= 0) return;
    const bool allDefault = std::all_of(frameSeconds_.begin(), frameSeconds_.begin() + count,
                                        [this](float s) { return s == setup_.defaultFrameSeconds; });
    std::string line;
    std::size_t onLine = 0;
    for (std::int64_t i = 0; i < count; ++i) {
        if (allDefault) break;
        if (onLine == 0) line = "frame-times";
        line += " " + shortest(frameSeconds_[static_cast<std::size_t>(i)]);
        if (++onLine == kFrameTimesPerLine || i + 1 == count) {
            writeLine(line);
            onLine = 0;
        }
    }
    // Default lengths are dropped here as well, keeping the front of the queue at frame
    // framesWritten_ + 1.
    frameSeconds_.erase(frameSeconds_.begin(), frameSeconds_.begin() + count);
    framesWritten_ += count;
}

void RunRecorder::waitUntilGap(std::int64_t gap) {
    if (gap <= cursorGap_) return;
    // The lengths go before the wait, because the wait is what uses those frames up.
    writeFrameTimes(gap);
    writeLine("wait " + exact(timeAtGap(gap) - timeAtGap(cursorGap_)));
    cursorGap_ = gap;
    // Keeps at least one entry, so timeAtGap has a last value to fall back on.
    const std::int64_t drop = std::min<std::int64_t>(cursorGap_ - firstGapKept_, static_cast<std::int64_t>(gapSeconds_.size()) - 1);
    if (drop > 0) {
        gapSeconds_.erase(gapSeconds_.begin(), gapSeconds_.begin() + drop);
        firstGapKept_ += drop;
    }
}

// Writes queued steps until one is too recent or needs a frame whose length is unknown; the rest
// stay queued in order. Take a press and a release both at gap 10: the press is written there and
// moves the cursor to 11, so the release is written at 11 and leaves it at 12.
void RunRecorder::flush(std::int64_t before, bool all) {
    std::stable_sort(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) {
        if (a.gap != b.gap) return a.gap < b.gap;
        return !a.takesFrame && b.takesFrame;  // what takes no frame goes first
    });
    // The number of the last frame whose length has been reported.
    const std::int64_t framesKnown = framesWritten_ + static_cast<std::int64_t>(frameSeconds_.size());
    std::size_t done = 0;
    while (done < pending_.size()) {
        const Pending& p = pending_[done];
        if (!all && p.gap > before) break;
        // Earlier presses may have pushed the cursor past this step's own gap; it then follows at
        // once, without a wait.
        const std::int64_t at = std::max(p.gap, cursorGap_);
        if (p.takesFrame && !all && at + 1 > framesKnown) break;
        waitUntilGap(at);
        if (p.takesFrame) {
            // The press or release runs frame at + 1 itself, so that frame's length must be listed
            // before the step.
            writeFrameTimes(at + 1);
            cursorGap_ = at + 1;
        }
        writeLine(p.line);
        ++done;
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(done));
}

// Safe to call twice; the second call returns at once. The observers go first, so nothing is
// queued while the end is written.
void RunRecorder::finish() {
    if (finished_ || engine_ == nullptr) return;
    finished_ = true;
    engine_->setFrameObserver({});
    engine_->input().setQueueObserver({});
    const std::int64_t gap = engine_->time().frameCount;
    // Adds the time of the last gap if onFrame has not, so the final wait measures up to the real
    // end.
    if (gap > firstGapKept_ + static_cast<std::int64_t>(gapSeconds_.size()) - 1)
        gapSeconds_.push_back(engine_->time().unscaledTimeSeconds);
    const bool quit = engine_->app().quitRequested();
    if (quit) {
        // The press that quit the game would end a replay with a failure; `quit` ends it here.
        std::erase_if(pending_, [gap](const Pending& p) { return p.takesFrame && p.gap >= gap - 1; });
    }
    if (engine_->sceneName() != scene_) {
        scene_ = engine_->sceneName();
        add("expect-scene " + word(scene_), false, gap);
    }
    // With all set, steps are written even if the frame they need never ran.
    flush(gap, true);
    // Brings the replay to the last recorded frame before the end state is checked.
    waitUntilGap(gap);
    writeLine("# The end of the run: its scene and saved progress.");
    writeLine("expect-scene " + word(engine_->sceneName()));
    if (const ProgressStore* store = engine_->find<ProgressStore>()) {
        for (std::string_view key : ProgressKeys::intKeys)
            writeLine("expect-store " + std::string(key) + " " + std::to_string(store->getInt(key)));
        for (std::string_view key : ProgressKeys::floatKeys)
            writeLine("expect-store " + std::string(key) + " " + shortest(store->getFloat(key)));
    }
    if (quit) writeLine("quit");
}

}  // namespace tq
