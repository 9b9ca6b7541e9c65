/*
 * Flips the stored ghost choice on a press and rewrites the label from the store, so the text
 * follows what was saved.
 */
#include "frontend/GhostSetting.h"

#include "level/GhostRun.h"
#include "platform/core/Engine.h"
#include "progress/ProgressStore.h"

namespace tq {

void GhostSetting::onCreate() { show(); }

void GhostSetting::Toggle() {
    ProgressStore& store = engine().require<ProgressStore>();
    GhostRun::setShown(store, !GhostRun::shown(store));
    show();
}

void GhostSetting::show() {
    if (!GhostLabel) return;
    const ProgressStore* store = engine().find<ProgressStore>();
    // Without a store the label reads ON, whereas Toggle requires one.
    GhostLabel->text = store == nullptr || GhostRun::shown(*store) ? "GHOST ON" : "GHOST OFF";
}

}  // namespace tq
