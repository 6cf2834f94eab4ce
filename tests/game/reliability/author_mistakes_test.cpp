// A room author's slips: a key repeated in the catalogue extension, a door or push mover
// without a target, a sequence or knob panel without an answer, a screw group without its open
// button. Each is an error line naming the object, the player stays where they are, nothing of
// the save is lost, and lint reports every one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/lint.h"
#include "engine/prefs/pref_store.h"
#include "game/core/settings.h"
#include "support/harness.h"

using game::Settings;

namespace {

constexpr const char* kN = "/FrameManager/Main/N";

class AuthorMistakes : public testsupport::GameTest {
  protected:
    // An error line that names `who`, logged since `mark`.
    bool ErrorNaming(size_t mark, const std::string& who) {
        for (auto& l : eng::Log::Get().LinesFrom(mark))
            if (l.level == eng::LogLevel::Error && l.text.find(who) != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(AuthorMistakes, ARepeatedExtensionKeyIsAnErrorAndTheSavedGameStillLoads) {
    {
        eng::PrefStore prefs(dataDir_);
        prefs.SetInt("isvGun", 0);
        prefs.SetInt("Extra_Num", 7);
        prefs.SetInt("isSaved", 1);
        ASSERT_TRUE(prefs.FlushNow());
    }
    Boot("unset", "title");
    EXPECT_EQ(Settings::Get("isvGun"), 0) << "the saved game was not loaded";
    EXPECT_EQ(Settings::Get("Extra_Num"), 7);
    EXPECT_TRUE(Settings::isSaved);
    // A repeat never changes a key's default: the first entry (or the catalogue's) stands.
    Settings::Delete();
    EXPECT_EQ(Settings::Get("Extra_Num"), 0);
    EXPECT_EQ(Settings::Get("Wheel_Num"), 0);
    EXPECT_TRUE(ErrorNaming(logStart_, "\"Extra_Num\""));
    EXPECT_TRUE(ErrorNaming(logStart_, "\"Wheel_Num\""));
}

TEST_F(AuthorMistakes, AMoverWithoutATargetKeepsThePlayerInTheView) {
    struct Case {
        const char* tapped;
        double wait;
    };
    const Case cases[] = {{"/ToSafe", 0}, {"/Push", 0.3}};
    Boot("unset");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tapped);
        const size_t mark = eng::Log::Get().Count();
        Tap(std::string(kN) + c.tapped);
        S().Wait(c.wait);
        EXPECT_EQ(Views(), std::vector<std::string>{"N"});
        EXPECT_TRUE(ErrorNaming(mark, std::string(kN) + c.tapped));
    }
}

TEST_F(AuthorMistakes, APanelWithoutAnAnswerIsNeverSolved) {
    struct Case {
        const char* panel;
        const char* cleared;
    };
    const Case cases[] = {{"/Seq", "Moai_isCleared"}, {"/Knob", "Flag_isCleared"}};
    Boot("unset");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        const size_t mark = eng::Log::Get().Count();
        for (int i = 0; i < 3; ++i) {
            Tap(std::string(kN) + c.panel + "/B0");
            S().Wait(1.0);
        }
        EXPECT_EQ(Settings::Get(c.cleared), 0);
        EXPECT_EQ(S().prefs().GetInt(c.cleared, 0), 0);
        EXPECT_TRUE(ErrorNaming(mark, std::string(kN) + c.panel));
    }
}

TEST_F(AuthorMistakes, AnEmptiedScrewGroupWithoutItsOpenButtonSaysSo) {
    Boot("unset");
    Settings::Set("Screw_isAllDetached", 1);
    const size_t mark = eng::Log::Get().Count();
    Tap(std::string(kN) + "/Screws/S0");
    EXPECT_TRUE(ErrorNaming(mark, std::string(kN) + "/Screws"));
    EXPECT_EQ(Views(), std::vector<std::string>{"N"});
}

TEST(AuthorMistakesLint, LintReportsEveryOne) {
    testing::internal::CaptureStdout();
    const int code = app::RunLint(testsupport::Fixture("unset"), {"title", "main"});
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 1);
    for (const char* p :
         {"catalogueExtension repeats \"Extra_Num\"", "catalogueExtension repeats \"Wheel_Num\"",
          "/FrameManager/Main/N/ToSafe: targetObject_NotCleared is not set",
          "/FrameManager/Main/N/Push: nextFrame is not set",
          "/FrameManager/Main/N/Seq: the answer list ans is empty",
          "/FrameManager/Main/N/Knob: the answer list ans is empty",
          "/FrameManager/Main/N/Screws: OpenButton is not set"})
        EXPECT_NE(out.find(p), std::string::npos) << p << "\n" << out;
    EXPECT_EQ(out.find("targetObject_Cleared is not set"), std::string::npos) << out;
}

}  // namespace
