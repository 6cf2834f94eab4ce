// The measurement commands of the replay: `point` gives where an object's tap area lies on the
// screen as fractions of its width and height (from the top left), and bad arguments are
// script errors.
#include <gtest/gtest.h>

#include "support/harness.h"

TEST(MeasureCommands, PointGivesTheScreenFractionsOfAnObject) {
    struct Case {
        const char* path;
        const char* line;
    };
    const Case cases[] = {
        // A hot-spot 4.2 units right of the centre of a view 10.8 x 19.2 units.
        {"/FrameManager/Main/N/ToE", "point /FrameManager/Main/N/ToE 0.8889 0.5000"},
        // A caption 8.4 units above the centre: screen y grows downwards.
        {"/FrameManager/Main/N/Caption", "point /FrameManager/Main/N/Caption 0.5000 0.0625"},
    };
    for (const auto& c : cases) {
        std::string out;
        int code = testsupport::RunReplayText(
            "desktop", std::string("start main\npoint ") + c.path + "\n", out);
        EXPECT_EQ(code, 0) << out;
        EXPECT_NE(out.find(c.line), std::string::npos) << out;
    }
}

TEST(MeasureCommands, BadArgumentsAreScriptErrors) {
    struct Case {
        const char* script;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {"start main\npoint /FrameManager/Main/Nowhere\n", 1, "no object"},
        {"start main\nwindow 10x10\n", 2, "usage: window WIDTHxHEIGHT"},
        {"start main\nwindow big\n", 2, "usage: window WIDTHxHEIGHT"},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(testsupport::RunReplayText("desktop", c.script, out), c.code) << c.script << out;
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
    }
}
