// Tap handlers send their message (or "On" + name + "Click") to the target their kind picks;
// SendOnTap passes taps on under its requirement; animation callbacks, ShowObject and
// SetVariable act as wired in the scene.
#include <gtest/gtest.h>

#include "engine/scene/world.h"
#include "game/core/settings.h"
#include "support/harness.h"

using game::Settings;

namespace {

// Paths below all start in view N, and both the scene tree and the log texts are matched as exact
// strings, so renaming an object in the fixture breaks these tests.
const std::string kN = "/FrameManager/Main/N/";

class TapHooksTest : public testsupport::GameTest {
  protected:
    // Log lines since the previous call that contain `text`.
    std::vector<std::string> NewLines(const std::string& text) {
        auto lines = Logged();
        std::vector<std::string> out;
        for (size_t i = seen_; i < lines.size(); ++i)
            if (lines[i].text.find(text) != std::string::npos) out.push_back(lines[i].text);
        // The mark moves past every line, matching or not, so a call with one text also uses up
        // lines that hold another. With an empty text each line matches, which makes NewLines("")
        // a way to drop what is pending.
        seen_ = lines.size();
        return out;
    }
    eng::GameObject* At(const std::string& path) { return S().world().FindPath(path); }
    // Index into Logged(), which counts from the last boot. The tests that call NewLines boot just
    // once, so the index stays valid.
    size_t seen_ = 0;
};

using Lines = std::vector<std::string>;

TEST_F(TapHooksTest, TapHandlersSendOnPressToTheTargetOfTheirKind) {
    Boot("items", "views");
    // Besides checking the boot error, this first call moves the mark past the boot lines, so the
    // cases start with none pending.
    EXPECT_EQ(NewLines("Button CallObject"), (Lines{"Error!! Button CallObject not set."}));
    struct Case {
        const char* button;
        Lines got;
    };
    // Each case lists the full log a press must give. An empty list, as for Lost, means that the
    // press succeeds but no sink reports a message.
    const Case cases[] = {
        {"Share", {"MessageSink Menu got OnShareClick"}},
        {"Pinger", {"MessageSink Target got Ping \"hello\""}},
        {"ParentKind", {"MessageSink Menu got Pong"}},  // the scene's callObject is replaced
        {"Lost", {}},
    };
    for (auto& c : cases) {
        // Press and release are made separately to pin down the moment of sending: the message
        // must be there before the release, and the release must add none.
        ASSERT_EQ(S().Press(kN + "Menu/" + c.button), "");
        EXPECT_EQ(NewLines("MessageSink"), c.got) << c.button;
        ASSERT_EQ(S().Release(kN + "Menu/" + c.button), "");
        EXPECT_TRUE(NewLines("MessageSink").empty()) << c.button;
    }
}

TEST_F(TapHooksTest, TheGuiHandlerLooksPressedAndSendsOnRelease) {
    Boot("items", "views");
    eng::GameObject* back = At(kN + "Menu/Back");
    auto scale = [&] { return back->transform.localScale.x; };
    NewLines("");
    ASSERT_EQ(S().Press(kN + "Menu/Back"), "");
    EXPECT_FLOAT_EQ(scale(), 1.05f);
    EXPECT_TRUE(NewLines("MessageSink").empty());
    // Starts at 0, which is neither the pressed 1.05 nor the resting 1, so the check below also
    // fails if the observer never runs.
    float scaleAtSend = 0;
    // Samples the scale while the release is being handled. Reading it afterwards could not tell
    // whether the button went back to 1 before or after it sent its message.
    S().world().messageObserver = [&](eng::GameObject&, eng::MessageId) { scaleAtSend = scale(); };
    ASSERT_EQ(S().Release(kN + "Menu/Back"), "");
    EXPECT_EQ(NewLines("MessageSink"), (Lines{"MessageSink Menu got OnBackClick"}));
    EXPECT_FLOAT_EQ(scaleAtSend, 1.0f);
    // The observer holds references to locals of this test, while the session lives on until
    // TearDown, so it has to be taken off here.
    S().world().messageObserver = nullptr;

    // A release that did not start on the control does nothing.
    S().world().SendMessage(back, "OnTapRelease");
    EXPECT_TRUE(NewLines("MessageSink").empty());

    // Deactivated while pressed: back to scale 1, and the next release still sends.
    S().world().SendMessage(back, "OnTapPress");
    // Deactivation resets the look but not the press. The bare release above sent nothing, so the
    // message after this one shows that the earlier press is still remembered.
    back->SetActive(false);
    back->SetActive(true);
    EXPECT_FLOAT_EQ(scale(), 1.0f);
    S().world().SendMessage(back, "OnTapRelease");
    EXPECT_EQ(NewLines("MessageSink"), (Lines{"MessageSink Menu got OnBackClick"}));

    ASSERT_EQ(S().Tap(kN + "Menu/GuiPing"), "");
    EXPECT_EQ(NewLines("MessageSink"), (Lines{"MessageSink Target got Ping"}));
}

TEST_F(TapHooksTest, TheLabelFollowsTheLanguage) {
    // A language without its own label, here fr, falls back to En.
    for (auto [lang, shown, hidden] : {std::tuple{"en", "En", "Ja"}, std::tuple{"ja", "Ja", "En"},
                                       std::tuple{"fr", "En", "Ja"}}) {
        // Empties the data folder so that nothing saved under the previous language reaches the
        // next boot.
        ClearData();
        Boot("items", "views", lang);
        EXPECT_TRUE(Active(kN + "Menu/Back/" + shown)) << lang;
        EXPECT_FALSE(Active(kN + "Menu/Back/" + hidden)) << lang;
    }
}

TEST_F(TapHooksTest, SendOnTapPassesTapsOnWhileItsRequirementHolds) {
    Boot("items", "views");
    NewLines("");
    Tap(kN + "Forward");  // an empty requirement passes every tap
    EXPECT_EQ(NewLines("MessageSink"), (Lines{"MessageSink Target got OnTapRelease"}));
    // The requirement does not hold yet, so the push button stays up. Once D1_isUnlocked is 1, the
    // same tap gets through.
    Tap(kN + "ForwardReq");
    EXPECT_FALSE(Active(kN + "Push/On"));
    Settings::Set("D1_isUnlocked", 1);
    Tap(kN + "ForwardReq");
    EXPECT_TRUE(Active(kN + "Push/On"));  // the push button reacted as to a tap
    // Taken just before the tap, so that earlier errors do not count: a requirement on an unknown
    // key must add exactly one.
    size_t errors = Errors();
    Tap(kN + "ForwardBroken");
    EXPECT_EQ(Errors(), errors + 1);
    EXPECT_EQ(NewLines("NoSuchKey").size(), 1u);
    EXPECT_TRUE(NewLines("MessageSink").empty());
}

TEST_F(TapHooksTest, AnimationCallbacksPlayAndSend) {
    Boot("items", "views");
    eng::World& w = S().world();
    eng::GameObject* anim = At(kN + "Anim");
    NewLines("");
    // The argument is an index into the object's list of sounds, passed as int32_t.
    w.SendMessage(anim, "PlaySound", int32_t{0});
    w.SendMessage(anim, "PlaySound", int32_t{1});  // an empty entry is skipped
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"Get"}));
    // Here the index picks a message entry: entry 0 sends Ping without an argument, entry 1 sends
    // it with "x".
    w.SendMessage(anim, "_SendMessage", int32_t{0});
    w.SendMessage(anim, "_SendMessage", int32_t{1});
    EXPECT_EQ(NewLines("MessageSink"),
              (Lines{"MessageSink Target got Ping", "MessageSink Target got Ping \"x\""}));
    size_t errors = Errors();
    // Indexes outside the list, past its end or negative, log one error each, hence the two.
    w.SendMessage(anim, "_SendMessage", int32_t{7});
    w.SendMessage(anim, "PlaySound", int32_t{-1});
    EXPECT_EQ(Errors(), errors + 2);
}

TEST_F(TapHooksTest, ShowObjectAndSetVariableActAtEveryActivation) {
    Boot("items", "views");
    eng::GameObject* shower = At(kN + "Shower");
    EXPECT_FALSE(Active(kN + "LampPic"));
    Settings::Set("isOnLamp", 1);
    EXPECT_FALSE(Active(kN + "LampPic"));  // only on activation
    // Switching off and on makes a new activation, the only moment at which the changed setting is
    // looked at.
    shower->SetActive(false);
    shower->SetActive(true);
    EXPECT_TRUE(Active(kN + "LampPic"));

    eng::GameObject* recorder = At(kN + "Recorder");
    NewLines("");
    // The second round finds Wheel_Num already at 5 and must still save, so an unchanged value
    // does not skip the write. The default of -1 tells a missing key from a stored one.
    for (int i = 0; i < 2; ++i) {
        recorder->SetActive(true);
        EXPECT_EQ(NewLines("Settings Save.").size(), 1u) << i;
        EXPECT_EQ(S().prefs().GetInt("Wheel_Num", -1), 5);
        recorder->SetActive(false);
    }
}

}  // namespace
