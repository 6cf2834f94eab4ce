// The shipped title and a room view, left alone, ask for no frames: every per-frame component
// of the game says when it is idle.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/render/sprite.h"
#include "engine/scene/world.h"
#include "game/panels/bomb_timer.h"
#include "support/harness.h"

namespace {

class StillScreens : public testsupport::GameTest {
  protected:
    // The live components that step, and those of them that want the next frame.
    std::string Steppers(bool busyOnly) {
        std::ostringstream out;
        S().world().ForEachActive([&](eng::GameObject& o) {
            for (auto& c : o.components())
                if (c->IsActiveAndEnabled() && (c->Type().updates || c->Type().fixedUpdates) &&
                    (!busyOnly || !std::isinf(c->NextStepDue())))
                    out << c->Type().name << " on " << o.Path() << "\n";
        });
        return out.str();
    }
    void ExpectStill(const std::string& stepper) {
        S().SettleNetwork();
        S().Wait(6);
        // The screen has per-frame components to ask.
        EXPECT_NE(Steppers(false).find(stepper), std::string::npos) << Steppers(false);
        double due = S().world().NextStepDue();
        EXPECT_TRUE(std::isinf(due)) << due << "\n" << Steppers(true);
    }
};

TEST_F(StillScreens, TheTitleAsksForNoFrames) {
    Boot("../../content", "title");
    ExpectStill("GUITitle");
}

TEST_F(StillScreens, ARoomViewAsksForNoFrames) {
    Boot("../../content", "main");
    ExpectStill("AspectCamera");
    EXPECT_FALSE(Views().empty());
}

// On a phone's screen the fitted camera's shape is a few float units off the wanted one: the
// same shape, so the title and the room still ask for nothing.
TEST_F(StillScreens, PhoneScreensAskForNoFramesEither) {
    for (auto [w, h] : {std::pair{1170, 2532}, std::pair{1170, 2289}, std::pair{1080, 2340},
                        std::pair{750, 1334}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        for (const char* scene : {"title", "main"}) {
            Boot("../../content", scene);
            S().platform().screenWidth = w;
            S().platform().screenHeight = h;
            S().Wait(1);
            ExpectStill(scene == std::string("title") ? "GUITitle" : "AspectCamera");
        }
    }
}

// A solve's flash plays and is gone; the house banner's words fit a wide window once: then the
// room asks for nothing again.
TEST_F(StillScreens, TheRoomIsStillAgainAfterASolvesFlashAndWithTheHouseBanner) {
    options_.ads = "house";
    Boot("../../content", "main");
    S().platform().screenWidth = 1400;
    S().platform().screenHeight = 800;
    S().Wait(1);
    ExpectStill("BannerLabelFit");
    eng::World& w = S().world();
    w.FindPath("/FrameManager/Main/N")->SetActive(false);
    w.FindPath("/FrameManager/Main/MahoPanel")->SetActive(true);
    S().Wait(1);
    for (auto [dial, taps] : {std::pair{0, 4}, std::pair{1, 1}, std::pair{2, 2}})
        for (int i = 0; i < taps; ++i)
            Tap("/FrameManager/Main/MahoPanel/Panel/D" + std::to_string(dial));
    ASSERT_TRUE(Active("/SolveFlash/Glow"));
    // The solve's save lands on the writer's own thread, in real time.
    for (int i = 0; i < 100 && !std::isinf(w.NextStepDue()); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        S().Frames(1);
    }
    ExpectStill("Animator");
    EXPECT_FALSE(Active("/SolveFlash/Glow"));
}

// The countdown asks for a step only when the seconds it shows change, and shows them on time.
TEST_F(StillScreens, ARunningCountdownIsDueAtEachShownSecond) {
    Boot("panels", "main");
    eng::World& w = S().world();
    auto* timer = w.Find("BombTimer")->GetComponent<game::BombTimer>();
    auto* display = w.FindPath("/BombTimer/Display")->GetComponent<eng::Text>();
    EXPECT_TRUE(std::isinf(timer->NextStepDue()));
    timer->StartTimer();
    S().Frames(1);
    double start = w.Time();
    int steps = 0;
    std::vector<std::string> shown;
    while (w.Time() - start < 3 - 1e-6 && steps < 200) {
        double due = timer->NextStepDue();
        ASSERT_LE(due, 1.0);
        w.Step(due > 0 ? due : 1.0 / 60);
        ++steps;
        // Stepping only when due, the display always shows the time left.
        ASSERT_EQ(display->text, game::BombTimer::FormatTime(timer->timer));
        if (shown.empty() || shown.back() != display->text) shown.push_back(display->text);
    }
    EXPECT_EQ(shown.size(), 4u);
    EXPECT_LT(steps, 12);
}

}  // namespace
