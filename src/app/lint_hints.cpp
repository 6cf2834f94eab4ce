/*
 * Holds a scene's hint objects against the hint table of the game file and reports where the two
 * disagree. The check registered at the bottom walks the scene and, at a HintManager, looks at its
 * name and references, then at the keys and page texts of the table, and last at the objects under
 * Hints. A hint with an object of its own there must bring numbered pages. One without is made
 * from its texts, so the page template is demanded just when such a hint exists.
 */
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "app/lint.h"
#include "engine/reflect/registry.h"
#include "engine/render/sprite.h"
#include "game/ads/ad_manager.h"
#include "game/core/game_file.h"
#include "game/hints/hint_manager.h"

namespace app {

namespace {

// The pages a scene gives a hint itself: "frame1" to "frameN", nothing else, at least one.
void CheckPages(const LintScene& sc, eng::GameObject& hint, LintReport& report) {
    // Children whose names begin with "frame" are counted first, then that many numbers are looked
    // up from 1. With frame1, frame2 and frame4 the count is 3, so frame3 is reported as missing.
    // A name such as frameX is counted too and comes out as a missing number.
    size_t pages = 0;
    for (auto& child : hint.children()) {
        if (child->name().rfind("frame", 0) != 0) {
            report.Problem(sc, *child, "the hint page is not named frameN");
            continue;
        }
        ++pages;
    }
    if (pages == 0) report.Problem(sc, hint, "the hint has no pages");
    for (size_t i = 1; i <= pages; ++i)
        if (!hint.FindChild("frame" + std::to_string(i)))
            report.Problem(sc, hint,
                           "the hint has no page frame" + std::to_string(i) + " of its " +
                               std::to_string(pages));
}

// The game file's table: keys the catalogue has, pages in both languages.
void CheckTable(const game::GameFile& g, const LintScene& sc, LintReport& report) {
    // The raw text serves to turn a pointer into a line number; the values checked come from the
    // parsed table. When the file cannot be opened the text stays empty, and problems name the
    // file and pointer without a line.
    std::string text;
    if (std::ifstream in(sc.contentDir / game::GameFile::kFileName, std::ios::binary); in)
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // "game.json:12: /hints/0/key": the file and line of the value, then its place.
    auto place = [&](const std::string& pointer) {
        std::string where = game::GameFile::kFileName;
        if (!text.empty()) where += ":" + std::to_string(eng::LineOfPointer(text, pointer));
        return where + ": " + pointer;
    };
    for (size_t i = 0; i < g.hints.size(); ++i) {
        const game::HintEntry& h = g.hints[i];
        const std::string at = "/hints/" + std::to_string(i);
        // Without a catalogue no key can be called unknown, so both key checks pass.
        auto known = [&](const std::string& key) {
            return !sc.catalogue || sc.catalogue->count(key) > 0;
        };
        if (!known(h.when.key))
            report.Problem(place(at + "/key"), "the hint \"" + h.id + "\" reads \"" + h.when.key +
                                                   "\", which is not in the progress catalogue");
        if (h.passedWhen && !known(h.passedWhen->key))
            report.Problem(place(at + "/passedWhen/key"),
                           "the hint \"" + h.id + "\" reads \"" + h.passedWhen->key +
                               "\", which is not in the progress catalogue");
        for (bool ja : {false, true}) {
            const char* lang = ja ? "ja" : "en";
            const auto& pages = h.Pages(ja);
            if (pages.empty())
                report.Problem(place(at + "/pages/" + lang),
                               "the hint \"" + h.id + "\" has no page in " + lang);
            // The search goes byte by byte. In UTF-8 the wide space is E3 80 80, and no other
            // character consists of just those byte values, so a page of Japanese text is not
            // taken for blank.
            for (size_t p = 0; p < pages.size(); ++p)
                if (pages[p].find_first_not_of(" \t\n\u3000") == std::string::npos)
                    report.Problem(place(at + "/pages/" + lang + "/" + std::to_string(p)),
                                   "the page of the hint \"" + h.id + "\" is empty");
        }
    }
}

void CheckHintManager(const LintScene& sc, eng::GameObject& o, const game::HintManager& hm,
                      LintReport& report) {
    if (o.name() != "HintManager")
        report.Problem(sc, o, "the HintManager object must be named \"HintManager\"");
    const std::pair<const char*, const eng::ObjRef*> refs[] = {
        {"pHint", &hm.pHint},          {"AdMessageBox", &hm.AdMessageBox},
        {"NoNetwork", &hm.NoNetwork},  {"HintDetail", &hm.HintDetail},
        {"Hints", &hm.Hints},          {"taptonext", &hm.taptonext},
        {"taptoclose", &hm.taptoclose}};
    // objWhiteOut may stay unset: a room without a timer has nothing that covers the screen.
    for (auto& [field, ref] : refs)
        if (!ref->get()) report.Problem(sc, o, std::string("HintManager.") + field + " is not set");
    std::shared_ptr<const game::GameFile> g;
    try {
        g = game::GameFileFor(sc.contentDir);
    } catch (const eng::SceneError&) {
        return;  // reported once for the whole lint
    }
    // Comes before the look at Hints because the table's keys and texts can be judged without that
    // object.
    CheckTable(*g, sc, report);
    eng::GameObject* hints = hm.Hints.get();
    if (!hints) return;
    // With hints a and b in the table and children a and c under Hints, a has its pages checked, b
    // sets madeFromTexts, and c is reported as not in the table.
    std::set<std::string> inTable;
    bool madeFromTexts = false;
    for (const auto& h : g->hints) {
        inTable.insert(h.id);
        if (eng::GameObject* given = hints->FindChild(h.id))
            CheckPages(sc, *given, report);
        else
            madeFromTexts = true;
    }
    for (auto& child : hints->children())
        if (!inTable.count(child->name()))
            report.Problem(
                sc, *child,
                std::string("the hint is not in the hint table of ") + game::GameFile::kFileName);
    if (!madeFromTexts) return;
    eng::GameObject* look = hm.pageTemplate.get();
    if (!look)
        report.Problem(sc, o,
                       std::string("HintManager.pageTemplate is not set (the pages of ") +
                           game::GameFile::kFileName + "'s hints need its look)");
    else if (!look->GetComponent<eng::Text>())
        report.Problem(sc, *look, "the hint pages' template has no Text");
}

// The initializer matters, not the value: running it at start-up is what adds the check.
const bool registered = RegisterLintCheck([](const LintScene& sc, LintReport& report) {
    for (auto* root : sc.roots)
        Walk(*root, [&](eng::GameObject& o) {
            if (auto* hm = o.GetComponent<game::HintManager>())
                CheckHintManager(sc, o, *hm, report);
            if (o.GetComponent<game::AdManager>() && o.name() != "AdManager")
                report.Problem(sc, o, "the AdManager object must be named \"AdManager\"");
        });
});

}  // namespace

}  // namespace app
