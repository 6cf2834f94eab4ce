#include "app/replay.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string_view>

#include "engine/platform/content_file.h"
#include "engine/platform/log.h"
#include "engine/render/draw_order.h"
#include "game/core/settings.h"

namespace app {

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

std::vector<ReplayCommand>& Commands() {
    static std::vector<ReplayCommand> commands;
    return commands;
}

bool ParseInt(const std::string& s, int64_t& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// A plain decimal number, finite and not negative, as seconds and design pixels are written
// ("inf", "nan", hex and signs are not numbers here).
bool ParseDecimal(const std::string& s, double& out) {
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

class Runner : public ReplayContext {
  public:
    Runner(ReplayOptions& o, const char* argv0) : opts_(o), argv0_(argv0) {}
    // Lines run one at a time against a game stepped elsewhere; pointer work, frames and the
    // lines only that game's owner can carry out are handed back in `action`.
    Runner(ReplayOptions& o, Session& live) : opts_(o), live_(&live) {
        opts_.started = true;
        live.world().messageObserver = [this](eng::GameObject& obj, eng::MessageId id) {
            messages_.push_back({obj.name(), obj.Path(), eng::MessageName(id)});
        };
        live.RecordPlays(true);
        ++gameSerial_;
    }
    Session& Game() override {
        if (live_) return *live_;
        if (!session_) throw ScriptError("the game has not started (use \"start\" first)");
        return *session_;
    }
    bool HasGame() const override { return session_ != nullptr || live_ != nullptr; }
    std::string Tap(const std::string& path) override { return Pointer("tap", path); }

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
                if (s == opts_.resumeScript && line.number <= opts_.resumeLine) continue;
                file_ = file;
                line_ = line.number;
                try {
                    if (line.words[0] == "restart") return Restart(s, line.number);
                    Execute(line.words);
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
    void Need(const std::vector<std::string>& w, size_t min, size_t max, const char* usage) {
        if (w.size() < min + 1 || w.size() > max + 1)
            throw ScriptError(std::string("usage: ") + usage);
    }
    void Boot(const std::string& scene) {
        session_.reset();
        // The new game's log lines count from before it exists: the preference store reports
        // a damaged file while it is made. Its sounds, links and shares are its own.
        logCursor_ = eng::Log::Get().Count();
        soundCursor_ = 0;
        ++gameSerial_;
        session_ = std::make_unique<Session>(opts_.game);
        session_->world().messageObserver = [this](eng::GameObject& o, eng::MessageId id) {
            messages_.push_back({o.name(), o.Path(), eng::MessageName(id)});
        };
        session_->Start(scene);
        opts_.started = true;
        opts_.startScene = scene;
    }
    // A click's halves at the object's tap point: made here, or handed to a live game's owner.
    std::string Pointer(const std::string& kind, const std::string& path) {
        Session& g = Game();
        if (!HandsOverInput())
            return kind == "tap" ? g.Tap(path) : kind == "press" ? g.Press(path) : g.Release(path);
        eng::Vec2 px;
        if (std::string why = g.TapPixel(path, px); !why.empty()) return why;
        HandOver(LiveAction::Kind::Pointer, 1);
        action_->pointer = kind;
        action_->pixel = px;
        return {};
    }
    bool HandsOverInput() const { return action_ && !direct_; }
    void HandOver(LiveAction::Kind kind, int frames) {
        if (action_->kind != LiveAction::Kind::None)
            throw ScriptError("a live line hands over one action at a time");
        action_->kind = kind;
        action_->frames = frames;
    }
    void Tapped(const std::string& err) {
        if (!err.empty())
            throw CheckFailed("expected the click to reach its object, found: " + err);
    }

    int Restart(size_t script, size_t line) {
        if (session_) {
            if (!session_->Flush()) std::cerr << "replay: preferences could not be flushed\n";
            session_.reset();
        }
        std::vector<std::string> args = {
            argv0_,       "replay",
            "--data-dir", opts_.game.dataDir.string(),
            "--content",  opts_.game.contentDir.string(),
            "--platform", opts_.game.platform,
            "--resume",   std::to_string(script) + ":" + std::to_string(line)};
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
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::cout.flush();
        std::cerr.flush();
        execv("/proc/self/exe", argv.data());
        std::perror("replay: restart failed");
        return 2;
    }

    void Execute(const std::vector<std::string>& w) {
        const std::string& cmd = w[0];
        if (action_ && (cmd == "start" || cmd == "restart" || cmd == "screenshot" ||
                        (cmd == "server" && !(w.size() == 2 && w[1] == "wait")))) {
            HandOver(LiveAction::Kind::Driver, 0);
            action_->words = w;
        } else if (action_ && cmd == "server") {
            HandOver(LiveAction::Kind::Settle, 0);
        } else if (action_ && (cmd == "lang" || cmd == "platform")) {
            throw ScriptError(cmd + ": a running page keeps the " + cmd + " it was opened with");
        } else if (cmd == "lang") {
            Need(w, 1, 1, "lang ja|en");
            if (w[1] != "ja" && w[1] != "en") throw ScriptError("usage: lang ja|en");
            opts_.game.lang = w[1];
            if (session_) session_->platform().language = w[1];
        } else if (cmd == "platform") {
            Need(w, 1, 1, "platform android|ios|editor|desktop");
            bool ok = false;
            eng::PlatformId id = ParsePlatform(w[1], ok);
            if (!ok) throw ScriptError("usage: platform android|ios|editor|desktop");
            opts_.game.platform = w[1];
            if (session_) session_->platform().id = id;
        } else if (cmd == "start") {
            Need(w, 0, 1, "start [SCENE]");
            Boot(w.size() > 1 ? w[1] : "title");
        } else if (cmd == "tap") {
            Need(w, 1, 1, "tap PATH");
            Tapped(Pointer("tap", w[1]));
        } else if (cmd == "press") {
            Need(w, 1, 1, "press PATH");
            Tapped(Pointer("press", w[1]));
        } else if (cmd == "release") {
            Need(w, 1, 1, "release PATH");
            Tapped(Pointer("release", w[1]));
        } else if (cmd == "click") {
            Need(w, 2, 2, "click X Y");
            double x = 0, y = 0;
            if (!ParseDecimal(w[1], x) || !ParseDecimal(w[2], y))
                throw ScriptError("click: not a point of the 1080 x 1920 picture: " + w[1] + " " +
                                  w[2]);
            if (!HandsOverInput()) {
                Tapped(Game().Click(static_cast<float>(x), static_cast<float>(y)));
            } else if (x > 1080 || y > 1920) {
                Tapped("the point (" + w[1] + ", " + w[2] + ") is outside the 1080 x 1920 picture");
            } else {
                HandOver(LiveAction::Kind::Pointer, 1);
                action_->pointer = "tap";
                action_->pixel = eng::DesignToScreen(
                    Game().world(), {static_cast<float>(x), static_cast<float>(y)});
            }
        } else if (cmd == "wait") {
            Need(w, 1, 1, "wait SECONDS");
            double s = 0;
            if (!ParseDecimal(w[1], s)) throw ScriptError("wait: not a number of seconds: " + w[1]);
            if (s * 60.0 > static_cast<double>(kMaxFrames))
                throw ScriptError("wait: more than " + std::to_string(kMaxFrames / 60) +
                                  " seconds: " + w[1]);
            if (HandsOverInput())
                HandOver(LiveAction::Kind::Frames, Session::WaitFrames(s));
            else
                Game().Wait(s);
        } else if (cmd == "frames") {
            Need(w, 1, 1, "frames N");
            int64_t n = 0;
            if (!ParseInt(w[1], n) || n < 0 || n > kMaxFrames)
                throw ScriptError("frames: not a frame count: " + w[1]);
            if (HandsOverInput())
                HandOver(LiveAction::Kind::Frames, static_cast<int>(n));
            else
                Game().Frames(static_cast<int>(n));
        } else if (cmd == "key") {
            Need(w, 1, 1, "key back");
            if (w[1] != "back") throw ScriptError("usage: key back");
            if (HandsOverInput())
                HandOver(LiveAction::Kind::BackKey, 1);
            else
                Game().BackKey();
        } else if (cmd == "expect") {
            if (w.size() < 2) throw ScriptError("usage: expect WHAT ...");
            Expect(w);
            ++checks_;
        } else if (!RunRegistered(cmd, w, 1)) {
            throw ScriptError("unknown command \"" + cmd + "\"");
        }
    }

    bool RunRegistered(const std::string& name, const std::vector<std::string>& w, size_t skip) {
        const ReplayCommand* c = FindReplayCommand(name);
        if (!c) return false;
        std::vector<std::string> args(w.begin() + static_cast<std::ptrdiff_t>(skip), w.end());
        if (args.size() < c->minArgs || args.size() > c->maxArgs) Usage(c->usage);
        c->run(*this, args);
        return true;
    }

    // A sound plays (and is recorded) whether or not its file is there; only its file makes it
    // heard. The browser's package holds no sounds: its manifest lists those the page serves.
    static bool SoundFileThere(const std::filesystem::path& content, const std::string& clip,
                               std::string& why) {
        std::string bytes;
#ifdef MOTHLIGHT_WEB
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

    void Expect(const std::vector<std::string>& w) {
        const std::string& what = w[1];
        Session& g = Game();
        if (what == "scene") {
            Need(w, 2, 2, "expect scene NAME");
            if (g.world().sceneName() != w[2])
                Fail("scene " + w[2], "scene " + g.world().sceneName());
        } else if (what == "active" || what == "inactive") {
            Need(w, 2, 2, "expect active|inactive PATH");
            eng::GameObject* o = g.world().FindPath(w[2][0] == '/' ? w[2] : "/" + w[2]);
            if (!o) o = g.Resolve(w[2]);
            bool want = what == "active";
            if (!o) {
                if (want) Fail(w[2] + " active", "no such object");
                return;
            }
            if (o->activeInHierarchy() != want)
                Fail(w[2] + " " + what, o->activeInHierarchy() ? "active" : "inactive");
        } else if (what == "view") {
            Need(w, 2, 2, "expect view NAME");
            auto views = g.ActiveViews();
            std::string found;
            for (auto& v : views)
                found += (found.empty() ? "" : ", ") + v;
            if (views.size() != 1 || views[0] != w[2])
                Fail("view " + w[2], views.empty() ? "no active view" : "view " + found);
        } else if (what == "progress") {
            Need(w, 3, 3, "expect progress KEY VALUE");
            int64_t v = 0;
            if (!ParseInt(w[3], v)) throw ScriptError("expect progress: not an integer: " + w[3]);
            if (!game::Settings::Has(w[2])) Fail(w[2] + " = " + w[3], "no such progress key");
            int32_t got = game::Settings::Get(w[2]);
            if (got != v) Fail(w[2] + " = " + w[3], w[2] + " = " + std::to_string(got));
        } else if (what == "pref") {
            Need(w, 3, 3, "expect pref KEY VALUE");
            auto& p = g.prefs();
            if (auto i = p.FindInt(w[2])) {
                if (std::to_string(*i) != w[3])
                    Fail(w[2] + " = " + w[3], w[2] + " = " + std::to_string(*i));
            } else if (auto s = p.FindString(w[2])) {
                if (*s != w[3]) Fail(w[2] + " = " + Quote(w[3]), w[2] + " = " + Quote(*s));
            } else {
                Fail(w[2] + " = " + w[3], "no preference " + w[2]);
            }
        } else if (what == "no-pref") {
            Need(w, 2, 2, "expect no-pref KEY");
            if (g.prefs().Has(w[2])) Fail("no preference " + w[2], "one");
        } else if (what == "log") {
            Need(w, 2, 2, "expect log \"TEXT\"");
            auto lines = eng::Log::Get().LinesFrom(logCursor_);
            for (size_t i = 0; i < lines.size(); ++i)
                if (lines[i].text.find(w[2]) != std::string::npos) {
                    logCursor_ += i + 1;
                    return;
                }
            std::string last = lines.empty() ? "no line" : Quote(lines.back().text);
            Fail("a log line containing " + Quote(w[2]),
                 std::to_string(lines.size()) + " new lines, the last " + last);
        } else if (what == "covered") {
            Need(w, 2, 3, "expect covered PATH [COVERER]");
            eng::Vec2 px;
            std::string why = g.TapPixel(w[2], px);
            std::string want = w[2] + " covered" + (w.size() > 3 ? " by " + w[3] : "");
            if (why.empty()) Fail(want, "a click reaches it");
            if (w.size() > 3 && why.find("goes to " + w[3]) == std::string::npos) Fail(want, why);
        } else if (what == "no-problems") {
            Need(w, 1, 1, "expect no-problems");
            auto lines = eng::Log::Get().LinesFrom(problemCursor_);
            problemCursor_ = eng::Log::Get().Count();
            for (auto& l : lines)
                if (l.level != eng::LogLevel::Info)
                    Fail("no warning or error",
                         std::string(eng::LevelName(l.level)) + " " + Quote(l.text));
        } else if (what == "sound") {
            Need(w, 2, 2, "expect sound NAME");
            auto& plays = g.mixer().plays;
            for (size_t i = soundCursor_; i < plays.size(); ++i)
                if (plays[i].who == w[2]) {
                    soundCursor_ = i + 1;
                    return;
                }
            std::string found;
            for (size_t i = soundCursor_; i < plays.size(); ++i)
                found += " " + plays[i].who;
            Fail("sound " + w[2], found.empty() ? "no sound" : "sounds" + found);
        } else if (what == "sound-files") {
            Need(w, 1, 1, "expect sound-files");
            for (auto& play : g.mixer().plays)
                if (std::string why; !SoundFileThere(g.world().contentDir(), play.clip, why))
                    Fail("a file for every sound played",
                         "sound " + play.who + " (" + play.clip + "): " + why);
        } else if (what == "no-sound") {
            Need(w, 1, 1, "expect no-sound");
            auto& plays = g.mixer().plays;
            if (soundCursor_ < plays.size()) Fail("no sound", "sound " + plays[soundCursor_].who);
        } else if (what == "message") {
            Need(w, 3, 3, "expect message OBJECT NAME");
            for (size_t i = messageCursor_; i < messages_.size(); ++i) {
                auto& m = messages_[i];
                if ((m.name == w[2] || m.path == w[2]) && m.message == w[3]) {
                    messageCursor_ = i + 1;
                    return;
                }
            }
            Fail("message " + w[3] + " to " + w[2],
                 std::to_string(messages_.size() - messageCursor_) + " other messages");
        } else if (!RunRegistered("expect " + what, w, 2)) {
            throw ScriptError("unknown check \"" + what + "\"");
        }
    }

    struct Seen {
        std::string name, path, message;
    };
    ReplayOptions& opts_;
    std::string argv0_;
    std::unique_ptr<Session> session_;
    Session* live_ = nullptr;
    LiveAction* action_ = nullptr;  // set while a live line runs
    bool direct_ = false;           // that line's clicks and frames are made here
    std::string file_;
    size_t line_ = 0;
    size_t checks_ = 0;
    uint64_t gameSerial_ = 0;
    size_t logCursor_ = 0, problemCursor_ = 0, soundCursor_ = 0, messageCursor_ = 0;
    std::vector<Seen> messages_;
};

}  // namespace

int64_t ReplayContext::Int(const std::string& word, const std::string& what) {
    int64_t v = 0;
    if (!ParseInt(word, v)) throw ReplayScriptError(what + ": not an integer: " + word);
    return v;
}

bool RegisterReplayCommand(ReplayCommand command) {
    Commands().push_back(std::move(command));
    return true;
}

const ReplayCommand* FindReplayCommand(const std::string& name) {
    for (auto& c : Commands())
        if (c.name == name) return &c;
    return nullptr;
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

struct LiveReplay::Impl {
    explicit Impl(Session& game) : runner(options, game) { options.game = game.options(); }
    ReplayOptions options;
    Runner runner;
};

LiveReplay::LiveReplay(Session& game) : impl_(std::make_unique<Impl>(game)) {}
LiveReplay::~LiveReplay() = default;

LiveResult LiveReplay::Run(const std::string& file, size_t line, const std::string& text,
                           bool direct) {
    return impl_->runner.RunLive(file, line, text, direct);
}

}  // namespace app
