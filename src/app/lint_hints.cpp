/*
 * Checks how a scene's hint screen and advertising object are set up, and reports faults without
 * stopping at the first. One registered check walks the objects under the scene's roots and picks
 * them by component. A HintManager found there has its references tested, and then its hint table
 * is held against the objects under Hints, whose pages are checked in turn.
 */
#include <string>

#include "app/lint.h"
#include "game/ads/ad_manager.h"
#include "game/hints/hint_manager.h"

namespace app {

namespace {

// The hint screen's pages: "frame1" to "frameN", nothing else, at least one.
void CheckPages(const LintScene& sc, eng::GameObject& hint, LintReport& report) {
    size_t pages = 0;
    for (auto& child : hint.children()) {
        if (child->name().rfind("frame", 0) != 0) {
            report.Problem(sc.name, "hint page " + child->Path() + " is not named frameN");
            continue;
        }
        ++pages;
    }
    // The count gives the names to look for, so a gap shows up even when each name starts well.
    // With children frame1 and frame3, pages is 2 and the loop reports frame2 as missing.
    if (pages == 0) report.Problem(sc.name, "hint " + hint.Path() + " has no pages");
    for (size_t i = 1; i <= pages; ++i)
        if (!hint.FindChild("frame" + std::to_string(i)))
            report.Problem(sc.name, "hint " + hint.Path() + " has no page frame" +
                                        std::to_string(i) + " of its " + std::to_string(pages));
}

void CheckHintManager(const LintScene& sc, eng::GameObject& o, const game::HintManager& hm,
                      LintReport& report) {
    if (o.name() != "HintManager")
        report.Problem(sc.name,
                       o.Path() + ": the HintManager object must be named \"HintManager\"");
    const std::pair<const char*, const eng::ObjRef*> refs[] = {
        {"pHint", &hm.pHint},           {"AdMessageBox", &hm.AdMessageBox},
        {"NoNetwork", &hm.NoNetwork},   {"HintDetail", &hm.HintDetail},
        {"Hints", &hm.Hints},           {"taptonext", &hm.taptonext},
        {"taptoclose", &hm.taptoclose}, {"objWhiteOut", &hm.objWhiteOut}};
    for (auto& [field, ref] : refs)
        if (!ref->get())
            report.Problem(sc.name, o.Path() + ": HintManager." + field + " is not set");
    eng::GameObject* hints = hm.Hints.get();
    // An unset Hints was reported by the loop above, and the table cannot be looked up without it.
    if (!hints) return;
    for (const auto& entry : game::HintManager::Table()) {
        eng::GameObject* hint = hints->FindChild(entry.id);
        if (!hint)
            report.Problem(sc.name,
                           "hint \"" + entry.id + "\" has no object under " + hints->Path());
        else
            CheckPages(sc, *hint, report);
    }
}

// The constant exists for its initialiser, which registers the check during static initialisation,
// with no call from elsewhere.
const bool registered = RegisterLintCheck([](const LintScene& sc, LintReport& report) {
    for (auto* root : sc.roots)
        Walk(*root, [&](eng::GameObject& o) {
            if (auto* hm = o.GetComponent<game::HintManager>())
                CheckHintManager(sc, o, *hm, report);
            if (o.GetComponent<game::AdManager>() && o.name() != "AdManager")
                report.Problem(sc.name,
                               o.Path() + ": the AdManager object must be named \"AdManager\"");
        });
});

}  // namespace

}  // namespace app
