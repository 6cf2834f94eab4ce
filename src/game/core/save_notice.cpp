#include "game/core/save_notice.h"

#include "engine/platform/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/reflect/registry.h"
#include "engine/scene/world.h"

namespace game {

double SaveNotice::NextStepDue() const {
    eng::GameObject* n = notice.get();
    if (!n || !world().hasPrefs()) return eng::kIdle;
    const eng::PrefStore& prefs = world().prefs();
    bool show = prefs.SavingDisabled() || prefs.ConsecutiveFailures() >= failuresToShow;
    return n->activeSelf() == show ? eng::kIdle : 0;
}

void SaveNotice::Update() {
    eng::GameObject* n = notice.get();
    if (!n || !world().hasPrefs()) return;
    const eng::PrefStore& prefs = world().prefs();
    bool show = prefs.SavingDisabled() || prefs.ConsecutiveFailures() >= failuresToShow;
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
    t.Field("notice", &SaveNotice::notice).Field("failuresToShow", &SaveNotice::failuresToShow);
}
