/*
 * Applies one of three quality levels and keeps the engine setting, the stored choice and the
 * markers in step, since all changes go through apply. The first start picks medium; later ones
 * repeat the stored level.
 */
#include "frontend/QualityScript.h"

#include "platform/core/Engine.h"
#include "platform/render/QualitySettings.h"
#include "progress/ProgressKeys.h"
#include "progress/ProgressStore.h"

namespace tq {

void QualityScript::onCreate() {
    ProgressStore& store = engine().require<ProgressStore>();
    if (store.getInt(ProgressKeys::NewOne) == 0) {
        MediumQuality();
        store.setInt(ProgressKeys::NewOne, 1);
        return;
    }
    // A stored value other than 1 to 3 changes neither the quality nor the markers.
    switch (store.getInt(ProgressKeys::QualityLvl)) {
        case 1: LowQuality(); break;
        case 2: MediumQuality(); break;
        case 3: HighQuality(); break;
        default: break;
    }
}

void QualityScript::LowQuality() { apply(1, true, false, false); }
void QualityScript::MediumQuality() { apply(2, false, true, false); }
void QualityScript::HighQuality() { apply(3, false, false, true); }

// Callers pass exactly one true flag, so one marker shows at a time.
void QualityScript::apply(int level, bool low, bool medium, bool high) {
    QualitySettings::setQualityLevel(level);
    engine().require<ProgressStore>().setInt(ProgressKeys::QualityLvl, level);
    if (LowSelected) LowSelected->setActive(low);
    if (MediumSelected) MediumSelected->setActive(medium);
    if (HighSelected) HighSelected->setActive(high);
}

}  // namespace tq
