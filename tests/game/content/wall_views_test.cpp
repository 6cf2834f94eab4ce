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

// An open cupboard or fridge door shows its inside as the inside's own close-up shows it: every
// state picture of the close-up has its copy inside the door, drawn from the same picture at
// least whenever the close-up draws it; and the open door carries no padlock badge, which reads
// as locked.
TEST_F(WallViewsTest, AnOpenDoorShowsItsInsideAsItsCloseUpDoes) {
    const std::string main = "/FrameManager/Main/";
    struct Inside {
        const char* wall;
        const char* inset;
        const char* closeUp;
        const char* lock;
    };
    for (const Inside& in : {Inside{"S", "ClosetOpen", "Closet", "LockDoorOpen"},
                             Inside{"E", "FridgeUDark", "ReizoUDark", "LockReizoUOpen"},
                             Inside{"E", "FridgeULit", "ReizoULit", "LockReizoUOpen"},
                             Inside{"E", "FridgeDOpen", "ReizoDIn", "LockReizoDOpen"}}) {
        eng::GameObject* wall = S().world().FindPath(main + in.wall);
        eng::GameObject* closeUp = S().world().FindPath(main + in.closeUp);
        ASSERT_TRUE(wall && closeUp) << in.wall << ", " << in.closeUp;
        int copies = 0;
        for (auto* prop : Props(*closeUp)) {
            const std::string name = prop->gameObject().name();
            const std::string copyName = "State_" + std::string(in.inset) + "_" + name.substr(6);
            eng::GameObject* copy = S().world().FindPath(wall->Path() + "/" + copyName);
            auto* shown = copy ? copy->GetComponent<game::ShowItem>() : nullptr;
            if (!shown) {
                ADD_FAILURE() << in.wall << " draws nothing of " << closeUp->Path() << "/" << name;
                continue;
            }
            ++copies;
            EXPECT_EQ(SpriteOf(shown->spSet.get()), SpriteOf(prop->spSet.get())) << copy->Path();
            for (auto& r : prop->requirement) {
                bool held = false;
                for (auto& w : shown->requirement)
                    held = held || (w.key == r.key && w.v == r.v);
                EXPECT_TRUE(held) << copy->Path() << " is drawn without " << r.key << " = " << r.v;
            }
        }
        EXPECT_GT(copies, 0) << closeUp->Path() << " has no state pictures";
        eng::GameObject* opened = S().world().FindPath(wall->Path() + "/" + in.lock);
        ASSERT_TRUE(opened) << in.lock;
        EXPECT_TRUE(S().world().FindPath(opened->Path() + "/Unlocked")) << opened->Path();
        EXPECT_FALSE(S().world().FindPath(opened->Path() + "/Badge")) << opened->Path();
    }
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

// Played from the walkthrough's point where the player first stands in a view: the closet's
// back wall after the bomb's blast and after the moth is taken, on the wall behind; the
// plaque's picture large and back to the painting; the unlocked trapdoor reached open from
// the wall and left back to the wall.
TEST(WallViewsReplay, TheWallsAndCloseUpsAgreeAfterEachChange) {
    const std::string m = "tap /FrameManager/Main/";
    const std::string s = "/FrameManager/Main/S/State_ClosetOpen_";
    struct Case {
        const char* from;  // the walkthrough's line the case goes on from
        std::string lines;
    };
    const Case cases[] = {
        {"expect view Closet",
         "wait 1\n" + m + "Closet/ToBomb\nwait 187\nexpect view BlownWall\n" + m +
             "BlownWall/Back\n" + m + "Closet/Back\nexpect view S\nexpect active " + s +
             "BackPanelBlown/Pic\nexpect active " + s + "BackPanelBlownMoth/Pic\n" + m +
             "S/LockDoor\nwait 1\n" + m + "Closet/ToBlownWall\n" + m + "BlownWall/GoldenMoth\n" +
             m + "GoldenMoth/Back\n" + m + "Closet/Back\nexpect active " + s +
             "BackPanelBlown/Pic\nexpect inactive " + s + "BackPanelBlownMoth/Pic\n"},
        {"expect view Planks",
         m + "Planks/ToPlaque\nexpect view Plaque\n" + m + "Plaque/Back\nexpect view Planks\n"},
        {"expect view PicPicPanel", m + "PicPicPanel/ToPlaque\nexpect view Plaque\n" + m +
                                        "Plaque/Back\nexpect view PicPicPanel\n"},
        {"expect view TrapOpen",
         m + "TrapOpen/Back\nexpect view W\n" + m + "W/ToTrapdoor\nexpect view TrapOpen\n"},
    };
    for (const Case& c : cases) {
        std::istringstream in(
            FileText(std::string(MOTHLIGHT_SOURCE_DIR) + "/content/walkthrough.replay"));
        std::string line, script;
        bool found = false;
        while (!found && std::getline(in, line)) {
            if (line.rfind("server", 0) == 0) continue;
            script += line + "\n";
            found = line == c.from;
        }
        ASSERT_TRUE(found) << c.from;
        std::string out;
        EXPECT_EQ(testsupport::RunReplayText("../../content", script + c.lines, out), 0)
            << c.from << ":\n"
            << out;
    }
}

}  // namespace
