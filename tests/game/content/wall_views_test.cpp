// The shipped room's pictures agree with themselves: a view that shows a box, a safe or a dial
// small shows it as its close-up does, in the same state.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/sprite.h"
#include "engine/scene/world.h"
#include "game/items/key_hole.h"
#include "game/items/pick_ups.h"
#include "game/items/set_item.h"
#include "game/panels/input_panel_bomb.h"
#include "game/panels/input_panel_image.h"
#include "game/views/frame_manager.h"
#include "support/harness.h"

namespace {

void Walk(eng::GameObject& o, const std::function<void(eng::GameObject&)>& f) {
    f(o);
    for (auto& c : o.children())
        Walk(*c, f);
}

std::string SpriteOf(eng::GameObject* o) {
    if (!o) return "(no object)";
    auto* sr = o->GetComponent<eng::SpriteRenderer>();
    return sr ? sr->sprite : "(no picture)";
}

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class WallViewsTest : public testsupport::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        Boot("../../content", "main");
    }
    void ForEach(const std::function<void(eng::GameObject&)>& f) {
        for (auto& root : S().world().roots())
            Walk(*root, f);
    }
    // The conditional props of a view (its direct children), with what they require.
    std::vector<game::ShowItem*> Props(eng::GameObject& view) {
        std::vector<game::ShowItem*> out;
        for (auto& c : view.children())
            if (auto* p = c->GetComponent<game::ShowItem>()) out.push_back(p);
        return out;
    }
};

// A box or safe that a panel opens is drawn open once solved on the view it is opened from
// and on every other view that draws its dials small: a player who comes back never sees it
// shut again.
TEST_F(WallViewsTest, EveryContainerAPanelOpensIsDrawnOpenWhereverItShows) {
    std::map<std::string, std::set<eng::GameObject*>> shownOn;  // panel -> views drawing it
    std::map<std::string, eng::GameObject*> openView;           // panel -> its opened close-up
    const std::regex setting("(\\w+)_Num\\d+");
    ForEach([&](eng::GameObject& o) {
        if (auto* door = o.GetComponent<game::Door>(); door && o.parent()) {
            shownOn[door->_name].insert(o.parent());
            openView[door->_name] = door->targetObject_Cleared.get();
        }
        if (auto* prop = o.GetComponent<game::ShowItem>(); prop && o.parent())
            for (auto& r : prop->requirement) {
                std::smatch m;
                if (std::regex_match(r.key, m, setting)) shownOn[m[1]].insert(o.parent());
            }
    });
    ASSERT_FALSE(openView.empty());
    for (auto& [panel, opened] : openView)
        for (eng::GameObject* view : shownOn[panel]) {
            if (view == opened) continue;  // drawn open in its own picture
            bool drawn = false;
            // The opened picture itself, shown whatever lies inside.
            for (auto* prop : Props(*view))
                drawn = drawn || (prop->requirement.size() == 1 &&
                                  prop->requirement[0].key == panel + "_isCleared" &&
                                  prop->requirement[0].v == 1);
            EXPECT_TRUE(drawn) << view->Path() << " shows " << panel << " shut after it is solved";
        }
}

// A lock whose key has been used looks unlocked where it stands, so the player sees that the
// key did something: its own unlocked picture, or a prop of its view drawn once it is open.
TEST_F(WallViewsTest, EveryLockLooksUnlockedOnceItsKeyIsUsed) {
    int locks = 0;
    ForEach([&](eng::GameObject& o) {
        auto* lock = o.GetComponent<game::KeyHole>();
        if (!lock || !o.parent()) return;
        ++locks;
        bool drawn = static_cast<bool>(lock->spUnlocked);
        for (auto* prop : Props(*o.parent()))
            for (auto& r : prop->requirement)
                drawn = drawn || (r.key == lock->_name + "_isUnlocked" && r.v == 1);
        EXPECT_TRUE(drawn) << o.parent()->Path() << " shows " << lock->_name
                           << " locked after its key is used";
    });
    EXPECT_GT(locks, 0);
}

// A dial drawn on another view shows, for each of its settings, the dial's own picture of that
// setting, and every dial panel of the room is drawn where it stands.
TEST_F(WallViewsTest, EveryDialDrawnElsewhereShowsTheDialsOwnPictures) {
    std::map<std::string, std::vector<std::vector<std::string>>> dials;  // panel -> pictures
    auto listOf = [](eng::GameObject* dial) {
        auto* pd = dial ? dial->GetComponent<game::PictureDial>() : nullptr;
        auto* holder = pd ? pd->_sprites.get() : nullptr;
        auto* bs = holder ? holder->GetComponent<game::ButtonSprites>() : nullptr;
        return bs ? bs->sprites : std::vector<std::string>{};
    };
    ForEach([&](eng::GameObject& o) {
        if (auto* p = o.GetComponent<game::InputPanelImage>())
            for (auto& b : p->buttons)
                dials[p->_name].push_back(listOf(b.button.get()));
        if (auto* p = o.GetComponent<game::InputPanelBomb>())
            for (auto& b : p->buttons)
                dials[p->_name].push_back(listOf(b.button.get()));
    });
    ASSERT_FALSE(dials.empty());

    const std::regex setting("(\\w+)_Num(\\d+)");
    std::set<std::string> mirrored;
    ForEach([&](eng::GameObject& o) {
        auto* prop = o.GetComponent<game::ShowItem>();
        if (!prop) return;
        for (auto& r : prop->requirement) {
            std::smatch m;
            if (!std::regex_match(r.key, m, setting) || !dials.count(m[1])) continue;
            const auto& lists = dials[m[1]];
            size_t i = std::stoul(m[2]);
            ASSERT_LT(i, lists.size()) << o.Path() << ": " << r.key;
            ASSERT_LT(static_cast<size_t>(r.v), lists[i].size()) << o.Path() << ": " << r.key;
            EXPECT_EQ(SpriteOf(prop->spSet.get()), lists[i][static_cast<size_t>(r.v)])
                << o.Path() << " draws " << r.key << " = " << r.v;
            mirrored.insert(m[1]);
        }
    });
    for (auto& [panel, _] : dials)
        EXPECT_TRUE(mirrored.count(panel)) << "the dials of " << panel << " show only close up";
}

// Either eye fits either hole of the statue, so the two holes show one and the same eye.
TEST_F(WallViewsTest, BothEyeHolesShowTheSameEye) {
    std::vector<std::string> pictures;
    ForEach([&](eng::GameObject& o) {
        if (auto* eye = o.GetComponent<game::SetItem_MoaiEye>())
            pictures.push_back(SpriteOf(eye->spSet.get()));
    });
    ASSERT_EQ(pictures.size(), 2u);
    const std::string dir = S().world().contentDir().string() + "/";
    EXPECT_EQ(FileText(dir + pictures[0]), FileText(dir + pictures[1]))
        << pictures[0] << " and " << pictures[1];
    EXPECT_FALSE(FileText(dir + pictures[0]).empty());
}

// The key turned in the red drawer: the drawer stands ajar at once, where the player is, and
// on the wall behind.
TEST(WallViewsReplay, ADrawerStandsAjarTheMomentItsKeyTurns) {
    std::istringstream in(
        FileText(std::string(MOTHLIGHT_SOURCE_DIR) + "/content/walkthrough.replay"));
    std::string line, previous, script;
    bool turned = false;
    while (std::getline(in, line)) {
        if (line.rfind("server", 0) == 0) continue;
        script += line + "\n";
        if (line == "tap /FrameManager/Main/Cabinet/LockD1" && previous == "select KeyD1") {
            turned = true;
            break;
        }
        previous = line;
    }
    ASSERT_TRUE(turned);
    script +=
        "expect active /FrameManager/Main/Cabinet/LockD1Open/Unlocked\n"
        "expect inactive /FrameManager/Main/Cabinet/LockD2Open/Unlocked\n"
        "tap /FrameManager/Main/Cabinet/Back\n"
        "expect active /FrameManager/Main/N/State_D1Ajar/Pic\n"
        "expect inactive /FrameManager/Main/N/State_D2Ajar/Pic\n";
    std::string out;
    EXPECT_EQ(testsupport::RunReplayText("../../content", script, out), 0) << out;
}

// The bomb on the closet's shelf is blank until its view starts it, then counts down with the
// panel's display, also while the player stands in the closet.
TEST(WallViewsReplay, TheBombOnTheShelfCountsDownWithItsPanel) {
    std::istringstream in(
        FileText(std::string(MOTHLIGHT_SOURCE_DIR) + "/content/walkthrough.replay"));
    std::string line, script;
    bool closet = false;
    while (std::getline(in, line)) {
        if (line.rfind("server", 0) == 0) continue;
        script += line + "\n";
        if (line == "expect view Closet") {
            closet = true;
            break;
        }
    }
    ASSERT_TRUE(closet);
    const std::string wall = "/FrameManager/Main/Closet/BombDisplay";
    const std::string panel = "/FrameManager/Main/BombPanel/Timer";
    // The closet opens on a solve, so it takes taps only after a moment.
    script += "expect display " + wall + " \"\"\n" + "wait 1\n" +
              "tap /FrameManager/Main/Closet/ToBomb\n"
              "wait 5\n"
              "expect display " +
              panel + " \"2:54\"\n" +
              "tap /FrameManager/Main/BombPanel/Back\n"
              "expect view Closet\n"
              "expect display " +
              wall + " \"2:54\"\n" +
              "wait 60\n"
              "expect display " +
              wall + " \"1:54\"\n" + "expect display " + panel + " \"1:54\"\n";
    std::string out;
    EXPECT_EQ(testsupport::RunReplayText("../../content", script, out), 0) << out;
}

}  // namespace
