/*
 * Runs test scripts against the game, one command a line. ParseReplay splits the text into words,
 * Runner looks the command up in a table filled during static initialisation, and its work drives
 * the game or checks what it did. Run carries whole scripts through on a headless game it owns;
 * RunLive takes one line for a game stepped elsewhere and hands clicks and frames back as an
 * action. Checks share cursors into the log, sounds and messages, so their order in a script
 * matters. The same table yields the Markdown reference and the help text.
 */
#include "app/replay.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string_view>

#include "engine/backend/headless/headless.h"
#include "engine/platform/content_file.h"
#include "engine/platform/log.h"
#include "engine/render/draw_order.h"
#include "game/core/settings.h"

namespace app {

// Splits each line at spaces and tabs. Quotes and "#" have a meaning at the start of a word only,
// so a#b is one plain word, and a quoted text may hold both. For example, expect log "a b" # note
// gives the three words expect, log and a b. An empty pair of quotes gives an empty word. Lines
// without words are left out, but the others keep their true numbers for messages and for
// resuming.
std::vector<ReplayLine> ParseReplay(const std::string& text, const std::string& file) {
    std::vector<ReplayLine> out;
    std::istringstream in(text);
    std::string line;
    size_t number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        ReplayLine rl;
        rl.number = number;
        size_t i = 0;
        while (i < line.size()) {
            char c = line[i];
            if (c == ' ' || c == '\t') {
                ++i;
                continue;
            }
            if (c == '#') break;
            std::string word;
            if (c == '"') {
                ++i;
                bool closed = false;
                while (i < line.size()) {
                    char d = line[i++];
                    // A backslash and n make a line break; before another character the backslash
                    // just drops away, which is how a quote or a backslash gets into a quoted
                    // text. At the very end of a line it is kept, and the text then counts as
                    // unclosed.
                    if (d == '\\' && i < line.size()) {
                        char e = line[i++];
                        word += e == 'n' ? '\n' : e;
                    } else if (d == '"') {
                        closed = true;
                        break;
                    } else {
                        word += d;
                    }
                }
                if (!closed)
                    throw std::runtime_error(file + ":" + std::to_string(number) +
                                             ": a quoted text is not closed");
            } else {
                while (i < line.size() && line[i] != ' ' && line[i] != '\t')
                    word += line[i++];
            }
            rl.words.push_back(std::move(word));
        }
        if (!rl.words.empty()) out.push_back(std::move(rl));
    }
    return out;
}

namespace {

using ScriptError = ReplayScriptError;
using CheckFailed = ReplayCheckFailed;

// A deque: an entry stays where it is while later ones are registered.
std::deque<ReplayCommand>& Commands() {
    // Built on first use, so an initialiser in another file can register a command before this
    // file's own statics have been set up.
    static std::deque<ReplayCommand> commands;
    return commands;
}

// Work given before its command was registered: static initialisation runs the files in no
// set order.
std::map<std::string, ReplayCommandRun>& PendingWork() {
    static std::map<std::string, ReplayCommandRun> pending;
    return pending;
}
// The whole text must be the number: for "12x" the conversion stops at the x, so the end test
// refuses it, though out has been written by then. A leading plus or space and a value beyond 64
// bits are refused too.
bool ParseInt(const std::string& s, int64_t& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// A plain decimal number, finite and not negative, as seconds and design pixels are written
// ("inf", "nan", hex and signs are not numbers here).
bool ParseDecimal(const std::string& s, double& out) {
    // The first character is tested because strtod itself would accept leading spaces and signs.
    // The letters e, plus and minus are let through for forms like "1e3", so something like "1-2"
    // passes the character test and is refused by the end test. errno catches a value out of
    // range, such as "1e999".
    if (s.empty() || !(std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '.')) return false;
    // strtod, not from_chars: the WebAssembly toolchain's library has no floating from_chars.
    // Only the characters of a plain decimal, so no hex, "inf" or "nan" gets through.
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != 'e' && c != 'E' &&
            c != '+' && c != '-')
            return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(s.c_str(), &end);
    return errno == 0 && end == s.c_str() + s.size() && std::isfinite(out) && out >= 0;
}

// The longest run a script may ask for at once, in frames (about 46 hours of game time).
constexpr int64_t kMaxFrames = 10000000;

std::string Quote(const std::string& s) {
    return "\"" + s + "\"";
}

// The `restart` line: the runner ends this process and goes on in a new one.
struct RestartRequested {};

// Works with one game at a time: either session_, which it makes and owns, or live_, which belongs
// to someone else and must outlive it. In live mode `start` and `restart` are handed to the driver
// before their work would run, so Boot is never reached and session_ stays empty.
class Runner : public ReplayContext {
  public:
    Runner(ReplayOptions& o, const char* argv0)
        : opts_(o), argv0_(argv0), checks_(o.resumeChecks) {}
    // Lines run one at a time against a game stepped elsewhere; pointer work, frames and the
    // lines only that game's owner can carry out are handed back in `action`.
    Runner(ReplayOptions& o, Host& live) : opts_(o), live_(&live) {
        opts_.started = true;
        // The observer copies the name, path and message as text at the moment of sending, so
        // `expect message` can still find them after the object is gone or has been moved.
        live.world().messageObserver = [this](eng::GameObject& obj, eng::MessageId id) {
            messages_.push_back({obj.name(), obj.Path(), eng::MessageName(id)});
        };
        live.RecordPlays(true);
        ++gameSerial_;
    }
    // The one way commands reach the game, and it throws when none has started. Checks that read a
    // global store or the log call it as well and drop the result, so that before `start` they
    // stop with this message and not with a misleading finding.
    Host& Game() override {
        if (live_) return *live_;
        if (!session_) throw ScriptError("the game has not started (use \"start\" first)");
        return *session_;
    }
    bool HasGame() const override { return session_ != nullptr || live_ != nullptr; }
    std::string Tap(const std::string& path) override { return Pointer("tap", path); }

    // Runs at most one script line and reports through the result: code 1 for a failed check, 2
    // for a script, content or quoting fault. A failure also empties the action, so the driver is
    // not left with something a failed line had begun. A blank line or a comment runs nothing and
    // succeeds.
    LiveResult RunLive(const std::string& file, size_t number, const std::string& text,
                       bool direct) {
        LiveResult out;
        auto failed = [&](int code, const std::string& what) {
            out.code = code;
            out.message = file + ":" + std::to_string(number) + ": " + what;
            out.action = {};
        };
        file_ = file;
        line_ = number;
        action_ = &out.action;
        direct_ = direct;
        // Handlers are tried in order, so the one for runtime_error stands last; placed earlier,
        // it would take those of the others that derive from it.
        try {
            std::vector<ReplayLine> lines = ParseReplay(text, file);
            if (lines.size() > 1) throw ScriptError("one line at a time");
            if (!lines.empty()) Execute(lines[0].words);
        } catch (const CheckFailed& e) {
            failed(1, e.what());
        } catch (const ScriptError& e) {
            failed(2, e.what());
        } catch (const eng::SceneError& e) {
            failed(2, std::string("content error: ") + e.what());
        } catch (const std::runtime_error& e) {
            // A quoting fault, named by the parser as line 1 of the one-line text.
            std::string what = e.what();
            std::string prefix = file + ":1: ";
            failed(2, what.rfind(prefix, 0) == 0 ? what.substr(prefix.size()) : what);
        }
        action_ = nullptr;
        return out;
    }
    uint64_t GameSerial() const override { return gameSerial_; }
    Options& GameOptions() override { return opts_.game; }

    // Reads and parses all the scripts before the first line runs, so a missing file or an open
    // quote in the last one stops the run before a game is made. Returns 0 when each line passed,
    // 1 at the first failed check and 2 for other faults.
    int Run() {
        std::vector<std::pair<std::string, std::vector<ReplayLine>>> scripts;
        for (auto& file : opts_.scripts) {
            std::string text, error;
            if (!eng::ReadFileCapped(file, eng::FileCaps::kReplay, text, error)) {
                std::cerr << file << ": cannot read the script: " << error << "\n";
                return 2;
            }
            try {
                scripts.emplace_back(file, ParseReplay(text, file));
            } catch (const std::exception& e) {
                std::cerr << e.what() << "\n";
                return 2;
            }
        }
        if (opts_.resumeScript > 0 && opts_.resumeScript >= scripts.size()) {
            std::cerr << "replay: --resume names script " << opts_.resumeScript << " of "
                      << scripts.size() << "\n";
            return 2;
        }
        if (opts_.started) Boot(opts_.startScene);
        for (size_t s = opts_.resumeScript; s < scripts.size(); ++s) {
            auto& [file, lines] = scripts[s];
            for (auto& line : lines) {
                // Resuming skips the lines up to and including the one named, in the resumed
                // script alone; later scripts run whole. Lines count from 1, so a resumeLine of 0
                // skips nothing.
                if (s == opts_.resumeScript && line.number <= opts_.resumeLine) continue;
                file_ = file;
                line_ = line.number;
                try {
                    Execute(line.words);
                } catch (const RestartRequested&) {
                    return Restart(s, line.number);
                } catch (const CheckFailed& e) {
                    std::cerr << file << ":" << line.number << ": " << e.what() << "\n";
                    return 1;
                } catch (const ScriptError& e) {
                    std::cerr << file << ":" << line.number << ": " << e.what() << "\n";
                    return 2;
                } catch (const eng::SceneError& e) {
                    std::cerr << file << ":" << line.number << ": content error: " << e.what()
                              << "\n";
                    return 2;
                } catch (const DataFolderInUse& e) {
                    std::cerr << file << ":" << line.number << ": " << e.what() << "\n";
                    return 2;
                }
            }
        }
        if (session_) session_->Flush();
        std::cout << "replay: " << checks_ << " checks passed\n";
        return 0;
    }

  private:
    void Boot(const std::string& scene) {
        // The old game must be gone before the next one is made, as both use the same data folder
        // and a folder in use is refused with DataFolderInUse.
        session_.reset();
        // The new game's log lines count from before it exists: the preference store reports
        // a damaged file while it is made. Its sounds, links and shares are its own.
        logCursor_ = eng::Log::Get().Count();
        // Starts over because the new game has a list of plays of its own. messageCursor_ is left
        // alone: messages_ belongs to the runner and goes on growing from game to game.
        soundCursor_ = 0;
        ++gameSerial_;
        session_ = MakeHeadlessGame(opts_.game);
        session_->world().messageObserver = [this](eng::GameObject& o, eng::MessageId id) {
            messages_.push_back({o.name(), o.Path(), eng::MessageName(id)});
        };
        session_->Start(scene);
        // Kept up to date after a successful start, because Restart passes the scene on to the
        // next process.
        opts_.started = true;
        opts_.startScene = scene;
    }
    // A click's halves at the object's tap point: made here, or handed to a live game's owner.
    std::string Pointer(const std::string& kind, const std::string& path) {
        // Returns an empty text on success, otherwise the reason the click cannot reach its
        // object. For a live game it asks only where the click would land, then leaves the click
        // and one frame to the game's owner; otherwise the click is made at once.
        Host& g = Game();
        if (!HandsOverInput())
            return kind == "tap" ? g.Tap(path) : kind == "press" ? g.Press(path) : g.Release(path);
        eng::Vec2 px;
        if (std::string why = g.TapPixel(path, px); !why.empty()) return why;
        HandOver(LiveAction::Kind::Pointer, 1);
        action_->pointer = kind;
        action_->pixel = px;
        return {};
    }
    // True only for a live line that is not direct. In Run there is no action_, and a direct line
    // has one but makes its own clicks and frames, so both of those drive the game here.
    bool HandsOverInput() const { return action_ && !direct_; }
    void HandOver(LiveAction::Kind kind, int frames) {
        // The action has room for one step, so a command that tapped twice would overwrite its
        // first click. The second attempt is an error instead.
        if (action_->kind != LiveAction::Kind::None)
            throw ScriptError("a live line hands over one action at a time");
        action_->kind = kind;
        action_->frames = frames;
    }
    void Tapped(const std::string& err) {
        if (!err.empty())
            throw CheckFailed("expected the click to reach its object, found: " + err);
    }

    // Replaces the process with a fresh run of the same program, so whatever must survive has to
    // be on the command line or in the data folder. The game is flushed and destroyed by hand
    // first, because a successful execv runs no destructors.
    int Restart(size_t script, size_t line) {
        if (session_) {
            if (!session_->Flush()) std::cerr << "replay: preferences could not be flushed\n";
            session_.reset();
        }
        std::vector<std::string> args = {argv0_,
                                         "replay",
                                         "--data-dir",
                                         opts_.game.dataDir.string(),
                                         "--content",
                                         opts_.game.contentDir.string(),
                                         "--platform",
                                         opts_.game.platform,
                                         "--resume",
                                         std::to_string(script) + ":" + std::to_string(line),
                                         "--resume-checks",
                                         std::to_string(checks_)};
        if (!opts_.game.ads.empty()) {
            args.push_back("--ads");
            args.push_back(opts_.game.ads);
        }
        if (!opts_.game.server.empty()) {
            args.push_back("--server");
            args.push_back(opts_.game.server);
        }
        if (!opts_.game.lang.empty()) {
            args.push_back("--lang");
            args.push_back(opts_.game.lang);
        }
        if (opts_.started) {
            args.push_back("--resume-scene");
            args.push_back(opts_.startScene);
        }
        for (auto& s : opts_.scripts)
            args.push_back(s);
        // The pointers lead into the strings of args, so this comes after the last push_back:
        // growing the vector could move the strings and leave the pointers dangling. execv also
        // needs the closing null.
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // Output still waiting in a buffer would be lost when the process image is replaced.
        std::cout.flush();
        std::cerr.flush();
        // On Linux this link names the running program, so it works whatever folder or name argv0
        // gives. execv returns only when it failed, hence no test before the error.
        execv("/proc/self/exe", argv.data());
        std::perror("replay: restart failed");
        return 2;
    }

    // Needs at least one word, which ParseReplay ensures by dropping empty lines. Checks are
    // registered under two words: expect sound Door looks up "expect sound" and leaves Door as the
    // one argument, while a plain command drops just its first word.
    void Execute(const std::vector<std::string>& w) {
        const ReplayCommand* c = nullptr;
        size_t skip = 1;
        if (w[0] == "expect") {
            if (w.size() < 2) throw ScriptError("usage: expect WHAT ...");
            c = FindReplayCommand("expect " + w[1]);
            if (!c) throw ScriptError("unknown check \"" + w[1] + "\"");
            skip = 2;
        } else {
            c = FindReplayCommand(w[0]);
            if (!c) throw ScriptError("unknown command \"" + w[0] + "\"");
        }
        std::vector<std::string> args(w.begin() + static_cast<std::ptrdiff_t>(skip), w.end());
        // A live line asks who is to do the work before the arguments are counted and before `run`
        // is needed. A driver's command such as `screenshot` can therefore be handed over, with
        // its words unchecked, though it has no work registered here.
        if (action_) {
            switch (c->live ? c->live(args) : LiveUse::Here) {
                case LiveUse::Here:
                    break;
                case LiveUse::Driver:
                    HandOver(LiveAction::Kind::Driver, 0);
                    action_->words = w;
                    return;
                case LiveUse::Settle:
                    HandOver(LiveAction::Kind::Settle, 0);
                    return;
                case LiveUse::Refused:
                    throw ScriptError(w[0] + ": a running page keeps the " + w[0] +
                                      " it was opened with");
            }
        }
        if (args.size() < c->minArgs || args.size() > c->maxArgs) Usage(c->usage);
        if (!c->run) throw ScriptError(c->name + ": this build cannot carry it out");
        c->run(*this, args);
        // Reached only when the check's work came back without throwing, so failed checks and
        // those handed to a driver are not counted.
        if (c->IsCheck()) ++checks_;
    }

  public:
    using Args = std::vector<std::string>;

    // The core commands: they work on the runner's own game, cursors and hand-over.
    void Lang(const Args& a) {
        // The option serves the games started later and, through Restart, the next process; a game
        // already running is changed directly. SetPlatform does the same for the platform.
        if (a[0] != "ja" && a[0] != "en") Usage("lang ja|en");
        opts_.game.lang = a[0];
        if (session_) session_->headless()->language = a[0];
    }
    void SetPlatform(const Args& a) {
        bool ok = false;
        eng::PlatformId id = ParsePlatform(a[0], ok);
        if (!ok) Usage("platform android|ios|editor|desktop");
        opts_.game.platform = a[0];
        if (session_) session_->headless()->id = id;
    }
    void StartGame(const Args& a) { Boot(a.empty() ? "title" : a[0]); }
    // An exception, because the command's work cannot return from Run itself; it unwinds to Run,
    // which knows the script and line to resume at. RunLive needs no handler for it, since a live
    // `restart` goes to the driver.
    void RestartProcess(const Args&) { throw RestartRequested{}; }
    void TapObject(const Args& a) { Tapped(Pointer("tap", a[0])); }
    void PressObject(const Args& a) { Tapped(Pointer("press", a[0])); }
    void ReleaseObject(const Args& a) { Tapped(Pointer("release", a[0])); }
    void ClickPoint(const Args& a) {
        double x = 0, y = 0;
        if (!ParseDecimal(a[0], x) || !ParseDecimal(a[1], y))
            throw ScriptError("click: not a point of the 1080 x 1920 picture: " + a[0] + " " +
                              a[1]);
        // ParseDecimal has refused negative numbers, so just the far edges are left to test for a
        // handed-over click; 1080 and 1920 themselves pass. The action carries a screen pixel, as
        // TapPixel gives for named objects, so the design point is converted first.
        if (!HandsOverInput()) {
            Tapped(Game().Click(static_cast<float>(x), static_cast<float>(y)));
        } else if (x > 1080 || y > 1920) {
            Tapped("the point (" + a[0] + ", " + a[1] + ") is outside the 1080 x 1920 picture");
        } else {
            HandOver(LiveAction::Kind::Pointer, 1);
            action_->pointer = "tap";
            action_->pixel =
                eng::DesignToScreen(Game().world(), {static_cast<float>(x), static_cast<float>(y)});
        }
    }
    void WaitSeconds(const Args& a) {
        double s = 0;
        if (!ParseDecimal(a[0], s)) throw ScriptError("wait: not a number of seconds: " + a[0]);
        // Time runs at 60 frames a second, so the limit of 10000000 frames allows 166666 seconds
        // (9999960 frames) and refuses 166667 (10000020). Comparing as double comes before the
        // count is made, so an enormous number never reaches the conversion to int.
        if (s * 60.0 > static_cast<double>(kMaxFrames))
            throw ScriptError("wait: more than " + std::to_string(kMaxFrames / 60) +
                              " seconds: " + a[0]);
        if (HandsOverInput())
            HandOver(LiveAction::Kind::Frames, Host::WaitFrames(s));
        else
            Game().Wait(s);
    }
    void RunFrames(const Args& a) {
        int64_t n = 0;
        if (!ParseInt(a[0], n) || n < 0 || n > kMaxFrames)
            throw ScriptError("frames: not a frame count: " + a[0]);
        if (HandsOverInput())
            HandOver(LiveAction::Kind::Frames, static_cast<int>(n));
        else
            Game().Frames(static_cast<int>(n));
    }
    void Key(const Args& a) {
        if (a[0] != "back") Usage("key back");
        if (HandsOverInput())
            HandOver(LiveAction::Kind::BackKey, 1);
        else
            Game().BackKey();
    }

    void ExpectScene(const Args& a) {
        Host& g = Game();
        if (g.world().sceneName() != a[0]) Fail("scene " + a[0], "scene " + g.world().sceneName());
    }
    void ExpectActive(const Args& a, bool want) {
        Host& g = Game();
        // The text is first tried as a full path from the root, with the slash added if missing:
        // Room/Door becomes /Room/Door. Resolve is asked only when that finds nothing, so an exact
        // path wins over what it would pick.
        eng::GameObject* o = g.world().FindPath(a[0][0] == '/' ? a[0] : "/" + a[0]);
        if (!o) o = g.Resolve(a[0]);
        if (!o) {
            // A missing object fails `expect active` but satisfies `expect inactive`.
            if (want) Fail(a[0] + " active", "no such object");
            return;
        }
        if (o->activeInHierarchy() != want)
            Fail(a[0] + (want ? " active" : " inactive"),
                 o->activeInHierarchy() ? "active" : "inactive");
    }
    void ExpectActive(const Args& a) { ExpectActive(a, true); }
    void ExpectInactive(const Args& a) { ExpectActive(a, false); }
    void ExpectView(const Args& a) {
        auto views = Game().ActiveViews();
        std::string found;
        for (auto& v : views)
            found += (found.empty() ? "" : ", ") + v;
        // Exactly one view may be active: with two, the check fails even if the wanted one is
        // among them, and the message lists both.
        if (views.size() != 1 || views[0] != a[0])
            Fail("view " + a[0], views.empty() ? "no active view" : "view " + found);
    }
    void ExpectProgress(const Args& a) {
        Game();
        int64_t v = 0;
        if (!ParseInt(a[1], v)) throw ScriptError("expect progress: not an integer: " + a[1]);
        // Asked before Get, so that a key the store lacks is a failed check with its own message.
        if (!game::Settings::Has(a[0])) Fail(a[0] + " = " + a[1], "no such progress key");
        int32_t got = game::Settings::Get(a[0]);
        // Compared in 64 bits, so an expected value too large for the store just fails to match
        // and is not cut down to a smaller number first.
        if (got != v) Fail(a[0] + " = " + a[1], a[0] + " = " + std::to_string(got));
    }
    void ExpectPref(const Args& a) {
        auto& p = Game().prefs();
        // An integer is compared by its usual spelling, so a stored 7 matches "7" but not "07".
        // The text form is looked up only when there is no integer under the key.
        if (auto i = p.FindInt(a[0])) {
            if (std::to_string(*i) != a[1])
                Fail(a[0] + " = " + a[1], a[0] + " = " + std::to_string(*i));
        } else if (auto s = p.FindString(a[0])) {
            if (*s != a[1]) Fail(a[0] + " = " + Quote(a[1]), a[0] + " = " + Quote(*s));
        } else {
            Fail(a[0] + " = " + a[1], "no preference " + a[0]);
        }
    }
    void ExpectNoPref(const Args& a) {
        if (Game().prefs().Has(a[0])) Fail("no preference " + a[0], "one");
    }
    void ExpectLog(const Args& a) {
        Game();
        auto lines = eng::Log::Get().LinesFrom(logCursor_);
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].text.find(a[0]) != std::string::npos) {
                // The cursor goes just past the line found, which also uses up the lines before
                // it: with the cursor at 40 and a match at index 2 it becomes 43. Several `expect
                // log` lines must therefore follow the order in which the log was written. A
                // failed search leaves the cursor where it was.
                logCursor_ += i + 1;
                return;
            }
        std::string last = lines.empty() ? "no line" : Quote(lines.back().text);
        Fail("a log line containing " + Quote(a[0]),
             std::to_string(lines.size()) + " new lines, the last " + last);
    }
    void ExpectCovered(const Args& a) {
        eng::Vec2 px;
        std::string why = Game().TapPixel(a[0], px);
        std::string want = a[0] + " covered" + (a.size() > 1 ? " by " + a[1] : "");
        if (why.empty()) Fail(want, "a click reaches it");
        // The coverer is found by the words "goes to" in TapPixel's reason, so changing that
        // wording breaks this form of the check. Without a coverer, whatever reason TapPixel gives
        // is enough.
        if (a.size() > 1 && why.find("goes to " + a[1]) == std::string::npos) Fail(want, why);
    }
    void ExpectNoProblems(const Args&) {
        Game();
        auto lines = eng::Log::Get().LinesFrom(problemCursor_);
        // Moved before the lines are looked at, so in a live session, which goes on after a
        // failure, the same problem is not reported a second time.
        problemCursor_ = eng::Log::Get().Count();
        for (auto& l : lines)
            if (l.level != eng::LogLevel::Info)
                Fail("no warning or error",
                     std::string(eng::LevelName(l.level)) + " " + Quote(l.text));
    }
    void ExpectSound(const Args& a) {
        auto& plays = Game().plays();
        for (size_t i = soundCursor_; i < plays.size(); ++i)
            if (plays[i].who == a[0]) {
                // As with the log, sounds played before the one found are used up too, and `expect
                // no-sound` will not see them.
                soundCursor_ = i + 1;
                return;
            }
        std::string found;
        for (size_t i = soundCursor_; i < plays.size(); ++i)
            found += " " + plays[i].who;
        Fail("sound " + a[0], found.empty() ? "no sound" : "sounds" + found);
    }
    void ExpectNoSound(const Args&) {
        auto& plays = Game().plays();
        // Looks without moving the cursor, so a later `expect sound` can still find what was
        // played.
        if (soundCursor_ < plays.size()) Fail("no sound", "sound " + plays[soundCursor_].who);
    }
    // A sound plays (and is recorded) whether or not its file is there; only its file makes it
    // heard. The browser's package holds no sounds: its manifest lists those the page serves.
    static bool SoundFileThere(const std::filesystem::path& content, const std::string& clip,
                               std::string& why) {
        std::string bytes;
#ifdef MOTHLIGHT_WEB
        // The quotes around the clip keep a name from matching the tail of a longer one. `why` is
        // empty when the manifest was read but does not list the clip; otherwise it already says
        // why reading failed.
        if (eng::ReadContentFile(content, "web-manifest.json", eng::FileCaps::kScene, bytes, why) &&
            bytes.find("\"" + clip + "\"") != std::string::npos)
            return true;
        if (why.empty()) why = "the file " + clip + " is not in the build";
        return false;
#else
        if (!eng::ReadContentFile(content, clip, eng::FileCaps::kSound, bytes, why)) return false;
        if (bytes.empty()) why = "the file " + clip + " is empty";
        return !bytes.empty();
#endif
    }
    void ExpectSoundFiles(const Args&) {
        Host& g = Game();
        // Goes through the plays from the first one, whatever soundCursor_ has already passed, and
        // leaves the cursor alone.
        for (auto& play : g.plays())
            if (std::string why; !SoundFileThere(g.world().contentDir(), play.clip, why))
                Fail("a file for every sound played",
                     "sound " + play.who + " (" + play.clip + "): " + why);
    }
    void ExpectMessage(const Args& a) {
        Game();
        for (size_t i = messageCursor_; i < messages_.size(); ++i) {
            auto& m = messages_[i];
            if ((m.name == a[0] || m.path == a[0]) && m.message == a[1]) {
                messageCursor_ = i + 1;
                return;
            }
        }
        Fail("message " + a[1] + " to " + a[0],
             std::to_string(messages_.size() - messageCursor_) + " other messages");
    }

  private:
    struct Seen {
        std::string name, path, message;
    };
    // A reference: Boot, Lang and SetPlatform write into the options of whoever made the runner,
    // and those must outlive it.
    ReplayOptions& opts_;
    std::string argv0_;
    std::unique_ptr<Host> session_;
    Host* live_ = nullptr;
    LiveAction* action_ = nullptr;  // set while a live line runs
    bool direct_ = false;           // that line's clicks and frames are made here
    std::string file_;
    size_t line_ = 0;
    size_t checks_ = 0;
    uint64_t gameSerial_ = 0;
    // Each is the index of the first entry its checks have not used up yet. problemCursor_ is
    // separate from logCursor_ so that searching for one line does not hide a warning written
    // before it.
    size_t logCursor_ = 0, problemCursor_ = 0, soundCursor_ = 0, messageCursor_ = 0;
    std::vector<Seen> messages_;
};

// A core command's entry: its work is a member of the runner, and every context is a runner.
ReplayCommand Core(std::string name, size_t minArgs, size_t maxArgs, std::string usage,
                   std::string section, std::vector<ReplayDoc> doc,
                   void (Runner::*work)(const std::vector<std::string>&),
                   LiveUse live = LiveUse::Here) {
    ReplayCommand c{.name = std::move(name),
                    .minArgs = minArgs,
                    .maxArgs = maxArgs,
                    .usage = std::move(usage),
                    .section = std::move(section),
                    .doc = std::move(doc),
                    .run = [work](ReplayContext& ctx, const std::vector<std::string>& args) {
                        (static_cast<Runner&>(ctx).*work)(args);
                    }};
    // Left empty for the usual case, as Execute takes a command without this function as one to
    // run here.
    if (live != LiveUse::Here) c.live = [live](const std::vector<std::string>&) { return live; };
    return c;
}

const char* const kCore = "Core commands";
const char* const kChecks = "Checks";

// The lambda runs during static initialisation, so the commands are in the table before main
// begins; the constant exists only to make that happen, and nothing reads it. Each check's name
// includes "expect ", because that is how Execute looks it up.
[[maybe_unused]] const bool kCoreRegistered = [] {
    using R = Runner;
    const ReplayCommand commands[] = {
        Core(
            "lang", 1, 1, "lang ja|en", kCore,
            {{"lang ja|en", "the system language (before `start`, or at once for a running game)"}},
            &R::Lang, LiveUse::Refused),
        Core("platform", 1, 1, "platform android|ios|editor|desktop", kCore,
             {{"platform desktop|android|ios|editor",
               "the platform identity (the back key exists on all but ios)"}},
             &R::SetPlatform, LiveUse::Refused),
        Core("start", 0, 1, "start [SCENE]", kCore,
             {{"start [SCENE]",
               "boots a new game process through the title scene, then loads SCENE (default "
               "title)"}},
             &R::StartGame, LiveUse::Driver),
        Core("restart", 0, 0, "restart", kCore,
             {{"restart",
               "flushes the preferences and goes on in a new process on the same data folder; "
               "the game is not running until the next `start`"}},
             &R::RestartProcess, LiveUse::Driver),
        Core("tap", 1, 1, "tap PATH", kCore,
             {{"tap PATH",
               "a click on the object, then one frame: the pointer goes down and up at its tap "
               "point, a point inside its enabled collider where the click reaches it (its "
               "centre when it can), through the same picking the window uses; fails, naming "
               "the object, when it is not active in the hierarchy, has no enabled collider, is "
               "off the screen, or is covered (the message names what would get the click "
               "instead)"}},
             &R::TapObject),
        Core("press", 1, 1, "press PATH", kCore,
             {{"press PATH",
               "the first half of a click at the object's tap point (the pointer goes down), "
               "then one frame"}},
             &R::PressObject),
        Core("release", 1, 1, "release PATH", kCore,
             {{"release PATH",
               "the second half of a click at the object's tap point (the pointer goes up), "
               "then one frame"}},
             &R::ReleaseObject),
        Core("click", 2, 2, "click X Y", kCore,
             {{"click X Y",
               "a click at a design pixel (the 1080 x 1920 picture, y downwards), then one "
               "frame; whatever is seen on top there gets it"}},
             &R::ClickPoint),
        Core("wait", 1, 1, "wait SECONDS", kCore,
             {{"wait SECONDS", "runs whole frames for that long"}}, &R::WaitSeconds),
        Core("frames", 1, 1, "frames N", kCore, {{"frames N", "runs N frames"}}, &R::RunFrames),
        Core("key", 1, 1, "key back", kCore,
             {{"key back", "releases the back key, then one frame"}}, &R::Key),
        Core("expect scene", 1, 1, "expect scene NAME", kChecks,
             {{"expect scene NAME", "the current scene is NAME"}}, &R::ExpectScene),
        Core("expect active", 1, 1, "expect active|inactive PATH", kChecks,
             {{"expect active PATH", "the object is active in the hierarchy"}}, &R::ExpectActive),
        Core("expect inactive", 1, 1, "expect active|inactive PATH", kChecks,
             {{"expect inactive PATH",
               "the object is not active in the hierarchy; a missing object counts as "
               "inactive"}},
             &R::ExpectInactive),
        Core("expect view", 1, 1, "expect view NAME", kChecks,
             {{"expect view NAME", "NAME is the one active view under the view manager"}},
             &R::ExpectView),
        Core("expect progress", 2, 2, "expect progress KEY VALUE", kChecks,
             {{"expect progress KEY VALUE", "the progress store holds VALUE under KEY"}},
             &R::ExpectProgress),
        Core("expect pref", 2, 2, "expect pref KEY VALUE", kChecks,
             {{"expect pref KEY VALUE",
               "the preference store holds VALUE (integer or text) under KEY"}},
             &R::ExpectPref),
        Core("expect no-pref", 1, 1, "expect no-pref KEY", kChecks,
             {{"expect no-pref KEY", "the preference store has no KEY"}}, &R::ExpectNoPref),
        Core("expect log", 1, 1, "expect log \"TEXT\"", kChecks,
             {{"expect log \"TEXT\"",
               "a log line containing TEXT was written since the previous `expect log` (after "
               "a `start`: since the new game began to be made, so lines written while it "
               "starts count; `Replay.EachStartIsSeenAfreshByTheChecks`)"}},
             &R::ExpectLog),
        Core("expect covered", 1, 2, "expect covered PATH [COVERER]", kChecks,
             {{"expect covered PATH [COVERER]",
               "a click cannot reach the object (it is covered, off the screen or not "
               "tappable); with COVERER, the click goes to that object (its path) instead "
               "(used by tests/replays/room_clicks.replay)"}},
             &R::ExpectCovered),
        Core("expect no-problems", 0, 0, "expect no-problems", kChecks,
             {{"expect no-problems",
               "no warning or error line since the previous `expect no-problems` (or the "
               "start)"}},
             &R::ExpectNoProblems),
        Core("expect sound", 1, 1, "expect sound NAME", kChecks,
             {{"expect sound NAME",
               "an audio source on an object named NAME played since the previous `expect "
               "sound` in the same game (each `start` begins a new one; "
               "`Replay.EachStartIsSeenAfreshByTheChecks`)"}},
             &R::ExpectSound),
        Core("expect no-sound", 0, 0, "expect no-sound", kChecks,
             {{"expect no-sound", "nothing played since the previous `expect sound`"}},
             &R::ExpectNoSound),
        Core("expect sound-files", 0, 0, "expect sound-files", kChecks,
             {{"expect sound-files",
               "every sound played in this game so far has its file (a readable, non-empty sound "
               "in the content folder; in the browser, one the build serves): a sound plays and is "
               "recorded without its file, so only this check hears a silent room "
               "(`SoundFiles.AReplayFailsWhenASoundItExpectsHasNoFile`; the walkthrough ends with "
               "it)"}},
             &R::ExpectSoundFiles),
        Core("expect message", 2, 2, "expect message OBJECT NAME", kChecks,
             {{"expect message OBJECT NAME",
               "the named message NAME reached OBJECT (name or path) since the previous "
               "`expect message`"}},
             &R::ExpectMessage),
    };
    for (const ReplayCommand& c : commands)
        RegisterReplayCommand(c);
    // Only the desktop build draws a screenshot here (replay_desktop.cpp); a live game's
    // driver draws its own.
    RegisterReplayCommand(
        {.name = "screenshot",
         .minArgs = 1,
         .maxArgs = 2,
         .usage = "screenshot FILE.png [WIDTHxHEIGHT]",
         .section = "Desktop commands",
         .doc = {{"screenshot FILE [WIDTHxHEIGHT]",
                  "draws what the game shows now, as the desktop window would on a screen of "
                  "the platform's size (or of that size), and writes it as a PNG (no display "
                  "needed); a size of another shape than the screen's is drawn with the cameras "
                  "as they are fitted now, so use `screen` first for such a shape"}},
         .live = [](const std::vector<std::string>&) { return LiveUse::Driver; }});
    return true;
}();

}  // namespace

int64_t ReplayContext::Int(const std::string& word, const std::string& what) {
    int64_t v = 0;
    if (!ParseInt(word, v)) throw ReplayScriptError(what + ": not an integer: " + word);
    return v;
}

// The checks guard against mistakes in the program, not in scripts. Commands are registered during
// static initialisation, where an uncaught exception ends the program, so a doubled name or an
// unknown section shows at the first launch.
bool RegisterReplayCommand(ReplayCommand command) {
    if (FindReplayCommand(command.name))
        throw std::logic_error("the replay command \"" + command.name + "\" is registered twice");
    if (std::find(ReplaySections().begin(), ReplaySections().end(), command.section) ==
        ReplaySections().end())
        throw std::logic_error("the replay command \"" + command.name +
                               "\" names no section of the reference: \"" + command.section + "\"");
    // The work may have arrived before the command. It is then moved into the entry and taken off
    // the waiting list; a command that brings work of its own as well is refused, since one of the
    // two would be lost.
    if (auto it = PendingWork().find(command.name); it != PendingWork().end()) {
        if (command.run)
            throw std::logic_error("the replay command \"" + command.name + "\" has its work");
        command.run = std::move(it->second);
        PendingWork().erase(it);
    }
    Commands().push_back(std::move(command));
    return true;
}

// Gives a command its work from a file other than the one that registers it, in either order: a
// known command is filled in at once, and otherwise the work waits under its name until
// RegisterReplayCommand collects it. Each command can get its work once.
bool ImplementReplayCommand(const std::string& name, ReplayCommandRun run) {
    for (auto& c : Commands())
        if (c.name == name) {
            if (c.run) throw std::logic_error("the replay command \"" + name + "\" has its work");
            c.run = std::move(run);
            return true;
        }
    if (!PendingWork().emplace(name, std::move(run)).second)
        throw std::logic_error("the replay command \"" + name + "\" has its work");
    return true;
}

const ReplayCommand* FindReplayCommand(const std::string& name) {
    for (auto& c : Commands())
        if (c.name == name) return &c;
    return nullptr;
}

// The order here is the order of sections in the reference and the help. A new section has to be
// added before a command can name it, as registering refuses unknown ones.
const std::vector<std::string>& ReplaySections() {
    static const std::vector<std::string> sections = {
        "Core commands",         "Checks",           "Inventory commands", "Panel commands",
        "Hints and advertising", "Desktop commands", "Menus commands",     "Crash-safety commands",
        "Measurement commands"};
    return sections;
}

std::vector<const ReplayCommand*> ReplayCommands() {
    std::vector<const ReplayCommand*> out;
    for (const std::string& section : ReplaySections()) {
        // Marks where this section begins, so that the sort below orders its commands by name
        // without mixing them into earlier sections. If the first section gave 12 commands, the
        // second is sorted from index 12 on.
        size_t first = out.size();
        for (auto& c : Commands())
            if (c.section == section) out.push_back(&c);
        std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                  [](const ReplayCommand* a, const ReplayCommand* b) { return a->name < b->name; });
    }
    return out;
}

namespace {
// A table cell: a pipe inside it is not a column break.
std::string Cell(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '|') out += '\\';
        out += c;
    }
    return out;
}
}  // namespace

// Puts the rows of one section into two tables, commands and then checks, and leaves out a table
// with no rows; a section with neither gives an empty text. A command adds a row for each entry of
// its doc.
std::string ReplayReferenceMarkdown(const std::string& section) {
    std::string commands, checks;
    for (const ReplayCommand* c : ReplayCommands()) {
        if (c->section != section) continue;
        std::string& table = c->IsCheck() ? checks : commands;
        for (const ReplayDoc& row : c->doc)
            table += "| `" + Cell(row.form) + "` | " + Cell(row.text) + " |\n";
    }
    std::string out;
    if (!commands.empty()) out += "| Command | What it does |\n|---|---|\n" + commands;
    // The blank line is needed only when a table of commands stands above, to keep the two from
    // running together.
    if (!checks.empty())
        out +=
            (out.empty() ? "" : "\n") + std::string("| Check | Holds when |\n|---|---|\n") + checks;
    return out;
}

std::string ReplayCommandHelp() {
    std::string out = "Script commands (docs/replay.md):\n";
    for (const std::string& section : ReplaySections()) {
        std::string commands, checks;
        for (const ReplayCommand* c : ReplayCommands())
            if (c->section == section)
                for (const ReplayDoc& row : c->doc)
                    (c->IsCheck() ? checks : commands) += "    " + row.form + "\n";
        if (!commands.empty() || !checks.empty()) out += "  " + section + ":\n" + commands + checks;
    }
    return out;
}

bool ParseResume(const std::string& value, size_t& script, size_t& line) {
    auto colon = value.find(':');
    if (colon == std::string::npos) return false;
    auto whole = [](std::string_view text, size_t& out) {
        if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return false;
        auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        return ec == std::errc() && p == text.data() + text.size();
    };
    std::string_view v(value);
    return whole(v.substr(0, colon), script) && whole(v.substr(colon + 1), line);
}

int RunReplay(ReplayOptions options, const char* argv0) {
    Runner r(options, argv0);
    return r.Run();
}

// The records exist only on the headless platform, so with another kind of host the command stops
// as a script error and no null pointer gets through.
eng::HeadlessPlatform& ReplayContext::Recorded(Host& game, const std::string& command) {
    eng::HeadlessPlatform* p = game.headless();
    if (!p) throw ReplayScriptError(command + ": only a headless game records what it opens");
    return *p;
}

struct LiveReplay::Impl {
    // Members are built in the order they are declared, so options must stay above runner: the
    // runner keeps a reference to it and writes `started` into it while being built. The game's
    // own options are copied in afterwards.
    explicit Impl(Host& game) : runner(options, game) { options.game = game.options(); }
    ReplayOptions options;
    Runner runner;
};

LiveReplay::LiveReplay(Host& game) : impl_(std::make_unique<Impl>(game)) {}
// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
LiveReplay::~LiveReplay() = default;

LiveResult LiveReplay::Run(const std::string& file, size_t line, const std::string& text,
                           bool direct) {
    return impl_->runner.RunLive(file, line, text, direct);
}

}  // namespace app
