// Every single-byte change and every truncation of a real save file is detected, and a store
// that finds its newest file damaged starts from the backup, keeping the damaged bytes aside.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/prefs/pref_format.h"
#include "engine/prefs/pref_store.h"
#include "game/core/settings.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class Corruption : public testsupport::GameTest {
  protected:
    // A save of the whole progress store and an inventory, as the game writes it, twice: the
    // backup holds the first, the newest file the second.
    void MakeSave() {
        Boot("core", "main");
        game::Settings::Set("D1_isUnlocked", 1);
        game::Settings::Save();
        S().prefs().SetString("Items", "KeyD2,Lamp,,,,Memo1");
        ASSERT_TRUE(S().Flush());
        game::Settings::Set("D2_isUnlocked", 1);
        game::Settings::Save();
        ASSERT_TRUE(S().Flush());
        session_.reset();
        newest = ReadAll(dataDir_ / "prefs.dat");
        backup = ReadAll(dataDir_ / "prefs.bak");
        ASSERT_GT(newest.size(), 2000u);
    }
    std::string newest, backup;
};

TEST_F(Corruption, EverySingleByteChangeAndEveryTruncationIsDetected) {
    MakeSave();
    eng::PrefFile file;
    std::string error;
    ASSERT_TRUE(eng::DecodePrefFile(newest, file, error)) << error;
    // Every bit flip and the inverted byte at every offset; all 255 changes with
    // MOTHLIGHT_ALL_BYTE_CHANGES=1 (make stress).
    std::vector<int> changes = {1, 2, 4, 8, 16, 32, 64, 128, 255};
    if (std::getenv("MOTHLIGHT_ALL_BYTE_CHANGES")) {
        changes.clear();
        for (int c = 1; c < 256; ++c)
            changes.push_back(c);
    }
    size_t undetected = 0, tried = 0;
    std::string bytes = newest;
    for (size_t at = 0; at < bytes.size(); ++at) {
        const char original = bytes[at];
        for (int change : changes) {
            bytes[at] = static_cast<char>(static_cast<unsigned char>(original) ^ change);
            undetected += eng::DecodePrefFile(bytes, file, error);
            ++tried;
        }
        bytes[at] = original;
    }
    for (size_t len = 0; len < newest.size(); ++len)
        undetected += eng::DecodePrefFile(std::string_view(newest).substr(0, len), file, error);
    std::cout << "corruptions: " << tried << " byte changes and " << newest.size()
              << " truncations of a " << newest.size() << "-byte save, undetected: " << undetected
              << "\n";
    EXPECT_EQ(undetected, 0u);
}

TEST_F(Corruption, ADamagedNewestFileFallsBackToTheBackupAndIsKeptAside) {
    MakeSave();
    // A spread of offsets through the header, the entries and the trailer, and some cuts.
    std::vector<std::string> damaged;
    for (size_t at = 0; at < newest.size(); at += newest.size() / 23 + 1) {
        std::string b = newest;
        b[at] = static_cast<char>(b[at] ^ 0x5a);
        damaged.push_back(b);
    }
    for (size_t len : {size_t{0}, size_t{3}, newest.size() / 2, newest.size() - 1})
        damaged.push_back(newest.substr(0, len));
    for (auto& bytes : damaged) {
        ClearData();
        std::ofstream(dataDir_ / "prefs.dat", std::ios::binary) << bytes;
        std::ofstream(dataDir_ / "prefs.bak", std::ios::binary) << backup;
        {
            eng::PrefStore store(dataDir_);
            EXPECT_EQ(store.GetInt("D1_isUnlocked", -1), 1);
            EXPECT_EQ(store.GetInt("D2_isUnlocked", -1), 0);  // the state before the last save
            EXPECT_EQ(store.GetString("Items", "?"), "KeyD2,Lamp,,,,Memo1");
        }
        bool kept = false;
        for (auto& e : fs::directory_iterator(dataDir_))
            if (e.path().filename().string().find("damaged") != std::string::npos)
                kept = kept || ReadAll(e.path()) == bytes;
        EXPECT_TRUE(kept) << "damaged bytes not kept aside";
    }
}

}  // namespace
