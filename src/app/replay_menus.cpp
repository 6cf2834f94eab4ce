// Replay commands of the menus: the test server's replies, links opened, shares and texts.
#include <algorithm>

#include "app/replay.h"
#include "engine/backend/headless/headless.h"
#include "engine/net/web_client.h"
#include "engine/net/web_transport.h"
#include "engine/render/sprite.h"

namespace app {

namespace {

// The cursors of "since the previous" checks, per game started (a new game may be made at
// the address of the one before).
struct Cursors {
    // Serial of the game the two positions below belong to.
    uint64_t game = 0;
    // Index of the first opened URL that no `expect url` has passed yet; `share` does the same for
    // shares.
    size_t url = 0;
    size_t share = 0;
};

Cursors& CursorsFor(ReplayContext& ctx) {
    static Cursors c;
    // A different serial means another game with lists of its own, so both positions go back to 0.
    // Keeping a position of 3 would skip the new game's first three entries.
    if (c.game != ctx.GameSerial()) c = Cursors{ctx.GameSerial(), 0, 0};
    return c;
}

std::string Quote(const std::string& s) {
    return "\"" + s + "\"";
}

// Sets the test server's reply to the escape-rank query.
void ServerReply(ReplayContext& ctx, std::vector<eng::FormField> fields) {
    const std::string& base = ctx.GameOptions().server;
    if (base.empty()) throw ReplayScriptError("server: the replay needs --server URL");
    // The route field tells the test server which query the reply is for, so callers pass only
    // status, body and delay.
    fields.insert(fields.begin(), {"route", "rank"});
    // A client of its own keeps this request apart from the game's, which `server wait` counts.
    eng::WebClient client(eng::MakeWebTransport(true), {}, {});
    auto r = client.PostForm(base + "/_test/reply", fields, 5.0);
    // Waiting here means the reply is in place before the next script line runs, so a query made
    // by that line meets it.
    client.WaitAll(5.0);
    // The command succeeds only when the request finished, without an error, and the answer is
    // exactly "ok".
    if (!r->isDone() || !r->error().empty() || r->text() != "ok")
        throw ReplayScriptError("server: the test server at " + base + " did not take it (" +
                                (r->isDone() ? r->error() : "no answer") + ")");
}

const char* const kSection = "Menus commands";

// One initialiser registers all the commands here, before main runs.
const bool registered = [] {
    RegisterReplayCommand(
        {.name = "server",
         .minArgs = 1,
         .maxArgs = 2,
         .usage = "server rank N | status CODE | body \"TEXT\" | slow SECONDS | wait",
         .section = kSection,
         .doc = {{"server rank N", "the server answers the rank query with N"},
                 {"server status CODE", "the server answers the rank query with that HTTP status"},
                 {"server body \"TEXT\"",
                  "the server answers the rank query with TEXT (status 200)"},
                 {"server slow SECONDS",
                  "the server waits that long before answering the rank query"},
                 {"server wait",
                  "waits, without running frames, until every web request in flight has its "
                  "answer (at most 5 s of real time); fails when one is still running"}},
         .run =
             [](ReplayContext& ctx, const std::vector<std::string>& a) {
                 const std::string& what = a[0];
                 if (what == "wait" && a.size() == 1) {
                     // SettleNetwork returns false when the time runs out first, and the failure
                     // then gives the number of requests still open.
                     if (!ctx.Game().SettleNetwork(5.0))
                         ReplayContext::Fail(
                             "every web request answered within 5 s",
                             std::to_string(ctx.Game().web().Running()) + " still running");
                 } else if (what == "rank" && a.size() == 2) {
                     // Called only to reject text that is no number; the body sent is the word as
                     // typed.
                     ReplayContext::Int(a[1], "server rank");
                     ServerReply(ctx, {{"status", "200"}, {"body", a[1]}, {"delay", "0"}});
                 } else if (what == "status" && a.size() == 2) {
                     int64_t code = ReplayContext::Int(a[1], "server status");
                     // 503 passes, 99 and 600 do not.
                     if (code < 100 || code > 599)
                         throw ReplayScriptError("server status: not an HTTP status: " + a[1]);
                     ServerReply(ctx, {{"status", a[1]}, {"body", "error"}, {"delay", "0"}});
                 } else if (what == "body" && a.size() == 2) {
                     ServerReply(ctx, {{"status", "200"}, {"body", a[1]}, {"delay", "0"}});
                 } else if (what == "slow" && a.size() == 2) {
                     // Sends a delay without status or body. The three forms above send a delay of
                     // 0, so `server slow` has to come after them for its delay to be the last one
                     // sent.
                     ServerReply(ctx, {{"delay", a[1]}});
                 } else {
                     ReplayContext::Usage(
                         "server rank N | status CODE | body \"TEXT\" | slow SECONDS | wait");
                 }
             },
         // A live game's driver talks to its own test server; it only settles the network
         // for the page.
         .live =
             [](const std::vector<std::string>& a) {
                 // Only the exact form `server wait` settles; other words, and `server wait` with
                 // an extra argument, go to the driver.
                 return a.size() == 1 && a[0] == "wait" ? LiveUse::Settle : LiveUse::Driver;
             }});
    RegisterReplayCommand(
        {.name = "expect url",
         .minArgs = 1,
         .maxArgs = 1,
         .usage = "expect url \"TEXT\"",
         .section = kSection,
         .doc = {{"expect url \"TEXT\"",
                  "the URL TEXT was opened since the previous `expect url` in "
                  "the same game "
                  "(`MenusReplay.ASecondStartSeesItsOwnLinksAndShares`)"}},
         .run = [](ReplayContext& ctx, const std::vector<std::string>& a) {
             auto& urls = ReplayContext::Recorded(ctx.Game(), "expect url").openedUrls;
             Cursors& c = CursorsFor(ctx);
             // A match moves the position past itself and past the entries skipped on the way.
             // With A, B and C opened, expecting B sets it to 2, so a later check for A fails
             // while C is still found. A failed check leaves it where it was.
             for (size_t i = c.url; i < urls.size(); ++i)
                 if (urls[i] == a[0]) {
                     c.url = i + 1;
                     return;
                 }
             // Names the latest URL when some were opened since the last match, though others may
             // lie before it.
             ReplayContext::Fail(
                 "the URL " + Quote(a[0]) + " opened",
                 c.url < urls.size() ? "the URL " + Quote(urls.back()) : "no URL opened");
         }});
    RegisterReplayCommand(
        {.name = "expect share",
         .minArgs = 1,
         .maxArgs = 2,
         .usage = "expect share \"TEXT\" [\"URL\"]",
         .section = kSection,
         .doc = {{"expect share \"TEXT\" [\"URL\"]",
                  "the share sheet got TEXT (and URL) since the previous `expect share` in the "
                  "same game"}},
         .run = [](ReplayContext& ctx, const std::vector<std::string>& a) {
             auto& shares = ReplayContext::Recorded(ctx.Game(), "expect share").shares;
             Cursors& c = CursorsFor(ctx);
             // Works as the URL search does, with a position of its own. Without a URL argument,
             // the text alone decides the match.
             for (size_t i = c.share; i < shares.size(); ++i)
                 if (shares[i].text == a[0] && (a.size() < 2 || shares[i].url == a[1])) {
                     c.share = i + 1;
                     return;
                 }
             std::string want =
                 "a share of " + Quote(a[0]) + (a.size() > 1 ? " " + Quote(a[1]) : "");
             ReplayContext::Fail(want, c.share < shares.size()
                                           ? "a share of " + Quote(shares.back().text) + " " +
                                                 Quote(shares.back().url)
                                           : "no share");
         }});
    RegisterReplayCommand(
        {.name = "expect text",
         .minArgs = 2,
         .maxArgs = 2,
         .usage = "expect text PATH \"TEXT\"",
         .section = kSection,
         .doc = {{"expect text PATH \"TEXT\"", "the Text on the object reads exactly TEXT"}},
         .run = [](ReplayContext& ctx, const std::vector<std::string>& a) {
             Host& g = ctx.Game();
             // The word is first tried as a full path from the root, with the leading slash added
             // if it lacks one: `Menu/Title` is looked up as `/Menu/Title`. Only when nothing is
             // there does Resolve get the word as written.
             eng::GameObject* o = g.world().FindPath(a[0][0] == '/' ? a[0] : "/" + a[0]);
             if (!o) o = g.Resolve(a[0]);
             // The lines that follow use the pointer, so they count on Fail not returning.
             if (!o) ReplayContext::Fail("a text " + Quote(a[1]) + " at " + a[0], "no such object");
             auto* t = o->GetComponent<eng::Text>();
             if (!t) ReplayContext::Fail("a text " + Quote(a[1]) + " at " + a[0], "no Text on it");
             if (t->text != a[1])
                 ReplayContext::Fail("the text " + Quote(a[1]) + " at " + a[0], Quote(t->text));
         }});
    return true;
}();

}  // namespace

}  // namespace app
