// Share texts for the system share sheet and the Twitter, Facebook and LINE web share
// addresses, byte for byte in both languages, and when each component chooses its language.
#include <gtest/gtest.h>

#include <functional>

#include "engine/scene/world.h"
#include "game/menus/sns_manager.h"
#include "support/harness.h"

namespace {

// The fixture adds no members; it groups the sharing tests on top of the common harness. What the
// game hands out is read back from two lists on the platform object: shares holds text and link
// pairs for the share sheet, openedUrls holds the web addresses in the order they were opened.
class Sharing : public testsupport::GameTest {};

TEST_F(Sharing, ShareSheetGetsTheTextAndLinkOfTheLanguage) {
    struct Case {
        const char* lang;
        const char* message;
        int32_t rank;  // 0: the introduction, sent without an argument
        const char* text;
        const char* url;
    };
    // A rank of 57 puts the number into the sentence, at the end in English and in the middle in
    // Japanese. A rank of -1 selects a sentence without a number.
    const Case cases[] = {
        {"en", "OnIntroduceClick", 0,
         " APP [Room Escape The Amber Mill]  Enjoy play together!! #RoomEscape @quillfen ",
         "https://mothlight.example.jp/ien"},
        {"en", "OnShareClick", 57,
         " APP [Room Escape The Amber Mill]  I escaped from the locked room. No.57 #RoomEscape "
         "@quillfen ",
         "https://mothlight.example.jp/ien"},
        {"en", "OnShareClick", -1,
         " APP [Room Escape The Amber Mill]  I escaped from the locked room. #RoomEscape "
         "@quillfen ",
         "https://mothlight.example.jp/ien"},
        {"ja", "OnIntroduceClick", 0,
         "アプリ【脱出ゲーム 琥珀の水車小屋】で遊びませんか\uff1f #脱出ゲーム @quillfen ",
         "https://mothlight.example.jp/i/"},
        {"ja", "OnShareClick", 57,
         "アプリ【脱出ゲーム 琥珀の水車小屋】\u3000謎の部屋から57番目に無事脱出しました\uff01 "
         "#脱出ゲーム @quillfen ",
         "https://mothlight.example.jp/i/"},
        {"ja", "OnShareClick", -1,
         "アプリ【脱出ゲーム 琥珀の水車小屋】\u3000謎の部屋から無事脱出しました\uff01 "
         "#脱出ゲーム @quillfen ",
         "https://mothlight.example.jp/i/"},
    };
    for (auto& c : cases) {
        // Data is cleared and the game booted for each row, because the language is given at boot
        // and the count below expects exactly one share per row.
        ClearData();
        Boot("menus", "title", c.lang);
        eng::GameObject* sns = S().Resolve("/SNSManager");
        // Zero is a marker for the table and is not passed on, so these rows do not cover a real
        // rank of 0.
        if (c.rank == 0)
            S().world().SendMessage(sns, c.message);
        else
            S().world().SendMessage(sns, c.message, c.rank);
        // This has to be an ASSERT: the next two lines index shares[0], which is undefined on an
        // empty vector. A failure here also skips the remaining rows.
        ASSERT_EQ(S().platform().shares.size(), 1u) << c.lang << " " << c.rank;
        EXPECT_EQ(S().platform().shares[0].text, c.text) << c.lang << " " << c.rank;
        EXPECT_EQ(S().platform().shares[0].url, c.url) << c.lang << " " << c.rank;
    }
}

// In the escaped text a space becomes a plus sign and other bytes become lower-case hex, such as
// %5b for the opening bracket, while the dot in No.57 stays. LINE joins text and link with %20,
// and Facebook receives the link alone, so its rank leaves no trace in the address.
TEST_F(Sharing, WebShareAddressesCarryTheEscapedTextLinkAndHandle) {
    using game::SNSManager_;
    struct Case {
        const char* lang;
        const char* what;
        // The wrapper lets calls with and without a rank share one table; the what field beside it
        // serves as the label in failure messages.
        std::function<void()> call;
        const char* url;
    };
    const Case cases[] = {
        {"en", "CallTwitter(57)", [] { SNSManager_::CallTwitter(57); },
         "https://twitter.com/intent/tweet?text=+APP+%5bRoom+Escape+MOTHLIGHT3%5d++I+escaped+"
         "from+the+locked+room.+No.57+%23MOTHLIGHT&url=https%3a%2f%2fmothlight.example.jp%2fien"
         "&via=quillfen"},
        {"en", "CallLineTitle", [] { SNSManager_::CallLineTitle(); },
         "https://line.me/R/msg/text/?+APP+%5bRoom+Escape+MOTHLIGHT3%5d++Enjoy+play+together%21%21+"
         "%23MOTHLIGHT%20https%3a%2f%2fmothlight.example.jp%2fien"},
        {"en", "CallFacebook(57)", [] { SNSManager_::CallFacebook(57); },
         "https://www.facebook.com/sharer/sharer.php?u=https%3a%2f%2fmothlight.example.jp%2fien"},
        {"en", "CallTwitter(-1)", [] { SNSManager_::CallTwitter(-1); },
         "https://twitter.com/intent/tweet?text=+APP+%5bRoom+Escape+MOTHLIGHT3%5d++I+escaped+"
         "from+the+locked+room.+%23MOTHLIGHT&url=https%3a%2f%2fmothlight.example.jp%2fien"
         "&via=quillfen"},
        {"ja", "CallTwitterTitle", [] { SNSManager_::CallTwitterTitle(); },
         "https://twitter.com/intent/tweet?text=%e3%82%a2%e3%83%97%e3%83%aa%e3%80%90%e8%84%b1%e5"
         "%87%ba%e3%82%b2%e3%83%bc%e3%83%a0+MOTHLIGHT3%e3%80%91%e3%81%a7%e9%81%8a%e3%81%b3%e3%81"
         "%be%e3%81%9b%e3%82%93%e3%81%8b%ef%bc%9f+%23MOTHLIGHT&url=https%3a%2f%2fmothlight.examp"
         "le.jp%2fi%2f&via=quillfen"},
        {"ja", "CallLine(57)", [] { SNSManager_::CallLine(57); },
         "https://line.me/R/msg/text/?%e3%82%a2%e3%83%97%e3%83%aa%e3%80%90%e8%84%b1%e5%87%ba%e3%82"
         "%b2%e3%83%bc%e3%83%a0+MOTHLIGHT3%e3%80%91%e3%80%80%e8%ac%8e%e3%81%ae%e9%83%a8%e5%b1%8b"
         "%e3%81%8b%e3%82%8957%e7%95%aa%e7%9b%ae%e3%81%ab%e7%84%a1%e4%ba%8b%e8%84%b1%e5%87%ba%e3"
         "%81%97%e3%81%be%e3%81%97%e3%81%9f%ef%bc%81+%23MOTHLIGHT%20https%3a%2f%2fmothlight.exam"
         "ple.jp%2fi%2f"},
        {"ja", "CallFacebookTitle", [] { SNSManager_::CallFacebookTitle(); },
         "https://www.facebook.com/sharer/sharer.php?u=https%3a%2f%2fmothlight.example.jp%2fi%2f"},
    };
    for (auto& c : cases) {
        ClearData();
        Boot("menus", "title", c.lang);
        c.call();
        // Comparing the whole vector also proves that one call opens one address and nothing else.
        EXPECT_EQ(S().platform().openedUrls, (std::vector<std::string>{c.url}))
            << c.lang << " " << c.what;
    }
}

// Two components are compared across a scene load: the SNSManager_ object outlives the load and
// stays with the language of the boot, while the object at /SNSManager answers in the language
// current when its scene was loaded.
TEST_F(Sharing, WebSharingKeepsTheLanguageOfTheRunWhileTheShareSheetFollowsEachLoad) {
    Boot("menus", "title", "en");
    // The pointer is kept for comparison and is not dereferenced, so it needs no lifetime
    // guarantee.
    eng::GameObject* first = game::SNSManager_::instance.get();
    // The platform language changes after boot but before the load, so the two components can end
    // up with different languages.
    S().platform().language = "ja";
    S().world().LoadScene("title");
    // The frames run before the checks so that they look at the reloaded scene.
    S().Frames(2);
    EXPECT_EQ(game::SNSManager_::instance.get(), first);
    // The pointer check above would still pass with a second copy standing beside the first, so
    // the root objects are counted by name as well.
    size_t copies = 0;
    for (auto& r : S().world().roots())
        copies += r->name() == "SNSManager_";
    EXPECT_EQ(copies, 1u);

    // The link ending in ien is the English one, although the platform now reports Japanese.
    game::SNSManager_::CallFacebookTitle();
    EXPECT_EQ(
        S().platform().openedUrls.back(),
        "https://www.facebook.com/sharer/sharer.php?u=https%3a%2f%2fmothlight.example.jp%2fien");
    S().world().SendMessage(S().Resolve("/SNSManager"), "OnIntroduceClick");
    EXPECT_EQ(S().platform().shares.back().url, "https://mothlight.example.jp/i/");
}

}  // namespace
