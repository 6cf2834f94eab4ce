// A lock's key hole opens the lock and uses the key up in one saved step: every state that
// reaches the disk, with each save written at once wherever the game asks for one, has the key
// either still held with the lock shut, or gone with the lock open.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/prefs/pref_format.h"
#include "game/core/settings.h"
#include "game/items/room_fixture.h"
#include "support/temp_folder.h"

namespace {

struct SavedState {
    bool unlocked = false;
    bool held = false;
    bool inRoom = false;
};

class KeyHoleOrder : public testsupport::RoomTest {
  protected:
    // Every save the game asks for is written before the game goes on, and what reached the
    // disk is kept.
    void SaveEverySaveAtOnce() {
        auto inner = game::Settings::SaveListener();
        game::Settings::SetSaveListener([this, inner] {
            if (inner) inner();
            Record();
        });
    }
    void Record() {
        ASSERT_TRUE(S().prefs().FlushNow());
        eng::PrefFile file;
        std::string why;
        ASSERT_TRUE(eng::DecodePrefFile(testsupport::ReadBytes(dataDir_ / "prefs.dat"), file, why))
            << why;
        auto find = [&](const char* key) -> const eng::PrefValue* {
            auto it = file.entries.find(key);
            return it == file.entries.end() ? nullptr : &it->second;
        };
        SavedState s;
        const auto* unlocked = find("D1_isUnlocked");
        s.unlocked = unlocked && *unlocked == eng::PrefValue(int32_t{1});
        const auto* items = find("Items");
        s.held = items && std::get_if<std::string>(items) &&
                 std::get<std::string>(*items).find("KeyD1") != std::string::npos;
        const auto* isv = find("isvKeyD1");
        s.inRoom = !isv || *isv != eng::PrefValue(int32_t{0});
        saved_.push_back(s);
    }

    std::vector<SavedState> saved_;
};

TEST_F(KeyHoleOrder, EverySavedStateHasTheKeyHeldOrTheLockOpenNeverBoth) {
    Boot("items");
    SaveEverySaveAtOnce();
    const std::string n = "/FrameManager/Main/N";
    Tap(n + "/PickCard");
    Tap(n + "/PickKey");
    Tap("/ItemManager/ItemDetail/Close");
    Tap("/ItemManager/slots/slot0");
    Record();
    ASSERT_TRUE(saved_.back().held);
    const size_t before = saved_.size();
    Tap(n + "/Lock");
    S().Frames(2);
    Record();
    ASSERT_GT(saved_.size(), before);
    for (size_t i = 0; i < saved_.size(); ++i) {
        SCOPED_TRACE("save " + std::to_string(i + 1) + " of " + std::to_string(saved_.size()));
        const SavedState& s = saved_[i];
        EXPECT_FALSE(s.unlocked && s.held) << "the lock D1 is done, but the key is still held";
        EXPECT_FALSE(!s.unlocked && !s.held && !s.inRoom)
            << "the key KeyD1 is gone from the room and the inventory, and the lock is shut";
    }
    EXPECT_TRUE(saved_.back().unlocked);
    EXPECT_FALSE(saved_.back().held);
}

}  // namespace
