#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/host.h"

namespace app {

struct ReplayOptions {
    Options game;
    std::vector<std::string> scripts;
    // Where a restarted process goes on: script index and line (1-based), 0 for the start.
    size_t resumeScript = 0;
    size_t resumeLine = 0;
    // The checks that held before the restart, so the summary counts the whole script.
    size_t resumeChecks = 0;
    bool started = false;  // a resumed process boots the game before its first line
    std::string startScene = "title";
};

// Reads the internal "--resume SCRIPT:LINE" value; false unless it is two whole decimal numbers.
bool ParseResume(const std::string& value, size_t& script, size_t& line);

// Plays the scripts; gives the exit code: 0 when every check held, 1 at the first failed
// check, 2 for a script or content error. Messages go to standard error.
int RunReplay(ReplayOptions options, const char* argv0);

// One parsed line: the command word and its arguments, quotes removed.
struct ReplayLine {
    size_t number = 0;
    std::vector<std::string> words;
};
// Splits a script into lines; throws std::runtime_error naming the line for bad quoting.
std::vector<ReplayLine> ParseReplay(const std::string& text, const std::string& file);

// A line the script got wrong (exit 2), and a check that did not hold (exit 1).
struct ReplayScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
struct ReplayCheckFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What a replay command sees: the running game and the cursors of the "since the previous"
// checks.
class ReplayContext {
  public:
    virtual ~ReplayContext() = default;
    virtual Host& Game() = 0;
    virtual bool HasGame() const = 0;
    // Counts the games started: each `start` begins a new one.
    virtual uint64_t GameSerial() const = 0;
    virtual Options& GameOptions() = 0;
    // A click on the object at its tap point, as `tap` makes it; empty when it reached it,
    // otherwise why not. A live game's driver makes the click (LiveReplay).
    virtual std::string Tap(const std::string& path) = 0;
    [[noreturn]] static void Fail(const std::string& expected, const std::string& found) {
        throw ReplayCheckFailed("expected " + expected + ", found " + found);
    }
    [[noreturn]] static void Usage(const std::string& usage) {
        throw ReplayScriptError("usage: " + usage);
    }
    static int64_t Int(const std::string& word, const std::string& what);
    // The game's recording platform; a script error for a game on a real device.
    static eng::HeadlessPlatform& Recorded(Host& game, const std::string& command);
};

// What a line of a command does when it runs against a live game that someone else owns
// (LiveReplay): runs here, goes whole to the game's driver, waits for the driver to settle
// the network, or is refused (the page keeps what it was opened with).
enum class LiveUse { Here, Driver, Settle, Refused };

using ReplayCommandRun = std::function<void(ReplayContext&, const std::vector<std::string>& args)>;

// One row of a command's entry in the reference: a form of the line and what it does (for a
// check: when it holds). Markdown, as docs/replay.md shows it.
struct ReplayDoc {
    std::string form;
    std::string text;
};

// A command of the replay language: the one table every line goes through, which parses,
// documents and dispatches it. `name` is its first word, or "expect WHAT" for a check; args
// are the words after the name. `section` is its part of the reference (ReplaySections).
struct ReplayCommand {
    std::string name;
    size_t minArgs = 0, maxArgs = 0;
    std::string usage;
    std::string section;
    std::vector<ReplayDoc> doc = {};
    ReplayCommandRun run = {};
    // How a live game (LiveReplay) takes the line, chosen before its words are counted: the
    // driver checks the lines it is handed itself. Empty: LiveUse::Here.
    std::function<LiveUse(const std::vector<std::string>& args)> live = {};
    bool IsCheck() const { return name.rfind("expect ", 0) == 0; }
};

// What a line run against a live game leaves to the one who runs that game (the browser page
// owns its clock and its pointer): a click to make at a screen pixel, frames to run, the back
// key, or a line only the driver can carry out (start, restart, the test server's replies).
struct LiveAction {
    enum class Kind { None, Pointer, Frames, BackKey, Driver, Settle };
    Kind kind = Kind::None;
    std::string pointer;  // "tap" (down and up), "press" or "release"
    eng::Vec2 pixel;      // a pixel of the game's screen (Platform::ScreenWidth x ScreenHeight)
    int frames = 0;       // frames to run once the pointer or key is delivered
    std::vector<std::string> words;  // Driver: the whole line, quotes removed
};
struct LiveResult {
    int code = 0;         // as RunReplay: 0 done or held, 1 a check failed, 2 a script error
    std::string message;  // "file:line: expected ..., found ..." when code is not 0
    LiveAction action;
};

// Runs replay lines one at a time against a game that someone else owns and steps, with the
// same commands, checks and messages as RunReplay. Its checks see the game from the moment
// this object is made.
class LiveReplay {
  public:
    explicit LiveReplay(Host& game);
    ~LiveReplay();
    LiveReplay(const LiveReplay&) = delete;
    LiveReplay& operator=(const LiveReplay&) = delete;
    // One line of a script; `file` and `line` name it in messages. `direct`: clicks, waits and
    // the back key are made here on the game, as the headless replay makes them; only the
    // driver's lines are handed back.
    LiveResult Run(const std::string& file, size_t line, const std::string& text,
                   bool direct = false);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Every command, core ones included, is registered at static initialisation. A name is
// registered once; a command whose work only one build can do (drawing a screenshot) is
// registered without `run` and given it by that build's file through ImplementReplayCommand.
bool RegisterReplayCommand(ReplayCommand command);
bool ImplementReplayCommand(const std::string& name, ReplayCommandRun run);
const ReplayCommand* FindReplayCommand(const std::string& name);
// The table in reference order: by section, then by name.
std::vector<const ReplayCommand*> ReplayCommands();

// The sections of the reference, in order, and the table of one of them as docs/replay.md
// holds it (a commands table, then a checks table).
const std::vector<std::string>& ReplaySections();
std::string ReplayReferenceMarkdown(const std::string& section);
// Every form of every command by section, for `mothlight replay --help`.
std::string ReplayCommandHelp();

}  // namespace app
