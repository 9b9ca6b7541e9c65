/*
 * Gives the engine a fixed screen, a reachability and a logging URL opener, then steps it with a
 * constant frame time.
 */
#include "platform/backends/headless/HeadlessBackend.h"

#include <cmath>

namespace tq {

void HeadlessBackend::attach(Engine& engine) const {
    App& app = engine.app();
    app.setScreenSize(options_.screenWidth, options_.screenHeight);
    app.setCurrentResolution({options_.screenWidth, options_.screenHeight, 60});
    app.setReachability(options_.offline ? Reachability::NotReachable : Reachability::ViaLocalArea);
    Log& log = engine.log();
    app.setUrlOpener([&log](const std::string& url) {
        log.info("Open URL: " + url);
        return true;
    });
}

long HeadlessBackend::run(Engine& engine) const {
    // A part frame counts as a whole one: with 0.25 s frames, 1 s gives 4, 1.1 s gives 5 and 0 s
    // none.
    const double frames = std::ceil(options_.seconds / options_.frameSeconds - 1e-9);
    long count = 0;
    for (; count < static_cast<long>(frames) && !engine.app().quitRequested(); ++count)
        engine.frame(options_.frameSeconds);
    return count;
}

}  // namespace tq
