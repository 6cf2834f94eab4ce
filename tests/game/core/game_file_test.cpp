// The game file: the shipped one loads and agrees with its schema and its page; a damaged one
// is refused with its place; fields left out take their documented defaults; and a room whose
// file names another game carries that name, and only it, in its shares, title and hints.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/session.h"
#include "engine/reflect/registry.h"
#include "engine/render/sprite.h"
#include "engine/scene/world.h"
#include "game/core/game_file.h"
#include "game/core/settings.h"
#include "game/menus/sns_manager.h"
#include "support/harness.h"

namespace {

using nlohmann::json;

// The content folder of the source tree. Tests that change the game file work on a copy of it,
// never in this folder.
std::filesystem::path Shipped() {
    return std::filesystem::path(MOTHLIGHT_SOURCE_DIR) / "content";
}

// A file that cannot be opened leaves the stream without text, and json::parse throws on that, so
// a missing file fails the test instead of passing as an empty value.
json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    return json::parse(in);
}

// The stream is a temporary and closes at the end of the statement, so the file is complete before
// the next line of a test loads it. An existing file is replaced.
void WriteJson(const std::filesystem::path& file, const json& j) {
    std::ofstream(file) << j.dump(1);
}

// The schema node for a pointer the loader reads ("/hints/*/pages/en"), or nullptr.
const json* SchemaNode(const json& schema, const std::string& pointer) {
    // Walks from the root of the schema, one level for each part of the pointer. A field the
    // schema lacks ends the walk with nullptr, which the caller reports together with the pointer.
    const json* node = &schema;
    // Follows references until a node has none, as one may lead to another. A reference starts
    // with "#", which substr(1) drops: "#/$defs/x" becomes the pointer "/$defs/x" into this same
    // schema. A target that is not there makes at() throw.
    auto resolve = [&](const json* n) {
        while (n && n->contains("$ref")) {
            std::string ref = (*n)["$ref"].get<std::string>();
            n = &schema.at(json::json_pointer(ref.substr(1)));
        }
        return n;
    };
    std::stringstream parts(pointer.substr(1));
    std::string part;
    while (std::getline(parts, part, '/')) {
        // A node that is only a reference has no "items" or "properties" of its own, so it is
        // resolved before its children are looked up.
        node = resolve(node);
        // The star stands for every element of an array, and the schema describes those in one
        // node, "items".
        if (part == "*") {
            if (!node->contains("items")) return nullptr;
            node = &(*node)["items"];
        } else {
            if (!node->contains("properties") || !(*node)["properties"].contains(part))
                return nullptr;
            node = &(*node)["properties"][part];
        }
    }
    // The last step may have landed on a reference too. The caller gets the node it points to.
    return resolve(node);
}

// Every key of a file, as the loader's pointers name them.
void KeysOf(const json& j, const std::string& at, std::vector<std::string>& out) {
    if (j.is_array())
        for (const auto& e : j)
            KeysOf(e, at + "/*", out);
    if (!j.is_object()) return;
    for (auto it = j.begin(); it != j.end(); ++it) {
        // A text given per language is one value, not two fields.
        if ((it.key() == "en" || it.key() == "ja") && !at.ends_with("/pages")) continue;
        out.push_back(at + "/" + it.key());
        KeysOf(it.value(), at + "/" + it.key(), out);
    }
}

// Checks both directions: each pointer the loader reports reading must lead to a schema node, and
// each key of the shipped file must be among those pointers. A field added to the loader needs its
// schema entry, and a key added to the file needs a loader that reads it.
TEST(GameFile, TheShippedFileLoadsAndTheSchemaHasEveryFieldTheLoaderReads) {
    json doc = ReadJson(Shipped() / "game.json");
    game::GameFile g = game::ParseGameFile(doc, "game.json");
    EXPECT_EQ(g.name.en, "MOTHLIGHT");
    EXPECT_EQ(g.hints.size(), 55u);

    json schema = game::GameFileSchema();
    EXPECT_EQ(schema["$schema"], "https://json-schema.org/draft/2020-12/schema");
    // Guards the loop below, which would pass without checking anything if the list were empty.
    ASSERT_GT(game::GameFileFieldsRead().size(), 40u);
    for (const std::string& field : game::GameFileFieldsRead())
        EXPECT_NE(SchemaNode(schema, field), nullptr) << field << " is read but not in the schema";
    std::vector<std::string> keys;
    KeysOf(doc, "", keys);
    for (const std::string& key : keys) {
        // Matched by its ending, so a comment may stand at any depth of the file without the
        // loader reading it.
        if (key.ends_with("/comment")) continue;
        EXPECT_TRUE(game::GameFileFieldsRead().count(key)) << key << " is in the file, not read";
    }
}

// The page is compared character by character, so even a changed space or line end fails. The
// example inside it then goes through the real loader, which catches a page and code that agree on
// an example the game refuses.
TEST(GameFile, ThePageOfTheFormatIsTheOneTheCodeWrites) {
    std::ifstream in(std::filesystem::path(MOTHLIGHT_SOURCE_DIR) / "docs" / "game-file.md");
    std::stringstream page;
    page << in.rdbuf();
    EXPECT_EQ(page.str(), game::GameFileReference())
        << "docs/game-file.md differs from game::GameFileReference() in "
           "src/game/core/game_file_doc.cpp: change both together";
    // Its example is a file the game takes.
    std::string text = game::GameFileReference();
    // The first fenced json block of the page is the one taken as the example, so another one
    // placed ahead of it would be tested in its place.
    size_t from = text.find("```json\n");
    ASSERT_NE(from, std::string::npos);
    // Eight is the length of the opening fence: three backticks, "json" and the line end. The
    // search for the closing fence has to start after it, or it would find the opening one again.
    from += 8;
    std::string example = text.substr(from, text.find("```", from) - from);
    game::GameFile g = game::ParseGameFile(json::parse(example), "game.json");
    EXPECT_EQ(g.hints.size(), 1u);
    EXPECT_EQ(g.progress.size(), 6u);
}

// The smallest file the game takes.
json Minimal() {
    // Parsed anew on each call, so a test can damage its copy freely. The links are given as
    // single texts here, while "name" is given per language.
    return json::parse(R"({"format": 1, "name": {"en": "Lantern", "ja": "ランタン"},
        "server": "http://127.0.0.1:9", "links": {"home": "https://a.example/", "apps": "https://a.example/apps"},
        "share": {"link": "https://a.example/l"}, "progress": [{"key": "Box_isUnlocked"}]})");
}

// Many defaults come from other fields of the same file, not from constants: the share names come
// from "name", the web link from the share link and the Amazon link from "apps". The rest stay
// empty or 0.
TEST(GameFile, FieldsLeftOutTakeTheirDefaults) {
    game::GameFile g = game::ParseGameFile(Minimal(), "game.json");
    EXPECT_EQ(g.share.name.ja, "ランタン");
    EXPECT_EQ(g.web.name.en, "Lantern");
    EXPECT_EQ(g.web.link.en, "https://a.example/l");
    EXPECT_EQ(g.links.appsAmazon.ja, "https://a.example/apps");
    EXPECT_EQ(g.links.reviewWeb, "");
    EXPECT_EQ(g.android.banner, "");
    EXPECT_EQ(g.videoInterstitialNetwork, "");
    EXPECT_TRUE(g.hints.empty());
    ASSERT_EQ(g.progress.size(), 1u);
    EXPECT_EQ(g.progress[0].value, 0);
    // The name and the rank are put into the default text: rank 7 becomes "No.7". The spaces at
    // both ends are part of the expected text, so trimming it would fail here.
    EXPECT_EQ(
        game::FillShare(g.share, g.share.result.en, false, game::RankPiece(g.share, false, 7)),
        " APP [Lantern]  I escaped from the locked room. No.7   ");
    EXPECT_EQ(game::FillShare(g.web, g.web.introduce.ja, true, ""),
              "アプリ【ランタン】で遊びませんか？ ");
}

// Each row makes its damage in a fresh copy of the smallest file, so the error can have no other
// cause. The expected text holds the file, the pointer to the place and the reason.
TEST(GameFile, ADamagedFileIsRefusedWithItsPlace) {
    struct Case {
        const char* what;
        std::function<void(json&)> damage;
        const char* error;
    };
    // Indices in the pointers count from 0, so an entry pushed after the one in the smallest file
    // is "/progress/1". In the last row 4294967296 is 2 to the power of 32, one more than 32 bits
    // can hold.
    const Case cases[] = {
        {"format", [](json& j) { j["format"] = 2; }, "game.json: /format: format 2 is not one"},
        {"no name", [](json& j) { j.erase("name"); },
         "game.json: /: the field \"name\" is missing"},
        {"half a name",
         [](json& j) {
             j["name"] = {{"en", "X"}};
         },
         "game.json: /name: the text in \"ja\" is missing"},
        {"a typo", [](json& j) { j["links"]["hom"] = "x"; },
         "game.json: /links/hom: unknown field \"hom\""},
        {"a number for a text", [](json& j) { j["server"] = 5; },
         "game.json: /server: expected a text, found an integer"},
        {"a key twice",
         [](json& j) {
             j["progress"].push_back({{"key", "Box_isUnlocked"}, {"value", 1}});
         },
         "game.json: /progress/1/key: the key \"Box_isUnlocked\" is already in the catalogue "
         "(/progress/0)"},
        {"a family over a key",
         [](json& j) {
             // An entry with a count is a family of keys, and 0 is the nearest value below the
             // smallest count allowed.
             j["progress"].push_back({{"key", "Box_is"}, {"count", 0}});
         },
         "game.json: /progress/1/count: a family needs a count of 1 or more"},
        {"a hint twice",
         [](json& j) {
             json h = {{"id", "hint1"},
                       {"key", "Box_isUnlocked"},
                       {"value", 0},
                       {"pages", json::object()}};
             // The list becomes an array holding the same hint at 0 and 1. The second is the one
             // refused, and the message points back to the first.
             j["hints"] = {h, h};
         },
         "game.json: /hints/1/id: the hint \"hint1\" is already in the table (/hints/0)"},
        {"a hint without its value",
         [](json& j) {
             j["hints"] = {{{"id", "hint1"}, {"key", "Box_isUnlocked"}, {"pages", json::object()}}};
         },
         "game.json: /hints/0: the field \"value\" is missing"},
        {"an unknown share word", [](json& j) { j["share"]["introduce"] = "Play {game}!"; },
         "game.json: /share/introduce/en: \"{game}\" is not a value a share text can name"},
        {"a value out of range", [](json& j) { j["progress"][0]["value"] = 4294967296LL; },
         "game.json: /progress/0/value: the number is out of range"},
    };
    for (const Case& c : cases) {
        json j = Minimal();
        c.damage(j);
        try {
            game::ParseGameFile(j, "game.json");
            // Records the failure without leaving the loop, so the rows after it still run.
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const eng::SceneError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos)
                << c.what << ": " << e.what();
        }
    }
}

// A copy of the shipped content, to change its game file.
class RenamedGame : public testsupport::GameTest {
  protected:
    // Each test has a folder of its own, so rewriting game.json here leaves the source tree as it
    // was.
    std::filesystem::path content_;
    void SetUp() override {
        GameTest::SetUp();
        content_ = testsupport::MakeTempDir();
        std::filesystem::copy(Shipped(), content_, std::filesystem::copy_options::recursive);
    }
    // The reverse of SetUp: the folder goes last, after the base class is done, because the
    // session was started on it.
    void TearDown() override {
        GameTest::TearDown();
        std::filesystem::remove_all(content_);
    }
    // Starts the game on the copied content. A test edits game.json before calling this, as the
    // session loads the file when it starts.
    app::Session& Start(const std::string& scene, const std::string& lang) {
        return BootContent(content_, scene, lang);
    }
};

TEST_F(RenamedGame, SharesAndTitleCarryTheNewNameAndNothingOfTheShippedOne) {
    json g = ReadJson(content_ / "game.json");
    // A room of its own names itself once; the shipped file's shares name other titles, and its
    // web shares' hashtag is its name too.
    g["name"] = {{"en", "Room Escape Lantern"}, {"ja", "脱出ゲーム ランタン"}};
    // With their own names erased, both share blocks fall back to the game's name, so the new name
    // has to reach them from the one place it is set.
    g["share"].erase("name");
    g["share"]["web"].erase("name");
    g["share"]["web"]["hashTag"] = "#Lantern";
    WriteJson(content_ / "game.json", g);

    const char* shipped[] = {"MOTHLIGHT", "モスライト", "Amber Mill", "琥珀"};
    for (const char* lang : {"en", "ja"}) {
        bool ja = std::string(lang) == "ja";
        std::string name = ja ? "脱出ゲーム ランタン" : "Room Escape Lantern";
        app::Session& s = Start("title", lang);
        EXPECT_EQ(s.platform().title, name);
        s.world().SendMessage(s.Resolve("/SNSManager"), "OnIntroduceClick");
        game::SNSManager_::CallTwitterTitle();
        // This starts another session, so from here on the test goes through S() and no longer
        // through the reference it took from the first Start.
        Start("ed", lang);
        S().world().SendMessage(S().Resolve("/SNSManager"), "OnShareClick", 57);
        game::SNSManager_::CallLine(57);

        std::vector<std::string> said;
        for (const auto& share : S().platform().shares)
            said.push_back(share.text);
        ASSERT_EQ(said.size(), 1u) << lang;
        EXPECT_NE(said[0].find(name), std::string::npos) << said[0];
        ASSERT_EQ(S().platform().openedUrls.size(), 1u) << lang;
        said.push_back(S().platform().openedUrls[0]);
        // The address carries its text percent-encoded, so the Japanese name is looked for as the
        // UTF-8 bytes of ランタン, beginning with e3 83 a9 for ラ. In English only "Lantern" is looked
        // for, since a space in the full name would not stand there as a plain space.
        EXPECT_NE(said[1].find(ja ? "%e3%83%a9%e3%83%b3%e3%82%bf%e3%83%b3" : "Lantern"),
                  std::string::npos)
            << said[1];
        for (const std::string& text : said)
            for (const char* old : shipped)
                EXPECT_EQ(text.find(old), std::string::npos) << lang << ": " << text;
    }
}

// The hint screen's pages are the game file's texts in the player's language; a hint without
// pages in it shows those of the other language and says so.
TEST_F(RenamedGame, HintPagesAreTheGameFilesTextsInThePlayersLanguage) {
    struct Case {
        const char* lang;
        json pages;
        std::vector<std::string> shown;
        bool error;
    };
    // English has two pages and Japanese one, so showing the wrong language changes the number of
    // frames as well as the text.
    const json both = {{"en", {"Lantern page one.", "Lantern page two."}},
                       {"ja", {"ランタンの一枚目。"}}};
    const json enOnly = {{"en", {"Only in English."}}};
    const Case cases[] = {
        {"en", both, {"Lantern page one.", "Lantern page two."}, false},
        {"ja", both, {"ランタンの一枚目。"}, false},
        {"ja", enOnly, {"Only in English."}, true},
    };
    for (const Case& c : cases) {
        // Read from the shipped file, not from the copy, so the pages set by an earlier row are
        // not carried into this one.
        json g = ReadJson(Shipped() / "game.json");
        g["hints"][0]["pages"] = c.pages;
        WriteJson(content_ / "game.json", g);
        // The row before stored hint1_isWatched, so the data is cleared before the next game
        // starts.
        ClearData();
        app::Session& s = Start("main", c.lang);
        // Counted after the start, so an error logged while loading is not taken for the one about
        // the missing language.
        size_t errorsBefore = Errors();
        s.world().prefs().SetInt("hint1_isWatched", 1);
        s.world().SendMessage(s.Resolve("/HintManager"), "ShowHint");
        s.Frames(1);
        eng::GameObject* hint = s.world().FindPath("/HintManager/HintDetail/Hints/hint1");
        ASSERT_NE(hint, nullptr) << c.lang;
        // Every child of the hint is one page, with the text on its first child. Comparing the
        // whole list catches a page too many, one missing, or a wrong order.
        std::vector<std::string> pages;
        for (auto& frame : hint->children())
            pages.push_back(frame->GetChild(0)->GetComponent<eng::Text>()->text);
        EXPECT_EQ(pages, c.shown) << c.lang;
        EXPECT_TRUE(Active("/HintManager/HintDetail/Hints/hint1/frame1")) << c.lang;
        // Checked both ways: the row that falls back to the other language has to log an error,
        // and the other rows must not.
        EXPECT_EQ(Errors() > errorsBefore, c.error) << c.lang;
        if (c.error) {
            EXPECT_TRUE(LogHas("the hint \"hint1\" has no page in ja"));
        }
    }
}

TEST_F(RenamedGame, AGameFileThatDoesNotLoadStopsTheStartNamingTheFile) {
    // This is valid JSON with a format the game knows and a name, so loading gets as far as
    // noticing that the server is missing.
    std::ofstream(content_ / "game.json") << R"({"format": 1, "name": "X"})";
    // The session is built directly, not through Start, so both folders have to be set in the
    // options first and the exception arrives at the catch below.
    options_.contentDir = content_;
    options_.dataDir = dataDir_;
    try {
        app::Session s(options_);
        ADD_FAILURE() << "the game started";
    } catch (const eng::SceneError& e) {
        EXPECT_NE(std::string(e.what()).find("game.json: /: the field \"server\" is missing"),
                  std::string::npos)
            << e.what();
    }
    // Nothing was written to the data folder.
    EXPECT_TRUE(std::filesystem::is_empty(dataDir_));
}

}  // namespace
