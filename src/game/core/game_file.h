#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace game {

// One text per language.
struct Texts {
    std::string en, ja;
    const std::string& In(bool japanese) const { return japanese ? ja : en; }
};

// The words of one kind of share: the sheet's, or the web share pages'.
struct ShareTexts {
    Texts name, user, hashTag, link, introduce, result, rank;
};

struct AdUnits {
    std::string banner, interstitial, reward1, reward2, rectangle;
};

struct ProgressDefault {
    std::string key;
    int32_t value = 0;
};

struct HintCondition {
    std::string key;
    int32_t value = 0;
};

struct HintEntry {
    std::string id;
    HintCondition when;
    std::optional<HintCondition> passedWhen;
    std::vector<std::string> pagesEn, pagesJa;
    const std::vector<std::string>& Pages(bool japanese) const {
        return japanese ? pagesJa : pagesEn;
    }
};

// What belongs to the game rather than to one scene, read from the content folder's
// game.json: its name, links, server, share texts, ad units, progress catalogue and hints.
struct GameFile {
    static constexpr const char* kFileName = "game.json";

    Texts name;
    std::string appId, packageId;
    std::string server;
    struct Links {
        Texts home, apps, appsAmazon;
        std::string review, reviewWeb, partner;
    } links;
    ShareTexts share;
    ShareTexts web;
    std::string twitterUrl, facebookUrl, lineUrl;
    AdUnits android, ios;
    std::string videoInterstitialNetwork;
    // Families already spelled out, in file order.
    std::vector<ProgressDefault> progress;
    std::vector<HintEntry> hints;

    const HintEntry* FindHint(const std::string& id) const;
};

// Reads a game file's JSON; every fault is an eng::SceneError naming `shownAs` and the place.
GameFile ParseGameFile(const nlohmann::json& doc, const std::string& shownAs);
// Reads contentDir/game.json as above.
GameFile LoadGameFile(const std::filesystem::path& contentDir);
// The game file of a content folder, read at its first use and kept; a bad file throws at each
// ask and nothing of it is kept.
std::shared_ptr<const GameFile> GameFileFor(const std::filesystem::path& contentDir);
// The game file of the current world's content folder.
const GameFile& CurrentGameFile();
// The same, or nullptr when there is no world or its folder's file does not load (a world of
// engine objects alone, which has none; a game's host has read the file before it starts).
const GameFile* FindCurrentGameFile();
// Reads the folder's file again at its next use.
void ForgetGameFile(const std::filesystem::path& contentDir);

// A share text with its {name}, {hashTag}, {user} and {rank} filled in (`rank` empty for none).
std::string FillShare(const ShareTexts& s, const std::string& text, bool japanese,
                      const std::string& rank);
// The rank piece of a share: nothing for no rank (-1).
std::string RankPiece(const ShareTexts& s, bool japanese, int32_t no);

// Every field the loader reads, as JSON pointers with "*" for a list's items
// ("/hints/*/pages/en").
const std::set<std::string>& GameFileFieldsRead();

// A JSON Schema (draft 2020-12) of the game file.
nlohmann::json GameFileSchema();
// The game file's format as a markdown page (docs/game-file.md).
std::string GameFileReference();

}  // namespace game
