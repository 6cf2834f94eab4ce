/*
 * Runs the ending screen around one shared value, the rank in `no`, where -1 means that there is
 * none. Start raises the white cover and launches GetNo, which waits for the server's reply and
 * stores the rank; a separate ShowGUI message swaps the cover for the controls and writes the rank
 * line. ShowGUI reads `no` once, so the rank must be stored before that message to appear on
 * screen. A failed request is only logged and never holds up the ending. The back key and the
 * title button share one way out, OnBackToTitleClick.
 */
#include "game/menus/ed_manager.h"

#include <charconv>

#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/prefs/pref_store.h"
#include "engine/reflect/registry.h"
#include "engine/scene/world.h"
#include "game/core/play_clock.h"
#include "game/core/scene_flow.h"
#include "game/core/settings.h"
#include "game/core/sound_manager.h"
#include "game/menus/gui_title.h"
#include "game/menus/server_url.h"

namespace game {

namespace {

// An unset reference is skipped silently, so a scene may leave out any of these objects without
// stopping the caller halfway.
void SetActive(const eng::ObjRef& o, bool on) {
    if (auto* g = o.get()) g->SetActive(on);
}

// A reply is outside input: show a short, printable excerpt of it in the log.
std::string Excerpt(std::string_view body) {
    // The cast keeps bytes above 127 from turning negative where char is signed; without it they
    // would count as control characters and Japanese text would come out as question marks. A line
    // break does become one, so "<html>" and a newline are logged as "<html>?" on a single line.
    // The cut is at 32 bytes, not characters, so it can split a multi-byte character.
    std::string out;
    for (char c : body.substr(0, 32))
        out += static_cast<unsigned char>(c) < 32 || c == 127 ? '?' : c;
    if (body.size() > 32) out += "...";
    return out;
}

}  // namespace

// Accepts the whole body or nothing. "12" with a line break after it gives 12 and "007" gives 7,
// while "12a", "1 2", "-3", "0" and a body of blanks give nullopt.
std::optional<int32_t> edManager::ParseRank(std::string_view body) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!body.empty() && blank(body.front()))
        body.remove_prefix(1);
    while (!body.empty() && blank(body.back()))
        body.remove_suffix(1);
    // The empty test has to come first, because front() on an empty view is undefined.
    if (body.empty() || body.front() < '0' || body.front() > '9') return std::nullopt;
    int32_t v = 0;
    // from_chars stops at the first character that is not a digit, so `end` short of the body's
    // end means trailing text: "12a" parses as 12 but leaves the "a". A number too large for
    // int32_t, such as 3000000000, is reported through `ec`.
    auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), v);
    // A rank counts this player, so it is at least 1; -1 already means "no rank".
    if (ec != std::errc() || end != body.data() + body.size() || v < 1) return std::nullopt;
    return v;
}

void edManager::Start() {
    // The line is optional twice over: without the text object or a preference store it is left as
    // it stands. With a store but no saved time, the time shown is that of 0.
    if (eng::Text* stats = txtStats.get(); stats && world().hasPrefs()) {
        const eng::PrefStore& prefs = world().prefs();
        std::string time = PlayClock::Format(prefs.GetInt(PlayClock::kKey, 0));
        std::string hints = std::to_string(PlayClock::HintsUsed(prefs));
        stats->text = world().platform().Language() == "ja"
                          ? "クリアタイム " + time + "　使ったヒント " + hints
                          : "Time " + time + "   Hints used: " + hints;
    }
    SetActive(guiWhite, true);
    SetActive(guiEd, false);
    SetActive(nowloading, false);
    // Cleared before GetNo starts, since that sequence is what fills it in.
    no = -1;
    StartSequence(GetNo());
}

eng::Sequence edManager::GetNo() {
    if (!world().hasWeb()) {
        eng::LogInfo("get no. error.");
        co_return;
    }
    std::vector<eng::FormField> form = {
        {"app", Settings::appID}, {"process", "out_num"}, {"update", "1"}};
    www = world().web().PostForm(ServerUrl("/getclearno.php"), form);
    // The sequence waits on its own copy of the pointer, because OnDisable clears `www` and the
    // wait must not depend on that member.
    eng::WebRequestPtr request = www;
    auto done = [request] { return request->isDone(); };
    co_await eng::Until(done);
    if (!request->error().empty()) {
        eng::LogInfo("get no. error.");
        eng::LogInfo("edManager : " + request->error());
        co_return;
    }
    if (auto rank = ParseRank(request->text())) {
        no = *rank;
        eng::LogInfo("get no. success.");
    } else {
        eng::LogInfo("get no. reply is not a rank: \"" + Excerpt(request->text()) + "\"");
    }
}

void edManager::ShowGUI() {
    SetActive(guiEd, true);
    SetActive(guiWhite, false);
    // The controls are already up at this point, so a missing rank costs the player only the rank
    // line.
    if (no == -1) return;
    eng::Text* text = txtNo.get();
    if (!text) {
        eng::LogWarning("edManager : txtNo is not set.");
        return;
    }
    if (world().platform().Language() == "ja")
        text->text = "あなたは" + std::to_string(no) + "番目の脱出成功者です";
    else
        text->text = "You are No." + std::to_string(no) + ".";
    world().MarkDirty();
}

void edManager::Update() {
    if (BackKeyReleasedFor(*this)) OnBackToTitleClick();
}

double edManager::NextStepDue() const {
    return eng::kIdle;
}

void edManager::OnDisable() {
    www.reset();
}

void edManager::OnMoreAppClick() {
    SoundManager::PlaySound("Button");
    world().platform().OpenURL(Settings::appsURL);
}

void edManager::OnReviewClick() {
    SoundManager::PlaySound("Button");
    world().platform().OpenURL(Settings::reviewURL);
}

void edManager::OnShareClick() {
    SoundManager::PlaySound("Button");
    // The rank goes out as it stands, so the receiver gets -1 when there is none.
    SendToNamed(*this, "SNSManager", "OnShareClick", no);
}

void edManager::OnLineClick() {
    SoundManager::PlaySound("Button");
}

void edManager::OnTwitterClick() {
    SoundManager::PlaySound("Button");
}

void edManager::OnFacebookClick() {
    SoundManager::PlaySound("Button");
}

void edManager::OnBackToTitleClick() {
    // The cover goes up before the slower steps. If no "AdManager" object exists, SendToNamed only
    // logs it and the title still loads.
    SetActive(nowloading, true);
    SoundManager::PlaySound("Button");
    SendToNamed(*this, "AdManager", "ShowInterstitial");
    StartSequence(Singleton::LoadLevelWithDelay("title"));
}

}  // namespace game

using game::edManager;

ENG_COMPONENT(edManager) {
    t.Doc(
        "The ending: a white cover while the escape rank is asked of the maker's server, then the "
        "controls with the rank line, sharing and the way back to the title.");
    t.Field("guiEd", &edManager::guiEd, "the ending's controls")
        .Field("guiWhite", &edManager::guiWhite, "the white cover")
        .Field("txtNo", &edManager::txtNo, "the text of the rank line")
        .Field("txtStats", &edManager::txtStats,
               "the line of the time taken and hints used (optional)")
        .Field("nowloading", &edManager::nowloading, "the loading cover")
        .Handler("ShowGUI", &edManager::ShowGUI, "shows the ending's controls")
        .Handler("OnMoreAppClick", &edManager::OnMoreAppClick)
        .Handler("OnReviewClick", &edManager::OnReviewClick)
        .Handler("OnShareClick", &edManager::OnShareClick)
        .Handler("OnLineClick", &edManager::OnLineClick)
        .Handler("OnTwitterClick", &edManager::OnTwitterClick)
        .Handler("OnFacebookClick", &edManager::OnFacebookClick)
        .Handler("OnBackToTitleClick", &edManager::OnBackToTitleClick, "goes back to the title");
}
