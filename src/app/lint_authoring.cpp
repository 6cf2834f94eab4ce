// Settings a room author can leave out by mistake, each of which the game can only log at the
// moment the player runs into it.
#include <functional>
#include <string>

#include "app/lint.h"
#include "game/core/save_notice.h"
#include "game/core/settings.h"
#include "game/panels/input_panel_seq.h"
#include "game/panels/input_panel_tsumami.h"
#include "game/room/screws.h"
#include "game/views/frame_manager.h"
#include "game/views/push_button.h"

namespace app {

namespace {

void CheckObject(const LintScene& sc, eng::GameObject& o, LintReport& report, bool& notice) {
    auto unset = [&](const eng::ObjRef& ref, const char* field) {
        if (!ref.get()) report.Problem(sc, o, std::string(field) + " is not set");
    };
    if (auto* st = o.GetComponent<game::Settings>())
        for (const std::string& key : game::Settings::RepeatedExtensionKeys(st->catalogueExtension))
            report.Problem(sc, o, "catalogueExtension repeats \"" + key + "\"");
    if (auto* n = o.GetComponent<game::SaveNotice>()) {
        notice = true;
        unset(n->notice, "notice");
    }
    if (auto* door = o.GetComponent<game::Door>()) {
        unset(door->targetObject_Cleared, "targetObject_Cleared");
        unset(door->targetObject_NotCleared, "targetObject_NotCleared");
    }
    if (auto* mover = o.GetComponent<game::FrameMover_WithPushSprite>())
        unset(mover->nextFrame, "nextFrame");
    auto answer = [&](bool empty) {
        if (empty) report.Problem(sc, o, "the answer list ans is empty");
    };
    if (auto* seq = o.GetComponent<game::InputPanelSeq>()) answer(seq->ans.empty());
    if (auto* knob = o.GetComponent<game::InputPanelTsumami>()) answer(knob->ans.empty());
    if (auto* screws = o.GetComponent<game::ScrewManager>())
        unset(screws->OpenButton, "OpenButton");
}

const bool registered = RegisterLintCheck([](const LintScene& sc, LintReport& report) {
    bool notice = false;
    for (auto* r : sc.roots)
        Walk(*r, [&](eng::GameObject& o) { CheckObject(sc, o, report, notice); });
    // The objects of the title scene live for the whole run, so the notice belongs there.
    if (sc.name == "title" && !notice)
        report.Problem(sc.name,
                       "the title scene has no SaveNotice, so a player whose progress is not "
                       "being saved is never told");
});

}  // namespace

}  // namespace app
