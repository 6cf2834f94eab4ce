// The progress store: catalogue and defaults, what Save and Delete leave in the preference
// store, the memory-only bomb flag, requirement lists and the links by language.
#include <gtest/gtest.h>

#include "game/core/settings.h"
#include "support/harness.h"

using game::clsRequirement;
using game::Settings;

namespace {

// Checks how the class-wide progress values and the preference store follow each other: Set
// changes memory, Save writes it out, and a restart or Load reads it back. The values are static,
// so each test boots the title before touching them. Some tests write to the store directly, to
// tell what was read from what was already in memory.
class SettingsTest : public testsupport::GameTest {};

TEST_F(SettingsTest, AFirstRunHasTheDefaultsAndWritesNothing) {
    Boot("core", "title");
    EXPECT_EQ(Settings::GetKeys().size(), 133u);  // 132 catalogue keys and the bomb flag
    EXPECT_EQ(Settings::Get("isvBoard1"), 1);
    EXPECT_EQ(Settings::Get("isvScrew20"), 1);
    EXPECT_EQ(Settings::Get("Flag_Num3"), 0);
    EXPECT_EQ(Settings::Get("Bomb_isCleared"), 0);
    EXPECT_FALSE(Settings::isSaved);
    EXPECT_FALSE(Settings::isCleared);
    EXPECT_EQ(Settings::bombNum, 0);
    EXPECT_TRUE(S().prefs().Keys().empty());
    // An unknown key throws instead of reading as 0, so a misspelt name cannot pass for an unset
    // flag.
    EXPECT_THROW(Settings::Get("isvScrew2"), game::KeyNotFound);
}

TEST_F(SettingsTest, SaveWritesEveryCatalogueKeyButTheBombFlagAndRestartReadsThemBack) {
    Boot("core", "title");
    // The default here is 1, so reading 0 after the restart proves the value came from the store.
    Settings::Set("isvKeyD1", 0);
    Settings::Set("Bomb_isCleared", 1);
    Settings::Set("TrainSwitch_isPushed", 1);  // a key beyond the catalogue
    Settings::Save();
    auto keys = S().prefs().Keys();
    EXPECT_EQ(keys.size(), 132u + 4u);  // isSaved, isCleared, bombNum, TrainSwitch_isPushed
    EXPECT_FALSE(S().prefs().Has("Bomb_isCleared"));
    EXPECT_EQ(S().prefs().GetInt("isSaved", 0), 1);
    Restart("title");
    EXPECT_EQ(Settings::Get("isvKeyD1"), 0);
    EXPECT_EQ(Settings::Get("Bomb_isCleared"), 0);
    EXPECT_FALSE(Settings::Has("TrainSwitch_isPushed"));  // read back only for catalogue keys
    EXPECT_TRUE(Settings::isSaved);
}

TEST_F(SettingsTest, DeleteKeepsOnlyTheClearedMark) {
    Boot("core", "title");
    Settings::Set("D1_isUnlocked", 1);
    Settings::Save();
    // These two go straight into the store without passing through Settings, and Delete must
    // remove them as well.
    S().prefs().SetString("CurrentFrame", "E");
    S().prefs().SetInt("hint3_isWatched", 1);
    // Set after the Save, so the 1 found in the store below can only have been written by Delete.
    Settings::isCleared = true;
    Settings::Delete();
    EXPECT_EQ(S().prefs().Keys(), (std::vector<std::string>{"isCleared"}));
    EXPECT_EQ(S().prefs().GetInt("isCleared", 0), 1);
    EXPECT_EQ(Settings::Get("D1_isUnlocked"), 0);
    EXPECT_EQ(Settings::Get("Bomb_isCleared"), 0);
    EXPECT_TRUE(Settings::isSaved);  // Delete leaves the class-wide flag as it was
}

TEST_F(SettingsTest, StoredValuesAreTakenAsTheyAre) {
    Boot("core", "title");
    // Written behind the back of Settings, so memory keeps its old values until Load runs.
    S().prefs().SetInt("isSaved", 2);
    S().prefs().SetInt("isCleared", 1);
    S().prefs().SetInt("Wheel_Num", 7);
    Settings::Load();
    EXPECT_FALSE(Settings::isSaved);  // only a stored 1 reads as true
    EXPECT_TRUE(Settings::isCleared);
    EXPECT_EQ(Settings::Get("Wheel_Num"), 7);
}

TEST_F(SettingsTest, RequirementLists) {
    Boot("core", "title");
    Settings::Set("D1_isUnlocked", 1);
    struct Case {
        std::vector<clsRequirement> req;
        bool satisfied;
    };
    // An empty list is satisfied, and otherwise every entry must match. In the third case D1
    // matches but D2 is still 0, so the list fails; the last case shows that 0 can be the wanted
    // value.
    const Case cases[] = {
        {{}, true},
        {{{"D1_isUnlocked", 1}}, true},
        {{{"D1_isUnlocked", 1}, {"D2_isUnlocked", 1}}, false},
        {{{"D2_isUnlocked", 0}, {"isvKeyD1", 1}}, true},
    };
    for (auto& c : cases)
        EXPECT_EQ(clsRequirement::IsSatisfy(c.req), c.satisfied);
    // A missing key throws even when the wanted value is 0; it is not taken as a match.
    EXPECT_THROW(clsRequirement::IsSatisfy({{"NoSuchKey", 0}}), game::KeyNotFound);
}

TEST_F(SettingsTest, InitSubAddsAnIndexedFamily) {
    Boot("core", "title");
    // The last argument is a count with indexes from 0, so 4 gives Extra0 to Extra3, and 0 adds
    // nothing.
    Settings::InitSub("Extra", 1, 4);
    Settings::InitSub("None", 1, 0);
    for (const char* k : {"Extra0", "Extra1", "Extra2", "Extra3"})
        EXPECT_EQ(Settings::Get(k), 1);
    EXPECT_FALSE(Settings::Has("Extra4"));
    EXPECT_FALSE(Settings::Has("None0"));
    // Extra0 exists by now, and adding a key twice is an error.
    EXPECT_THROW(Settings::InitSub("Extra", 1, 1), std::logic_error);
}

// The catalogue is built from its extension alone: the same list gives the same map, building
// it leaves the running store as it was, and Init makes the store exactly that map.
TEST_F(SettingsTest, TheCatalogueIsAFunctionOfItsExtensionAlone) {
    Boot("core", "title");
    Settings::Set("D1_isUnlocked", 1);
    const auto live = Settings::data;
    const game::ProgressMap before = *live;
    const std::vector<clsRequirement> extension = {
        {"Train_isPushed", 1}, {"isvGun", 0}, {"Train_isPushed", 0}};

    const game::ProgressMap first = Settings::Catalogue(extension);
    const game::ProgressMap second = Settings::Catalogue(extension);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.size(), 133u);             // 132 keys and the one new key
    EXPECT_EQ(first.at("isvGun"), 1);          // a catalogue key keeps its default
    EXPECT_EQ(first.at("Train_isPushed"), 1);  // the first value given stands
    EXPECT_EQ(first.count(Settings::kMemoryOnlyKey), 0u);
    game::ProgressMap plain = Settings::Catalogue({});
    EXPECT_EQ(plain.size(), 132u);
    plain.emplace("Train_isPushed", 1);
    EXPECT_EQ(plain, first);

    EXPECT_EQ(Settings::data, live);
    EXPECT_EQ(*Settings::data, before);
    EXPECT_EQ(Settings::data_Default, live);
    EXPECT_FALSE(Settings::Has("Train_isPushed"));

    Settings::extension = extension;
    Settings::Init();
    EXPECT_EQ(*Settings::data, first);
    EXPECT_EQ(Settings::data_Default, Settings::data);
}

// Save's last step is what was registered for it, and a new process starts with none.
TEST_F(SettingsTest, TheSaveListenerIsWhatWasRegistered) {
    Boot("core", "title");
    std::vector<std::string> calls;
    Settings::SetSaveListener([&] {
        calls.push_back(S().prefs().Has("isSaved") ? "after the keys" : "before the keys");
    });
    Settings::Save();
    EXPECT_EQ(calls, std::vector<std::string>{"after the keys"});
    Restart("title");
    Settings::Save();
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(SettingsTest, LinksFollowTheLanguage) {
    Boot("core", "title", "en");
    EXPECT_EQ(Settings::homeURL, "https://mothlight.example.jp/sp/en/");
    EXPECT_EQ(Settings::appsURL, "https://play.google.com/store/apps/dev?id=mothlight");
    EXPECT_EQ(Settings::appID, "lanternK4");
    Boot("core", "title", "ja");
    EXPECT_EQ(Settings::homeURL, "https://mothlight.example.jp/sp/");
    auto* s = eng::World::Require().FindPath("/Singleton")->GetComponent<Settings>();
    s->isAmazon = true;
    s->SetURL();
    EXPECT_EQ(Settings::reviewURL, "https://www.amazon.co.jp/s?i=mobile-apps&rh=p_4%3Amothlight");
    EXPECT_EQ(Settings::appsURL, "https://www.amazon.co.jp/s?i=mobile-apps&rh=p_4%3Amothlight");
}

}  // namespace
