// The frame driver's one pointer rule, as every backend hands it input: a press reaches what
// the picking finds under it, a press outside every view lets go of the pressed object, a move
// decides nothing, and a release taps only the pressed object while over it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/backend/frame_driver.h"
#include "engine/render/draw_order.h"
#include "support/harness.h"

namespace {

using Kind = eng::InputEvent::Kind;

class PointerRule : public testsupport::GameTest {
  protected:
    eng::Vec2 PixelOf(const std::string& path) {
        eng::Vec2 px;
        std::string why = S().TapPixel(path, px);
        EXPECT_EQ(why, "") << path;
        return px;
    }
    size_t Taps(const std::string& name) {
        size_t n = 0;
        for (auto& l : Logged())
            if (l.text == "MessageSink " + name + " got OnTapRelease") ++n;
        return n;
    }
};

// Somewhere off the game's screen, where no view shows anything.
const eng::Vec2 kOutside{-40, -40};

TEST_F(PointerRule, EveryPathOfAClickThroughTheOneHandler) {
    struct Step {
        Kind kind;
        enum class At { Door, Vase, Box, Outside, Nowhere } at;
    };
    using At = Step::At;
    struct Case {
        const char* name;
        std::vector<Step> steps;
        size_t doorTaps, boxTaps;
    };
    const Case cases[] = {
        {"a press and a release on the door",
         {{Kind::Press, At::Door}, {Kind::Release, At::Door}},
         1,
         0},
        {"moving off and back before the release",
         {{Kind::Press, At::Door},
          {Kind::Move, At::Vase},
          {Kind::Move, At::Outside},
          {Kind::Move, At::Door},
          {Kind::Release, At::Door}},
         1,
         0},
        {"released over the vase, still over the door's collider",
         {{Kind::Press, At::Door}, {Kind::Release, At::Vase}},
         1,
         0},
        {"released over another object", {{Kind::Press, At::Door}, {Kind::Release, At::Box}}, 0, 0},
        {"released outside every view",
         {{Kind::Press, At::Door}, {Kind::Release, At::Outside}},
         0,
         0},
        {"released without a position (cancelled)",
         {{Kind::Press, At::Door}, {Kind::Release, At::Nowhere}},
         0,
         0},
        {"a press outside every view lets go of the door",
         {{Kind::Press, At::Door}, {Kind::Press, At::Outside}, {Kind::Release, At::Door}},
         0,
         0},
        {"a press without a position lets go of the door",
         {{Kind::Press, At::Door}, {Kind::Press, At::Nowhere}, {Kind::Release, At::Door}},
         0,
         0},
        {"a second press on another object takes the press over",
         {{Kind::Press, At::Door}, {Kind::Press, At::Box}, {Kind::Release, At::Box}},
         0,
         1},
        {"a release with nothing pressed", {{Kind::Release, At::Door}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot("core", "clicks");
        ASSERT_FALSE(eng::ScreenToWorldPoint(S().world(), kOutside));
        eng::Vec2 door = PixelOf("/Room/Door"), vase = PixelOf("/Room/Vase"), box = PixelOf("/Box");
        for (const Step& s : c.steps) {
            std::optional<eng::Vec2> px;
            if (s.at == At::Door) px = door;
            if (s.at == At::Vase) px = vase;
            if (s.at == At::Box) px = box;
            if (s.at == At::Outside) px = kOutside;
            // As the page and the desktop hand input over: queued, taken in by the next frame.
            S().headlessBackend().input().Push({s.kind, px});
            S().Frames(1);
        }
        EXPECT_EQ(Taps("Door"), c.doorTaps);
        EXPECT_EQ(Taps("Box"), c.boxTaps);
    }
}

TEST_F(PointerRule, OnlyPressesReleasesAndTheBackKeyAskForAFrame) {
    Boot("core", "clicks");
    eng::FrameDriver& driver = S().driver();
    eng::Vec2 door = PixelOf("/Room/Door");
    EXPECT_FALSE(driver.Pointer(Kind::Move, door));
    EXPECT_TRUE(driver.Pointer(Kind::Press, door));
    EXPECT_TRUE(driver.Pointer(Kind::Release, std::nullopt));
    EXPECT_EQ(Taps("Door"), 0u);

    auto& input = S().headlessBackend().input();
    input.Push({Kind::Move, door});
    EXPECT_FALSE(driver.TakeInput());
    input.Push({Kind::Back, std::nullopt});
    EXPECT_TRUE(driver.TakeInput());
    // The back key counts in the frame after it was taken in.
    S().Frames(1);
    EXPECT_TRUE(S().world().BackKeyReleased());
    S().Frames(1);
    EXPECT_FALSE(S().world().BackKeyReleased());
}

}  // namespace

namespace {

// A backend whose clock is the player's own, moved on by the test.
class RealClockBackend : public eng::HeadlessBackend {
  public:
    bool RealTimeClock() const override { return true; }
};

}  // namespace

// A still page runs no frames while the player thinks; the player's clock counts that time,
// up to the stretch after which the player is taken to be away.
TEST(PlayerClock, CountsTheTimeSleptBetweenFramesUpToTheAwayStretch) {
    RealClockBackend backend;
    eng::Services s;
    s.platform = &backend.platform();
    s.mixer = &backend.mixer();
    eng::World world(s);
    eng::FrameDriver driver(world, backend);
    const double dt = 1.0 / 60;
    driver.Run(dt);
    backend.Advance(180);  // three minutes on a still view
    driver.Run(dt);
    EXPECT_NEAR(world.PlayerTime(), dt + 180, 1e-6);
    EXPECT_NEAR(world.Time(), 2 * dt, 1e-9);
    backend.Advance(5 * 3600);  // the page hidden for hours
    driver.Run(dt);
    EXPECT_NEAR(world.PlayerTime(), dt + 180 + eng::FrameDriver::kAwayAfter, 1e-6);
}
