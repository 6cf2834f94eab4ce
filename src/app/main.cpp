/*
 * Turns the command line into one run of the program: playing the game when no subcommand is
 * given, or else replaying scripts, checking content, drawing a map, starting a new room or
 * writing reference files. Options are first bound to local variables, which parsing then fills;
 * after that, empty folders get their defaults and the chosen command's function supplies the exit
 * code. Playing and replaying share a set of game options but keep separate copies, and they alone
 * run where a data folder already in use is caught.
 */
#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "app/desktop.h"
#include "app/lint.h"
#include "app/map.h"
#include "app/new_room.h"
#include "app/reference.h"
#include "app/replay.h"
#include "app/session.h"
#include "engine/platform/log.h"

namespace {

// Binds the options that playing and replaying share. CLI11 keeps references to the fields of o
// and writes to them during parsing, so o must outlive the parse. Each caller passes its own
// Options: a --lang given before the word replay goes to the play options, one given after it to
// the replay's.
void AddCommon(CLI::App& cmd, app::Options& o) {
    cmd.add_option("--lang", o.lang, "Language of texts and pictures: ja or en")
        ->check(CLI::IsMember({"ja", "en"}));
    cmd.add_option("--data-dir", o.dataDir, "Folder of the saved game");
    cmd.add_option("--content", o.contentDir, "Folder of scenes, art and sounds");
    cmd.add_option("--platform", o.platform, "Platform to behave as")
        ->check(CLI::IsMember({"desktop", "android", "ios", "editor"}));
    cmd.add_option(
           "--ads", o.ads,
           "Advertising: house (the desktop default), offline, or scripted (replay default)")
        ->check(CLI::IsMember({"house", "offline", "scripted"}));
    // A CLI11 check returns an empty string to accept the value, and otherwise the error text to
    // show. Searching backwards from position 0 can match at the start alone, which makes it a
    // prefix test.
    cmd.add_option("--server", o.server, "Base address of the maker's web server (for tests)")
        ->check([](const std::string& url) {
            bool web = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
            return web ? std::string() : "--server needs an http:// or https:// address";
        });
}

}  // namespace

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // Rasterised pictures are large buffers that come and go with the views. glibc raises its
    // mapping threshold after the first is freed, so the later ones land in the heap, and the
    // holes they leave are not given back: the resident size grew with every view visited.
    // A fixed threshold keeps each in a mapping of its own, returned to the system when freed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    CLI::App cli{"mothlight: a room-escape game"};
    // At most one subcommand; with none, control falls through to playing at the end.
    cli.require_subcommand(0, 1);
    app::Options play;
    AddCommon(cli, play);
    app::PlayOptions window;
    bool offline = false;
    std::string size;
    cli.add_flag("--headless", window.headless, "Run without a window");
    cli.add_option("--frames", window.frames,
                   "Frames to run before quitting (default: until the window closes; 180 "
                   "headless)");
    cli.add_option("--screenshot", window.screenshot,
                   "Write a PNG of the window after the last frame, then quit");
    cli.add_flag("--offline", offline, "Play as if there were no network");
    cli.add_option("--scene", window.scene, "Scene to open once the title has booted");
    cli.add_option("--view", window.view,
                   "View to show at once, in the room (or in the scene --scene names)");
    cli.add_flag("--watch", window.watch,
                 "Read the content again when its files change (F5 does at any time)");
    cli.add_flag("--visit-views", window.visitViews,
                 "Open every view of the scene in turn, then quit (for measuring)");
    cli.add_option("--visit-rounds", window.visitRounds,
                   "Times --visit-views goes through all the views (default 1)")
        ->check(CLI::Range(1, 1000));
    // Kept as text here and split into width and height after parsing. For 540x960 the scan yields
    // 540, the character x and 960; a side of 0 or above 8192 is refused.
    cli.add_option("--size", size, "Window size in pixels, WxH (default: fits the screen)")
        ->check([](const std::string& v) {
            int w = 0, h = 0;
            char x = 0;
            bool ok = std::sscanf(v.c_str(), "%d%c%d", &w, &x, &h) == 3 && x == 'x' && w > 0 &&
                      h > 0 && w <= 8192 && h <= 8192;
            return ok ? std::string() : "--size needs WxH, for example 540x960";
        });

    app::ReplayOptions replay;
    std::string resume, resumeScene;
    auto* rep = cli.add_subcommand("replay", "Play scripted taps headless, with checks");
    AddCommon(*rep, replay.game);
    // Written by a replay that restarts itself, not meant to be typed. The value is taken as text
    // and split after parsing.
    rep->add_option("--resume", resume, "Internal: where a restarted replay goes on");
    rep->add_option("--resume-scene", resumeScene, "Internal: the scene a restarted replay boots");
    rep->add_option("--resume-checks", replay.resumeChecks,
                    "Internal: the checks a restarted replay has passed so far");
    rep->add_option("scripts", replay.scripts, "Replay scripts")->required();
    rep->footer(app::ReplayCommandHelp());

    // An empty scene list is passed on as it is, and RunLint then takes its default scenes.
    std::filesystem::path lintContent;
    std::vector<std::string> lintScenes;
    auto* lint = cli.add_subcommand("lint",
                                    "Check the content: references, progress keys, messages, "
                                    "sounds, views, redirects, pictures, assets");
    lint->add_option("--content", lintContent, "Folder of scenes, art and sounds");
    lint->add_option("scenes", lintScenes, "Scenes to check (default: title main ed)");

    std::filesystem::path mapContent, mapSvg;
    // CLI11 leaves a variable alone when its option is absent, so this starting value is the
    // default. The output paths of reference and schema below work the same way, and being
    // relative they depend on the current folder.
    std::string mapScene = "main";
    auto* map = cli.add_subcommand("map", "Draw the views of a scene and the moves between them");
    map->add_option("--content", mapContent, "Folder of scenes, art and sounds");
    map->add_option("scene", mapScene, "Scene (default: main)");
    map->add_option("--svg", mapSvg, "SVG file to write")->required();

    app::NewRoomOptions newRoom;
    std::filesystem::path newRoomContent;
    auto* nr = cli.add_subcommand(
        "new-room",
        "Write a small complete room, ready to lint, play and change, into a new folder");
    nr->add_option("dir", newRoom.dir, "The room's folder (new or empty)")->required();
    nr->add_option("--name", newRoom.name,
                   "The room's name in English (default: the folder's name)");
    nr->add_option("--name-ja", newRoom.nameJa,
                   "The room's name in Japanese (default: the English name)");
    nr->add_option("--content", newRoomContent,
                   "The game's content folder, whose starter room and shared files are copied");

    std::filesystem::path referenceOut = "docs/components.md";
    auto* reference = cli.add_subcommand(
        "reference", "Write the reference of component types, fields and named messages");
    reference->add_option("--out", referenceOut, "File to write (default: docs/components.md)");

    std::filesystem::path schemaOut = "docs/schema/scene.schema.json";
    auto* schema = cli.add_subcommand("schema", "Write the JSON Schema of scene files");
    schema->add_option("--out", schemaOut,
                       "File to write (default: docs/schema/scene.schema.json)");

    // CLI11 also throws for --help, and exit() prints the help and gives 0 for it. Its various
    // error codes are folded into 2, the code this function also uses for a bad --resume and for a
    // data folder in use.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e) == 0 ? 0 : 2;
    }

    // Fills in just the folders left empty, so a folder given on the command line wins. It runs
    // after parsing because before that nothing tells whether one was given.
    auto fill = [&](app::Options& o) {
        if (o.dataDir.empty()) o.dataDir = app::DefaultDataDir();
        if (o.contentDir.empty()) o.contentDir = app::DefaultContentDir(argv[0]);
    };

    // A subcommand converts to true when it appeared on the command line. This command and the
    // next ones need no saved game, so they set a content folder at most and do not call fill.
    if (*lint) {
        if (lintContent.empty()) lintContent = app::DefaultContentDir(argv[0]);
        return app::RunLint(lintContent, lintScenes);
    }
    if (*nr) {
        if (newRoomContent.empty()) newRoomContent = app::DefaultContentDir(argv[0]);
        return app::NewRoom(newRoomContent, newRoom, std::cout, std::cerr);
    }

    if (*reference) return app::RunReference(referenceOut);
    if (*schema) return app::RunSchema(schemaOut);
    if (*map) {
        if (mapContent.empty()) mapContent = app::DefaultContentDir(argv[0]);
        return app::RunMap(mapContent, mapScene, mapSvg);
    }
    // Covers the two commands that work with a data folder, so that one already in use ends with a
    // message and code 2 instead of an uncaught exception.
    try {
        if (*rep) {
            fill(replay.game);
            // --resume-scene is read only along with --resume. A resume without a scene leaves
            // started false, so the replay goes on from the given script and line with no scene
            // booted yet.
            if (!resume.empty()) {
                if (!app::ParseResume(resume, replay.resumeScript, replay.resumeLine)) {
                    std::cerr << "mothlight: --resume needs SCRIPT:LINE (two whole numbers), not "
                              << resume << "\n";
                    return 2;
                }
                replay.started = !resumeScene.empty();
                replay.startScene = resumeScene;
            }
            return app::RunReplay(replay, argv[0]);
        }
        fill(play);
        // Set here and not in AddCommon, because a replay shares that option and has another
        // default; its empty value is passed on to RunReplay.
        if (play.ads.empty()) play.ads = "house";
        if (offline) play.network = false;
        // The check on --size has already accepted the text, so the result of the scan is not
        // looked at again. Without --size the width and height keep the values PlayOptions gave
        // them.
        if (!size.empty()) std::sscanf(size.c_str(), "%dx%d", &window.width, &window.height);
        // A copy, so it has to come after the folder, advertising and network settings above; a
        // later change to play would not reach the window.
        window.game = play;
        return app::Play(window);
    } catch (const app::DataFolderInUse& e) {
        std::cerr << "mothlight: " << e.what() << "\n";
        return 2;
    }
}
