/*
 * Turns the preference store's save state into two signals: a notice while saves fail or are off,
 * and a short mark once a progress save is on disk. Update makes the changes, while NextStepDue
 * repeats its comparisons without changing anything, to say how soon the next step is needed. Both
 * learn of a progress save from the static counter in Settings rather than from a callback.
 */
#include "game/core/save_notice.h"

#include <algorithm>

#include "engine/platform/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/reflect/registry.h"
#include "engine/scene/world.h"
#include "game/core/settings.h"

namespace game {

bool SaveNotice::NoticeWanted(const eng::PrefStore& prefs) const {
    return prefs.SavingDisabled() || prefs.ConsecutiveFailures() >= failuresToShow;
}

void SaveNotice::Awake() {
    // Saves counted before this object woke are taken as seen, so they raise no mark.
    seenSaves_ = Settings::saveCount;
    if (auto* m = savedMark.get()) m->SetActive(false);
}

double SaveNotice::NextStepDue() const {
    if (!world().hasPrefs()) return eng::kIdle;
    const eng::PrefStore& prefs = world().prefs();
    double due = eng::kIdle;
    if (eng::GameObject* n = notice.get()) {
        // Zero asks for a step at once, since Update would now switch the notice.
        if (n->activeSelf() != NoticeWanted(prefs)) return 0;
    }
    if (eng::GameObject* m = savedMark.get()) {
        if (Settings::saveCount != seenSaves_) return 0;
        // The writer reports on its own thread: a save on its way is looked for a few times a
        // second until it lands.
        if (savePending_) due = std::min(due, 0.1);
        // A mark shown at 10 s for 1.5 s gives 1.1 when asked at 10.4 s.
        if (m->activeSelf())
            due = std::min(due, std::max(0.0, shownAt_ + savedMarkSeconds - world().Time()));
    }
    return due;
}

void SaveNotice::UpdateSavedMark() {
    eng::GameObject* m = savedMark.get();
    if (!m) return;
    const eng::PrefStore& prefs = world().prefs();
    double now = world().Time();
    if (Settings::saveCount != seenSaves_) {
        seenSaves_ = Settings::saveCount;
        // A save asked for while another is pending keeps the first threshold: requests at
        // generations 7 and 8 leave 7, so reaching 8 raises the mark.
        if (!savePending_) pendingAfter_ = Settings::saveAfterGeneration;
        savePending_ = true;
    }
    if (savePending_ && prefs.SavingDisabled()) savePending_ = false;
    if (savePending_ && prefs.Generation() > pendingAfter_ && prefs.ConsecutiveFailures() == 0) {
        savePending_ = false;
        // A save landing too soon after the last mark gets none, not a delayed one, as the pending
        // flag is already cleared.
        if (now - shownAt_ >= savedMarkEvery) {
            shownAt_ = now;
            m->SetActive(true);
        }
    }
    if (m->activeSelf() && now - shownAt_ >= savedMarkSeconds) m->SetActive(false);
}

void SaveNotice::Update() {
    if (!world().hasPrefs()) return;
    UpdateSavedMark();
    eng::GameObject* n = notice.get();
    if (!n) return;
    const eng::PrefStore& prefs = world().prefs();
    bool show = NoticeWanted(prefs);
    if (n->activeSelf() == show) return;
    n->SetActive(show);
    if (show)
        eng::LogWarning("SaveNotice: progress is not being saved");
    else
        eng::LogInfo("SaveNotice: progress is saved again");
}

}  // namespace game

using game::SaveNotice;
ENG_COMPONENT(SaveNotice) {
    t.Doc(
        "Shows `notice` while saves to disk fail, and with `savedMark` a small mark when a save "
        "has reached the disk.");
    t.Field("notice", &SaveNotice::notice, "the line shown while saving fails")
        .Field("failuresToShow", &SaveNotice::failuresToShow,
               "the failed saves in a row before it shows")
        .Field("savedMark", &SaveNotice::savedMark, "the mark of a save on disk (optional)")
        .Field("savedMarkSeconds", &SaveNotice::savedMarkSeconds, "how long the mark shows")
        .Field("savedMarkEvery", &SaveNotice::savedMarkEvery,
               "the least seconds between two marks");
}
