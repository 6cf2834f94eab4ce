// The pictures had ready are those the player can open next: the shown view's, the views one
// move away, and everything outside the room's views; a view further off waits until it comes
// near.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "engine/scene/world.h"
#include "game/views/view_list.h"
#include "game/views/view_pictures.h"
#include "support/harness.h"

namespace {

class ViewPicturesTest : public testsupport::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        Boot("../../content", "main");
        const std::filesystem::path content = testsupport::Fixture("../../content");
        for (auto& e : std::filesystem::recursive_directory_iterator(content / "art"))
            if (e.is_regular_file())
                pictures_.insert(e.path().lexically_relative(content).generic_string());
    }
    std::set<std::string> Ready() {
        auto list = game::PicturesToHaveReady(eng::World::Require(), pictures_);
        EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
        return {list.begin(), list.end()};
    }
    std::set<std::string> pictures_;
};

TEST_F(ViewPicturesTest, TheShownViewItsNeighboursAndWhatIsOutsideTheViewsAreReadyAndNoMore) {
    ASSERT_EQ(Views(), (std::vector<std::string>{"N"}));
    struct Case {
        std::string view;                  // opened first ("" for the start view)
        std::vector<std::string> ready;    // among what is had ready
        std::vector<std::string> waiting;  // not yet
    };
    const std::vector<Case> cases = {
        {"",
         {"art/views/N.svg", "art/ui/arrow_left.svg", "art/views/Desk.svg", "art/views/Cabinet.svg",
          "art/views/BoardPanel.svg", "art/items/Battery.svg", "art/ui/white.svg"},
         {"art/views/MahoPanel.svg", "art/views/D1Open.svg", "art/views/BinPanel.svg"}},
        {"Desk",
         {"art/views/Desk.svg", "art/views/N.svg", "art/views/MahoPanel.svg",
          "art/views/MahoOpen.svg", "art/items/Battery.svg"},
         {"art/views/Cabinet.svg", "art/views/BinPanel.svg"}},
        // The cuckoo's way from the wall is a redirect: both views it may pass on to are ready.
        {"W",
         {"art/views/W.svg", "art/views/CuckooShelf.svg", "art/views/CuckooDown.svg",
          "art/views/MoaiAlcove.svg"},
         {"art/views/Cabinet.svg"}},
        {"D3Open",
         {"art/views/D3Open.svg", "art/views/Cabinet.svg", "art/views/BinPanel.svg"},
         {"art/views/N.svg", "art/views/Desk.svg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view.empty() ? "N" : c.view);
        if (!c.view.empty()) {
            ASSERT_TRUE(game::ShowViews(eng::World::Require(), {c.view}).empty());
            ASSERT_EQ(Views(), (std::vector<std::string>{c.view}));
        }
        const std::set<std::string> ready = Ready();
        for (const std::string& p : c.ready)
            EXPECT_TRUE(ready.count(p)) << p << " is not had ready";
        for (const std::string& p : c.waiting)
            EXPECT_FALSE(ready.count(p)) << p << " is had ready too early";
        for (const std::string& p : ready)
            EXPECT_TRUE(pictures_.count(p)) << p << " is not a picture of the build";
    }
}

}  // namespace
