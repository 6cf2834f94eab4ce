// Content files as an attacker or a careless author writes them: every JSON fault is a load
// error naming the file and the place, nesting and expansion are capped, names stay inside the
// content folder, and every file the game reads has a size cap. The game refuses them with a
// clear message and goes on; play, replay and lint exit with status 2.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "engine/anim/clip.h"
#include "engine/backend/headless/headless.h"
#include "engine/backend/sdl/scene_renderer.h"
#include "engine/backend/sdl/sdl_mixer.h"
#include "engine/platform/content_file.h"
#include "engine/platform/log.h"
#include "engine/reflect/registry.h"
#include "engine/render/picture.h"
#include "engine/scene/world.h"
#include "support/harness.h"

namespace {

// Nested(2, "[", "", "]") gives "[[]]". The size is reserved up front because the tests ask for up
// to 20,000 levels.
std::string Nested(int depth, const std::string& open, const std::string& inner,
                   const std::string& close) {
    std::string s;
    s.reserve(static_cast<size_t>(depth) * (open.size() + close.size()) + inner.size());
    for (int i = 0; i < depth; ++i)
        s += open;
    s += inner;
    for (int i = 0; i < depth; ++i)
        s += close;
    return s;
}

// Each test gets its own temporary content folder and a world with the scene "good" already
// loaded, so a refused load has a previous scene to leave in place. Tests write broken files with
// Write, load them, then check the error or the log.
class BadContent : public ::testing::Test {
  protected:
    std::filesystem::path dir;
    eng::HeadlessPlatform platform;
    std::unique_ptr<eng::World> world;
    // The log is shared by the whole process; lines before this index belong to earlier tests or
    // to the set-up and must not satisfy Logged.
    size_t logStart = 0;
    void SetUp() override {
        dir = testsupport::MakeTempDir();
        for (const char* sub : {"scenes", "templates", "anims", "art", "sounds"})
            std::filesystem::create_directories(dir / sub);
        testsupport::WriteGameFile(dir);
        Write("scenes/good.json", R"({"objects": [{"name": "Good"}]})");
        eng::Services s;
        s.platform = &platform;
        s.contentDir = dir;
        world = std::make_unique<eng::World>(s);
        world->LoadSceneNow("good");
        logStart = eng::Log::Get().Count();
    }
    void TearDown() override {
        // The world goes before the folder it reads from.
        world.reset();
        std::filesystem::remove_all(dir);
    }
    void Write(const std::string& rel, const std::string& text) {
        std::ofstream(dir / rel, std::ios::binary) << text;
    }
    // Loads scenes/bad.json and gives the load error, or "loaded".
    std::string LoadError() {
        // Only SceneError is caught: an exception of another type escapes and fails the test,
        // which is the point for malformed input.
        try {
            world->LoadSceneNow("bad");
        } catch (const eng::SceneError& e) {
            // Needs "good" to be the scene loaded before the call. After a load of "bad" that
            // succeeds, Good is gone, so a test must load "good" again before it expects another
            // failure.
            EXPECT_NE(world->Find("Good"), nullptr) << "a failed load changes nothing";
            return e.what();
        }
        return "loaded";
    }
    bool Logged(const std::string& text) {
        for (auto& l : eng::Log::Get().LinesFrom(logStart))
            if (l.text.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(BadContent, EveryJsonFaultIsALoadErrorNamingTheFileAndThePlace) {
    struct Case {
        const char* what;
        std::string text;
        const char* error;
    };
    // Two forms of message are expected. What the parser refuses gives a line and a column, the
    // column being where the offending token starts: 1e400 begins at character 41 of its line.
    // What parses but does not fit its field gives the line, the object's path and the field. 1e39
    // is a fine double but beyond a float; 18446744073709551615 is 2^64 - 1, beyond a signed
    // 64-bit integer, and 4294967296 is 2^32, beyond a 32-bit field.
    const Case cases[] = {
        {"a number too large for a double",
         R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})",
         "scenes/bad.json: not valid JSON at line 1, column 41: number overflow parsing '1e400'"},
        {"a negative one", "{\"objects\": [\n  {\"name\": \"A\", \"scale\": [1, -1e999]}]}",
         "scenes/bad.json: not valid JSON at line 2, column 30: number overflow parsing '-1e999'"},
        {"an integer of 400 digits",
         R"({"objects": [{"name": "A", "position": [1)" + std::string(400, '0') + "]}]}",
         "scenes/bad.json: not valid JSON at line 1, column 41: number overflow"},
        {"a number too large for a float", R"({"objects": [{"name": "A", "position": [1e39, 0]}]})",
         "scenes/bad.json:1: /A: position: number out of range: 1e+39"},
        {"an integer too large for 64 bits",
         R"({"objects": [{"name": "A", "components": [{"type": "Probe", "number": 18446744073709551615}]}]})",
         "scenes/bad.json:1: /A: Probe.number: integer out of range"},
        {"an integer too large for the field",
         R"({"objects": [{"name": "A", "components": [{"type": "Probe", "number": 4294967296}]}]})",
         "scenes/bad.json:1: /A: Probe.number: integer out of range"},
        {"a named value given by a number past the names",
         R"({"objects": [{"name": "A", "components": [{"type": "Text", "alignment": 7}]}]})",
         "scenes/bad.json:1: /A: Text.alignment: value out of range: 7"},
        {"text that is not UTF-8", "{\"objects\": [{\"name\": \"A\xff\"}]}",
         "scenes/bad.json: not valid JSON at line 1, column 25: "},
        {"text after the document", R"({"objects": []} x)",
         "scenes/bad.json: not valid JSON at line 1, column 17: "},
        {"an empty file", "", "scenes/bad.json: not valid JSON at line 1, column 1: "},
        {"a fault in a template", R"({"objects": [{"template": "templates/t.json"}]})",
         "scenes/bad.json:1: /[0]: template: templates/t.json: not valid JSON at line 2, column "
         "15: number overflow"},
        {"a template component that is not an object",
         R"({"objects": [{"template": "templates/c.json", "components": [{"type": "Probe"}]}]})",
         "scenes/bad.json:1: /C: component 0: a component needs a \"type\""},
    };
    Write("templates/t.json", "{\"name\": \"T\",\n \"position\": [1e400]}");
    Write("templates/c.json", R"({"name": "C", "components": [3]})");
    for (auto& c : cases) {
        Write("scenes/bad.json", c.text);
        std::string error = LoadError();
        // rfind with position 0 is a "starts with" test. The expected texts that end in a colon
        // leave the parser's own wording after it open.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.what << ": " << error;
        // The JSON library puts this tag in its exception texts; it must not reach the author of
        // the content.
        EXPECT_EQ(error.find("json.exception"), std::string::npos) << c.what << ": " << error;
    }

    // A clip file is read the same way.
    Write("anims/bad.json", R"({"curves": [{"property": "position", "keys": [{"time": 1e400}]}]})");
    // ADD_FAILURE is needed because a load that throws nothing would otherwise pass unnoticed.
    try {
        eng::AnimationClip::Load(dir, "anims/bad.json");
        ADD_FAILURE() << "the clip loaded";
    } catch (const eng::SceneError& e) {
        EXPECT_EQ(
            std::string(e.what()).rfind("anims/bad.json: not valid JSON at line 1, column 56", 0),
            0u)
            << e.what();
    }
}

TEST_F(BadContent, NestingIsCappedWithAClearErrorAndNeverRunsOffTheStack) {
    struct Case {
        const char* what;
        std::string text;
        const char* error;
    };
    // Lists and objects both count as levels. In the first case the document, its object list and
    // the object take levels 1 to 3, and the first "[" of the comment is level 4 at column 39;
    // level 129, the first past the cap, is therefore at column 164. A child costs two levels, its
    // object and its list, so 60 of them make 2 + 120 = 122 and still load.
    const Case cases[] = {
        {"lists 20,000 deep in a field",
         R"({"objects": [{"name": "A", "comment": )" + Nested(20000, "[", "", "]") + "}]}",
         "scenes/bad.json: not valid JSON at line 1, column 164: lists and objects nest deeper "
         "than 128 levels"},
        {"objects 20,000 deep",
         R"({"objects": [)" + Nested(20000, R"({"name": "N", "children": [)", "", "]}") + "]}",
         "scenes/bad.json: not valid JSON at line 1, column "},
        {"children 60 deep",
         R"({"objects": [)" + Nested(60, R"({"name": "N", "children": [)", "", "]}") + "]}",
         "loaded"},
        {"children deeper than 64 through templates",
         R"({"objects": [)" +
             Nested(40, R"({"name": "N", "children": [)", R"({"template": "templates/deep.json"})",
                    "]}") +
             "]}",
         "scenes/bad.json:1: "
         "/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/[0]: "
         "template: templates/deep.json: /children/0/"},
    };
    // Neither file is too deep by itself: the scene reaches 83 JSON levels and the template 81.
    // Only the expanded tree, with 40 objects above the template's own 41, passes the limit of 64
    // children, so the check has to follow the objects across files.
    Write("templates/deep.json",
          Nested(40, R"({"name": "D", "children": [)", R"({"name": "E"})", "]}"));
    for (auto& c : cases) {
        Write("scenes/bad.json", c.text);
        std::string error = LoadError();
        // A message can carry a path of many nested names, so the failure output is cut to 300
        // characters.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.what << ": " << error.substr(0, 300);
        // "loaded" is LoadError's answer for success, not an error text. For the other cases the
        // expected start may stop before the reason, so the word "levels" is looked for
        // separately.
        if (std::string(c.error) != "loaded") {
            EXPECT_NE(error.find("levels"), std::string::npos)
                << c.what << ": " << error.substr(0, 300);
        }
        // The accepted case has replaced the scene, and LoadError looks for Good after the next
        // refusal.
        if (std::string(c.error) == "loaded") world->LoadSceneNow("good");
    }
}

TEST_F(BadContent, TemplatesIncludedOverAndOverCannotGrowASceneWithoutBound) {
    // Each level includes the next ten times: 10^8 objects from a few hundred bytes.
    for (int level = 0; level < 8; ++level) {
        // Two kinds of growth at once: ten times the objects per level, and a parameter that
        // doubles. "0123456789" is 10 characters in l0, 20 in l1 and 1280 in l7, each copied into
        // a comment field.
        std::string children;
        for (int i = 0; i < 10; ++i) {
            if (i) children += ", ";
            children += level == 7 ? R"({"name": "Leaf"})"
                                   : R"({"template": "templates/l)" + std::to_string(level + 1) +
                                         R"(.json", "params": {"p": "${p}${p}"}})";
        }
        Write("templates/l" + std::to_string(level) + ".json",
              R"({"name": "L", "comment": "${p}", "children": [)" + children + "]}");
    }
    Write("scenes/bad.json",
          R"({"objects": [{"template": "templates/l0.json", "params": {"p": "0123456789"}}]})");
    std::string error = LoadError();
    // The path stops inside the first child of l0. That branch alone would hold 10^7 leaves, far
    // over 8 MiB, so the limit has to act during the expansion and not on the finished result.
    EXPECT_EQ(
        error.rfind("scenes/bad.json:1: /[0]: template: templates/l0.json: /children/0/template: ",
                    0),
        0u)
        << error;
    EXPECT_NE(error.find("the scene with its templates expanded is larger than 8 MiB"),
              std::string::npos)
        << error;
}

TEST_F(BadContent, NamesInTheContentStayInsideTheContentFolder) {
    struct Name {
        const char* name;
        bool inside;
    };
    // Two dots are refused only as a whole path part, so "..png" and "x..y" pass. "art/.." is
    // refused although it climbs no higher than the content folder, and the backslash form is
    // refused on systems where a backslash is an ordinary character too.
    const Name names[] = {
        {"art/a.png", true},
        {"a.png", true},
        {"art/..png", true},
        {"art/x..y/a.png", true},
        {"/dev/zero", false},
        {"../../../etc/passwd", false},
        {"art/../../secret", false},
        {"art/..", false},
        {"..", false},
        {"", false},
        {"art\\..\\..\\x", false},
    };
    for (auto& n : names)
        EXPECT_EQ(eng::ContentNameProblem(n.name).empty(), n.inside) << n.name;
    // The explicit length of 10 keeps the zero byte in the string; without it the name would end
    // at "art/a" and the test would check a different, valid name.
    EXPECT_FALSE(eng::ContentNameProblem(std::string("art/a\0.png", 10)).empty());

    // A scene name, a template, a clip.
    try {
        world->LoadSceneNow("../../etc/passwd");
        ADD_FAILURE() << "a scene outside the folder loaded";
    } catch (const eng::SceneError& e) {
        EXPECT_NE(std::string(e.what()).find("leaves the content folder"), std::string::npos)
            << e.what();
    }
    // The refused name must not have become the current scene.
    EXPECT_EQ(world->sceneName(), "good");
    Write("scenes/bad.json", R"({"objects": [{"template": "/dev/zero"}]})");
    EXPECT_NE(LoadError().find("scenes/bad.json:1: /[0]: template: the path \"/dev/zero\" is not "
                               "inside the content folder"),
              std::string::npos);
    // Clips have a loader of their own, called here without a world, so the name rule is checked
    // for it separately.
    EXPECT_THROW(eng::AnimationClip::Load(dir, "/dev/zero"), eng::SceneError);
    EXPECT_THROW(eng::AnimationClip::Load(dir, "../anims/x.json"), eng::SceneError);

    // A picture and a sound: refused with one error line each, the game going on.
    std::ofstream(dir.parent_path() / "outside.png") << "not read";
    // The file ../outside.png really exists at this point, so its refusal comes from the name and
    // not from a missing file. The camera gives the renderer something to draw through.
    Write("scenes/pictures.json", R"({"objects": [
      {"name": "Cam", "components": [{"type": "Camera", "orthographicSize": 5}]},
      {"name": "Zero", "components": [{"type": "SpriteRenderer", "sprite": "/dev/zero", "size": [2, 2]}]},
      {"name": "Up", "components": [{"type": "SpriteRenderer", "sprite": "../outside.png", "size": [2, 2]}]}]})");
    world->LoadSceneNow("pictures");
    std::string why;
    // The errors are looked for after a frame is drawn. A surface must still come back, since a
    // refused picture is no reason to give up the frame; the caller frees it.
    SDL_Surface* shot = eng::sdl::RenderWorld(*world, dir, 64, 64, why);
    ASSERT_NE(shot, nullptr) << why;
    SDL_FreeSurface(shot);
    EXPECT_TRUE(Logged(
        "Cannot load picture /dev/zero: the path \"/dev/zero\" is not inside the content folder"));
    EXPECT_TRUE(
        Logged("Cannot load picture ../outside.png: the path \"../outside.png\" leaves the content "
               "folder"));
    std::string output;
    // Lint runs as a separate process, so its findings are read from its output and not from this
    // process's log.
    testsupport::RunCommand(
        testsupport::Binary() + " lint --content '" + dir.string() + "' pictures", output);
    EXPECT_NE(output.find("asset file: the path \"../outside.png\" leaves the content folder"),
              std::string::npos)
        << output;
    // Lint knows a picture by the field that names it, not by how its name ends.
    EXPECT_NE(output.find("asset file: the path \"/dev/zero\" is not inside the content folder"),
              std::string::npos)
        << output;

    // Selects SDL's dummy driver, so no sound card is needed. It must be set before the mixer is
    // built, and the inner block ends the mixer before the variable is removed.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    {
        eng::sdl::SdlMixer mixer(dir);
        EXPECT_EQ(mixer.Play("/dev/zero", false, 1, "Zero"), -1);
        EXPECT_EQ(mixer.Play("../outside.png", false, 1, "Up"), -1);
        // Play gives -1 here whether or not the device opened, but the reason is expected in the
        // log only from an open mixer.
        if (mixer.open()) {
            EXPECT_TRUE(
                Logged("Cannot load sound /dev/zero: the path \"/dev/zero\" is not inside"));
            EXPECT_TRUE(
                Logged("Cannot load sound ../outside.png: the path \"../outside.png\" leaves"));
        }
    }
    unsetenv("SDL_AUDIODRIVER");
    // This file lies beside the test's folder, out of reach of TearDown.
    std::filesystem::remove(dir.parent_path() / "outside.png");
}

TEST_F(BadContent, EveryFileTheGameReadsHasASizeCapAndOnlyRegularFilesAreRead) {
    // Sparse files one byte over each cap: nothing of them is read.
    auto big = [&](const std::string& rel, size_t cap) {
        std::ofstream(dir / rel) << "";
        // Extending an empty file writes no data, so even the 16 MiB case costs next to nothing.
        // One byte over the cap is the smallest size that must be refused.
        std::filesystem::resize_file(dir / rel, cap + 1);
    };
    big("scenes/bad.json", eng::FileCaps::kScene);
    // The whole message is compared: had the zero bytes been parsed, a JSON error would stand here
    // instead.
    EXPECT_EQ(LoadError(), "scenes/bad.json: the file is larger than 8 MiB");
    // Templates share the scene's cap but are opened from inside another file, so the message is
    // only searched for, as the including scene comes first in it.
    big("templates/big.json", eng::FileCaps::kScene);
    Write("scenes/bad.json", R"({"objects": [{"template": "templates/big.json"}]})");
    EXPECT_NE(LoadError().find("templates/big.json: the file is larger than 8 MiB"),
              std::string::npos);
    big("anims/big.json", eng::FileCaps::kClip);
    try {
        eng::AnimationClip::Load(dir, "anims/big.json");
        ADD_FAILURE() << "the clip loaded";
    } catch (const eng::SceneError& e) {
        EXPECT_NE(std::string(e.what()).find("larger than 1 MiB"), std::string::npos) << e.what();
    }
    big("art/big.png", eng::FileCaps::kPicture);
    Write("scenes/pictures.json", R"({"objects": [
      {"name": "Cam", "components": [{"type": "Camera", "orthographicSize": 5}]},
      {"name": "Big", "components": [{"type": "SpriteRenderer", "sprite": "art/big.png", "size": [2, 2]}]}]})");
    world->LoadSceneNow("pictures");
    std::string why;
    SDL_Surface* shot = eng::sdl::RenderWorld(*world, dir, 64, 64, why);
    ASSERT_NE(shot, nullptr) << why;
    SDL_FreeSurface(shot);
    EXPECT_TRUE(Logged("Cannot load picture art/big.png: the file is larger than 8 MiB"));
    big("sounds/big.wav", eng::FileCaps::kSound);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    {
        eng::sdl::SdlMixer mixer(dir);
        // As above, -1 is expected with or without a device, the log line only with one.
        EXPECT_EQ(mixer.Play("sounds/big.wav", false, 1, "Big"), -1);
        if (mixer.open()) {
            EXPECT_TRUE(Logged("Cannot load sound sounds/big.wav: the file is larger than 16 MiB"));
        }
    }
    unsetenv("SDL_AUDIODRIVER");

    // A named pipe where a scene should be: refused at once, never waited on.
    ASSERT_EQ(::mkfifo((dir / "scenes" / "pipe.json").c_str(), 0600), 0);
    try {
        world->LoadSceneNow("pipe");
        ADD_FAILURE() << "the pipe loaded";
    } catch (const eng::SceneError& e) {
        EXPECT_STREQ(e.what(), "scenes/pipe.json: not a regular file");
    }
    std::string text, error;
    // A device such as /dev/zero has no useful size and never ends, so a size check alone could
    // not refuse it; the kind of file has to be checked as well.
    EXPECT_FALSE(eng::ReadFileCapped("/dev/zero", 1 << 20, text, error));
    EXPECT_EQ(error, "not a regular file");

    // A replay script.
    big("big.replay", eng::FileCaps::kReplay);
    std::string output;
    // The paths are quoted for the shell. The script's size is refused with the same status 2 that
    // bad content gives.
    int code = testsupport::RunCommand(
        testsupport::Binary() + " replay --content '" + dir.string() + "' --data-dir '" +
            (dir / "data").string() + "' '" + (dir / "big.replay").string() + "'",
        output);
    EXPECT_EQ(code, 2) << output;
    EXPECT_NE(output.find("big.replay: cannot read the script: the file is larger than 4 MiB"),
              std::string::npos)
        << output;
}

// A 184-byte PNG the banner fuzzer found, on which SDL_image's reader never returns: as a
// downloaded banner and as a picture of the content, it is refused at once.
TEST_F(BadContent, APictureThatOnceHungTheDecoderIsRefusedAtOnce) {
    auto file = std::filesystem::path(MOTHLIGHT_TEST_DIR) / ".." / "fuzz" / "regressions" /
                "banner" / "sdl-image-endless-loop.png";
    std::string bytes, error;
    // An assertion, because empty bytes from a missing file would also fail to decode and make the
    // next check pass for the wrong reason.
    ASSERT_TRUE(eng::ReadFileCapped(file, 4096, bytes, error)) << error;
    // First the bytes in memory, with no content folder involved; below, the same file goes
    // through a scene and the renderer.
    EXPECT_FALSE(eng::DecodePng(bytes, error));
    EXPECT_EQ(error.rfind("PNG picture does not decode: ", 0), 0u) << error;

    std::filesystem::copy_file(file, dir / "art" / "endless.png");
    Write("scenes/pictures.json", R"({"objects": [
      {"name": "Cam", "components": [{"type": "Camera", "orthographicSize": 5}]},
      {"name": "Endless", "components": [{"type": "SpriteRenderer", "sprite": "art/endless.png", "size": [2, 2]}]}]})");
    world->LoadSceneNow("pictures");
    SDL_Surface* shot = eng::sdl::RenderWorld(*world, dir, 64, 64, error);
    ASSERT_NE(shot, nullptr) << error;
    SDL_FreeSurface(shot);
    EXPECT_TRUE(Logged("Cannot load picture art/endless.png: PNG picture does not decode: "));
}

// The game itself, in a child process: play, replay and lint refuse a scene with a number out
// of range, naming the file and the place, and exit with status 2 (never an abort).
TEST_F(BadContent, PlayReplayAndLintExitWithStatus2OnABadNumber) {
    // A complete game is needed here, so the fixture is copied to a second folder and the copy is
    // broken, leaving the fixture as it was.
    auto content = testsupport::MakeTempDir();
    std::filesystem::copy(testsupport::Fixture("menus"), content,
                          std::filesystem::copy_options::recursive);
    std::string title;
    {
        std::ifstream in(content / "scenes" / "title.json");
        title.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The bad object goes in right after the "[" of the object list, with a comma behind it, so
    // the text around it stays well formed and the number is the only fault. This relies on the
    // list not being empty.
    size_t at = title.find("\"objects\"");
    ASSERT_NE(at, std::string::npos);
    at = title.find('[', at);
    title.insert(at + 1, R"({"name": "Far", "position": [1e400, 0, 0]}, )");
    std::ofstream(content / "scenes" / "title.json", std::ios::trunc) << title;
    std::ofstream(content / "start.replay") << "start\n";
    // The single quotes keep the paths whole in the shell; in the replay command the quoted folder
    // and the unquoted "/start.replay" join into one argument.
    std::string bin = testsupport::Binary(), c = "'" + content.string() + "'",
                data = "'" + (content / "data").string() + "'";
    // The frame limit ends play by itself should the scene load after all, so a regression shows
    // as a wrong status and not as a hang.
    const std::pair<const char*, std::string> runs[] = {
        {"play", bin + " --headless --frames 5 --content " + c + " --data-dir " + data},
        {"replay",
         bin + " replay --content " + c + " --data-dir " + data + " " + c + "/start.replay"},
        {"lint", bin + " lint --content " + c + " title"},
    };
    for (auto& [what, cmd] : runs) {
        std::string output;
        EXPECT_EQ(testsupport::RunCommand(cmd, output), 2) << what << ": " << output;
        // The line number is left out because it depends on how the fixture's title.json is laid
        // out.
        EXPECT_NE(output.find("scenes/title.json: not valid JSON at line "), std::string::npos)
            << what << ": " << output;
        EXPECT_NE(output.find("number overflow parsing '1e400'"), std::string::npos)
            << what << ": " << output;
    }
    // TearDown removes only `dir`, so this second folder is removed here.
    std::filesystem::remove_all(content);
}

}  // namespace
