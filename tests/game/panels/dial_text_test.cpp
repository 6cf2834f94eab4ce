// A "ButtonTapped" text that is not a dial index, a comma and a direction is reported with the
// panel and the text, and leaves the panel as it was.
#include <gtest/gtest.h>

#include "game/panels/input_panel_bomb.h"
#include "game/panels/input_panel_image.h"
#include "panel_test_support.h"

using paneltest::Played;

namespace {

// The texts go straight to the panel object by message, because taps on real dial buttons would
// not produce malformed ones.
class DialTextTest : public paneltest::PanelTest {};

TEST_F(DialTextTest, MalformedTextsAreErrorsThatChangeNothing) {
    struct Panel {
        const char* view;
        const char* who;
    };
    const Panel panels[] = {{"Image", "InputPanelImage Safe on /FrameManager/Main/Image/Panel"},
                            {"Bomb", "InputPanelBomb Bomb on /FrameManager/Main/Bomb/Panel"}};
    // In order: no comma, no number, an empty index, one below the range, one past the last of
    // three dials, a space before the comma, a number too large for any integer type, and an empty
    // text.
    const char* texts[] = {"up", "x,up", ",up", "-1,up", "3,up", "1 ,up", "99999999999999999999,up",
                           ""};
    for (auto& p : panels) {
        ClearData();
        Enter(p.view);
        eng::GameObject* obj = S().world().FindPath(std::string(kMain) + p.view + "/Panel");
        for (const char* text : texts) {
            // Errors add up over the loop, so each text is measured against the count just before
            // it and must add exactly one.
            size_t errors = Errors();
            S().world().SendMessage(obj, "ButtonTapped", std::string(text));
            EXPECT_EQ(Errors(), errors + 1) << p.view << " " << text;
            EXPECT_TRUE(LogHas(std::string(p.who) + ": ButtonTapped \"" + text + "\"")) << text;
        }
        EXPECT_EQ(NewSounds(), Played{}) << p.view;
        std::vector<int32_t> unchanged = {0, 0, 0};
        if (std::string(p.view) == "Image")
            EXPECT_EQ(Comp<game::InputPanelImage>(obj->Path()).button_idx, unchanged);
        else
            EXPECT_EQ(Comp<game::InputPanelBomb>(obj->Path()).button_idx, unchanged);
        // A well-formed text for the last dial must still work, which shows that the errors left
        // the panel usable.
        S().world().SendMessage(obj, "ButtonTapped", std::string("2,down"));
        EXPECT_EQ(NewSounds(), Played{"Switch"}) << p.view;
    }
}

}  // namespace
