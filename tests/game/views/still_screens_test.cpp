// The shipped title and a room view, left alone, ask for no frames: every per-frame component
// of the game says when it is idle.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "engine/scene/world.h"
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
                    (!busyOnly || !(c->NextStepDue() > 0)))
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

}  // namespace
