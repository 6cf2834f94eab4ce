// The notice every platform shows after a share: the right words in the player's language,
// for two and a half seconds on the platform's clock, restarted by a later share.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/platform.h"

namespace {

TEST(ShareNotice, SaysWhatHappenedInThePlayersLanguageForItsTime) {
    struct Case {
        const char* language;
        bool copied;
        const char* text;
    } cases[] = {
        {"ja", true, "クリップボードにコピーしました"},
        {"en", true, "Copied to the clipboard"},
        {"ja", false, "コピーできませんでした"},
        {"en", false, "Could not copy to the clipboard"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + (c.copied ? " copied" : " failed"));
        eng::ShareNotice n;
        EXPECT_EQ(n.At(0), "");
        EXPECT_EQ(n.At(1e6), "") << "nothing before the first share";
        n.Show(c.copied, c.language, 1e6);
        EXPECT_EQ(n.At(1e6), c.text);
        EXPECT_EQ(n.At(1e6 + 2499), c.text);
        EXPECT_EQ(n.At(1e6 + 2500), "");
    }
}

TEST(ShareNotice, ALaterShareReplacesTheTextAndRestartsTheTime) {
    eng::ShareNotice n;
    n.Show(false, "en", 1000);
    n.Show(true, "en", 3000);
    EXPECT_EQ(n.At(4000), "Copied to the clipboard");
    EXPECT_EQ(n.At(5499), "Copied to the clipboard");
    EXPECT_EQ(n.At(5500), "");
}

}  // namespace
