/*
 * Lets a replay script set the network and advertising the game sees, and check what its hint
 * system displays. The two setters write to the game options first and then to a game already
 * running, so a script can give them before there is a game. The check turns the hint manager's
 * state into a short phrase and compares it with one built from the script's words, so the same
 * text decides the result and words the failure.
 */
#include "app/replay.h"
#include "engine/backend/headless/headless.h"
#include "engine/scene/world.h"
#include "game/hints/hint_manager.h"

namespace app {

namespace {

void SetNetwork(ReplayContext& ctx, const std::vector<std::string>& a) {
    if (a[0] != "offline" && a[0] != "online") ReplayContext::Usage("net offline|online");
    bool on = a[0] == "online";
    ctx.GameOptions().network = on;
    // Without a game the option set above is all there is to change; with one that has no headless
    // platform, the option also changes alone.
    if (!ctx.HasGame()) return;
    if (eng::HeadlessPlatform* p = ctx.Game().headless()) p->network = on;
}

void ScriptAds(ReplayContext& ctx, const std::vector<std::string>& a) {
    const char* usage = "ads fill|nofill|fail-open, or ads reward finish|close";
    // This refers to the options themselves, and each form sets one field: `ads reward close`
    // after `ads nofill` leaves the fill at NoFill.
    eng::AdsScript& script = ctx.GameOptions().adsScript;
    if (a[0] == "reward") {
        if (a.size() != 2 || (a[1] != "finish" && a[1] != "close")) ReplayContext::Usage(usage);
        script.reward =
            a[1] == "finish" ? eng::AdsScript::RewardEnd::Finish : eng::AdsScript::RewardEnd::Close;
    } else if (a.size() == 1 && a[0] == "fill") {
        script.fill = eng::AdsScript::Fill::Fill;
    } else if (a.size() == 1 && a[0] == "nofill") {
        script.fill = eng::AdsScript::Fill::NoFill;
    } else if (a.size() == 1 && a[0] == "fail-open") {
        script.fill = eng::AdsScript::Fill::FailOpen;
    } else {
        ReplayContext::Usage(usage);
    }
    // From here on the options already hold the new orders, so the error below does not undo them.
    if (!ctx.HasGame()) return;
    eng::ScriptedAds* ads = ctx.Game().scriptedAds();
    if (!ads)
        throw ReplayScriptError("ads: the game runs another advertising provider (--ads " +
                                ctx.GameOptions().ads + "); only the scripted one takes orders");
    ads->script = script;
}

// What the hint system shows, as the check words it: "hint5 page 2", "the question box", ...
std::string Shown(game::HintManager* hm) {
    if (!hm) return "no HintManager";
    // A reference that yields no object counts as not showing, so the checks below need no null
    // tests of their own.
    auto active = [](const eng::ObjRef& r) { return r.get() && r->activeInHierarchy(); };
    // The hint page is tested first, so it wins over a box that is active at the same time; both
    // the detail screen and the hint itself must be active.
    if (active(hm->HintDetail) && active(hm->hint))
        return hm->hint->name() + " page " + std::to_string(hm->frameidx);
    if (active(hm->AdMessageBox)) return "the question box";
    if (active(hm->NoNetwork)) return "the no-network box";
    return "no hint";
}

void ExpectHint(ReplayContext& ctx, const std::vector<std::string>& a) {
    eng::World& w = ctx.Game().world();
    eng::GameObject* obj = w.Find("HintManager");
    auto* hm = obj ? obj->GetComponent<game::HintManager>() : nullptr;
    std::string found = Shown(hm);
    std::string want;
    if (a[0] == "none") {
        if (a.size() > 1) ReplayContext::Usage("expect hint none|ID [PAGE]");
        want = "no hint";
        // These phrases must match the ones Shown returns, letter for letter. "no HintManager" is
        // left out on purpose: a scene without the manager fails even `expect hint none`.
        if (found == "no hint" || found == "the question box" || found == "the no-network box")
            return;
        ReplayContext::Fail(want, found);
    }
    // `expect hint hint5 2` wants "hint5 page 2", and without a page "hint5 page 1". The page is
    // compared as typed, so "02" would not match page 2.
    want = a[0] + " page " + (a.size() > 1 ? a[1] : "1");
    if (a.size() > 1) ReplayContext::Int(a[1], "expect hint");
    if (found != want) ReplayContext::Fail(want, found);
}

const char* const kSection = "Hints and advertising";

// Initialising this constant runs the registrations during static initialisation; the returned
// value only gives it something to hold.
const bool registered = [] {
    RegisterReplayCommand({.name = "net",
                           .minArgs = 1,
                           .maxArgs = 1,
                           .usage = "net offline|online",
                           .section = kSection,
                           .doc = {{"net offline", "the platform reports no network"},
                                   {"net online", "the platform reports a network"}},
                           .run = SetNetwork});
    RegisterReplayCommand(
        {.name = "ads",
         .minArgs = 1,
         .maxArgs = 2,
         .usage = "ads fill|nofill|fail-open, or ads reward finish|close",
         .section = kSection,
         .doc = {{"ads fill", "loads succeed and ads open (the default)"},
                 {"ads nofill", "loads fail with \"No fill.\" (retried by the game every 15 s)"},
                 {"ads fail-open",
                  "loads succeed, but showing fails to open the full-screen content"},
                 {"ads reward finish|close",
                  "a shown rewarded video grants its reward and then closes (`finish`, the "
                  "default), or closes without it (`close`)"}},
         .run = ScriptAds});
    RegisterReplayCommand(
        {.name = "expect hint",
         .minArgs = 1,
         .maxArgs = 2,
         .usage = "expect hint none|ID [PAGE]",
         .section = kSection,
         .doc = {{"expect hint ID [PAGE]",
                  "the hint screen shows hint ID on page PAGE (default 1); the failure names "
                  "what shows instead (another hint and page, the question box, the no-network "
                  "box, no hint)"},
                 {"expect hint none",
                  "no hint screen is open (the question or no-network box may be)"}},
         .run = ExpectHint});
    return true;
}();

}  // namespace

}  // namespace app
