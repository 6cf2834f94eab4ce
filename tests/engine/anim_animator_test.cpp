// Animation clips read from JSON and played by the animator: keyframed values, motion that
// follows the object's facing, events at their times, flag parameters, transitions and speed.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/anim/animator.h"
#include "engine/anim/clip.h"
#include "engine/backend/headless/headless.h"
#include "engine/platform/log.h"
#include "engine/reflect/registry.h"
#include "engine/render/sprite.h"
#include "engine/scene/world.h"
#include "support/harness.h"

namespace {

// Global because the recorders are built by the world from JSON and the tests have no other handle
// on their output. Recorders on different objects write to the same list, so it also shows the
// order between them.
std::vector<std::string> g_calls;

// Records every named message it gets, with its argument and the frame.
class CallRecorder : public eng::Component {
  public:
    bool hideOn = false;
    // The entry is name, argument if there is one, then frame: an event "Step" with the integer 7
    // in frame 30 gives "Step 7 @30".
    bool Take(eng::MessageId id, const eng::MsgArg& arg) {
        std::string line = eng::MessageName(id);
        if (auto* i = std::get_if<int32_t>(&arg)) line += " " + std::to_string(*i);
        if (auto* s = std::get_if<std::string>(&arg)) line += " " + *s;
        line += " @" + std::to_string(world().FrameCount());
        g_calls.push_back(line);
        // The call is recorded before the object is switched off, so the hiding event itself still
        // shows in the list.
        if (hideOn && eng::MessageName(id) == "Hide") gameObject().SetActive(false);
        return true;
    }
};

}  // namespace

// The registration lets the scene JSON below create the recorder by its type name and set
// `hideOn`. `HandleAny` spares a handler for each event name the clips invent.
ENG_COMPONENT(CallRecorder) {
    t.Field("hideOn", &CallRecorder::hideOn).HandleAny(&CallRecorder::Take);
}

namespace {

class AnimatorTest : public ::testing::Test {
  protected:
    // The log position is taken last, so messages from building the world do not count as problems
    // of the test.
    void SetUp() override {
        g_calls.clear();
        dir_ = testsupport::MakeTempDir();
        std::filesystem::create_directories(dir_ / "anims");
        eng::Services s;
        s.platform = &platform_;
        s.contentDir = dir_;
        world_ = std::make_unique<eng::World>(s);
        log_ = eng::Log::Get().Count();
    }
    void TearDown() override {
        // The world goes before the folder its content directory points to.
        world_.reset();
        std::filesystem::remove_all(dir_);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next line reads the file.
    void Write(const std::string& file, const std::string& text) {
        std::ofstream(dir_ / file) << text;
    }
    // Builds one object "A" (with a child "Arm") carrying the given animator and a recorder.
    eng::Animator& Make(const std::string& animatorJson, const std::string& extra = "") {
        // `extra` lands between the name and the components, so it must be empty or end with a
        // comma, as in `"position": [1, 2, 0],`.
        Write("scene.json", R"({"objects": [{"name": "A", )" + extra + R"( "components": [)" +
                                animatorJson +
                                R"(, {"type": "CallRecorder"}], "children": [{"name": "Arm"}]}]})");
        obj_ = world_->Instantiate(dir_ / "scene.json").at(0);
        return *obj_->GetComponent<eng::Animator>();
    }
    // Sixty frames make one second of world time, and the frame numbers expected below follow from
    // that.
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world_->Step(1.0 / 60);
    }
    size_t Problems() const { return eng::Log::Get().ProblemsSince(log_); }

    eng::HeadlessPlatform platform_;
    std::filesystem::path dir_;
    std::unique_ptr<eng::World> world_;
    eng::GameObject* obj_ = nullptr;
    size_t log_ = 0;
};

TEST_F(AnimatorTest, BadClipsAreReportedWithTheirLocation) {
    struct Case {
        const char* json;
        const char* error;
    };
    // The expected texts are parts of the message: mostly the JSON path of the faulty value and
    // the start of the reason. The numbers in a path count from 0, so "/curves/0/keys/1" is the
    // second key of the first curve.
    const Case cases[] = {
        {R"({"curves": [{"property": "colour", "keys": [{"time": 0, "value": [0, 0]}]}]})",
         "/curves/0/property: unknown property"},
        {R"({"curves": [{"property": "position", "keys": []}]})",
         "/curves/0/keys: expected a list"},
        {R"({"curves": [{"property": "position", "keys": [{"time": 1, "value": [0, 0]},
            {"time": 1, "value": [1, 0]}]}]})",
         "/curves/0/keys/1/value: key times must increase"},
        {R"({"curves": [{"property": "scale", "mode": "motion", "keys": [{"time": 0, "value": [1, 1]}]}]})",
         "/curves/0/mode: only position and rotation"},
        {R"({"curves": [{"property": "position", "keys": [{"time": 0, "value": "up"}]}]})",
         "/curves/0/keys/0/value:"},
        {R"({"events": [{"time": -1, "function": "Go"}]})", "/events/0/time: expected a time"},
        {R"({"events": [{"time": 0, "function": "Go", "int": 1, "string": "x"}]})",
         "at most one argument"},
        {R"({"events": [{"time": 2, "function": "Go"}], "length": 1})", "/length: the length ends"},
        {R"({"loop": true})", "/loop: a looping clip needs a length"},
        {R"({"curve": []})", "/curve: unknown field"},
        {R"([1, 2])", "clip.json: /: expected an object"},
    };
    for (const Case& c : cases) {
        try {
            eng::AnimationClip::FromJson(eng::Json::parse(c.json), "clip.json");
            // Reached only when no exception came, that is, when a faulty clip was accepted.
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const eng::SceneError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos)
                << e.what() << "\nexpected: " << c.error;
        }
    }
    // A file cut off in the middle and a file that does not exist give the same exception type as
    // a wrong field, so a caller needs one catch for all three.
    Write("anims/broken.json", "{\"loop\": tru");
    EXPECT_THROW(eng::AnimationClip::Load(dir_, "anims/broken.json"), eng::SceneError);
    EXPECT_THROW(eng::AnimationClip::Load(dir_, "anims/missing.json"), eng::SceneError);
}

TEST_F(AnimatorTest, KeysAreLinearAndActiveStepsAtEachKey) {
    Write("anims/pose.json", R"({"curves": [
        {"property": "position", "keys": [{"time": 0, "value": [0, 0]}, {"time": 1, "value": [10, -4]}]},
        {"path": "Arm", "property": "rotation", "keys": [{"time": 0.5, "value": [0, 0, 90]}]},
        {"path": "Arm", "property": "active", "keys": [{"time": 0, "value": true}, {"time": 0.5, "value": false}]}
      ]})");
    eng::Animator& a =
        Make(R"({"type": "Animator", "states": [{"name": "Pose", "clip": "anims/pose.json"}]})");
    eng::GameObject* arm = obj_->FindChild("Arm");
    Frames(15);  // 0.25 s
    // A quarter of the way from (0, 0) to (10, -4) is (2.5, -1).
    EXPECT_NEAR(obj_->transform.localPosition.x, 2.5, 1e-4);
    EXPECT_NEAR(obj_->transform.localPosition.y, -1, 1e-4);
    EXPECT_FLOAT_EQ(arm->transform.localEulerAngles.z, 90);  // before its first key: that key
    EXPECT_TRUE(arm->activeSelf());
    // The clip now stands at 0.5 s, exactly on the second "active" key. The value switches at that
    // key and is not blended on the way there.
    Frames(15);
    EXPECT_FALSE(arm->activeSelf());
    // This takes the clip to 1.5 s, half a second past its last key.
    Frames(60);  // a clip that does not loop holds its last pose
    EXPECT_FLOAT_EQ(obj_->transform.localPosition.x, 10);
    EXPECT_EQ(a.CurrentState(), "Pose");
    EXPECT_EQ(Problems(), 0u);
}

// Motion adds the curve's change to the object's place, turned by its rotation, where a plain
// position curve would overwrite the place. With a yaw of 90 the clip's +z becomes world +x, so
// 2.5 cycles of 300 units carry it 750 along x. The start of -1000 and the height of 50 survive.
TEST_F(AnimatorTest, MotionCarriesTheObjectTheWayItFaces) {
    Write("anims/walk.json", R"({"loop": true, "length": 1, "curves": [
        {"property": "position", "mode": "motion", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 0, 300]}]}]})");
    Make(R"({"type": "Animator", "states": [{"name": "Walk", "clip": "anims/walk.json"}]})",
         R"("position": [-1000, 50, 0], "rotation": [0, 90, 0],)");
    Frames(150);  // 2.5 s over three cycles
    EXPECT_NEAR(obj_->transform.localPosition.x, -1000 + 750, 0.05);
    EXPECT_NEAR(obj_->transform.localPosition.z, 0, 0.05);
    // Turned round in mid-cycle, the object walks back: another 60 frames take off 300, from 750
    // to 450. The distance already covered is not turned with it.
    obj_->transform.localEulerAngles.y = 270;
    Frames(60);
    EXPECT_NEAR(obj_->transform.localPosition.x, -1000 + 450, 0.05);
    EXPECT_FLOAT_EQ(obj_->transform.localPosition.y, 50);
}

// The desktop loop draws only frames marked changed: a looping clip marks one only when a value
// it drives changes, so a blink that holds still between its keys draws a few frames, not all.
TEST_F(AnimatorTest, ALoopMarksAFrameChangedOnlyWhenADrivenValueChanges) {
    struct Case {
        const char* what;
        const char* curve;
        // The blink changes four times a loop, at 0.5, 0.6, 1.5 and 1.6 s, which makes 8; the wrap
        // goes from hidden to hidden and adds nothing. The turn moves for half a second, about 30
        // frames, and jumps from 90 back to 0 at the wrap, so two loops give about 62. The ranges
        // leave room for a frame that falls on a key.
        int minChanged, maxChanged;  // of 240 frames (two loops of 2 s)
    };
    const Case cases[] = {
        {"a blink twice in 2 s", R"({"path": "Arm", "property": "active", "keys": [
            {"time": 0, "value": false}, {"time": 0.5, "value": true}, {"time": 0.6, "value": false},
            {"time": 1.5, "value": true}, {"time": 1.6, "value": false}]})",
         8, 8},
        {"a pose held between equal keys", R"({"property": "position", "keys": [
            {"time": 0, "value": [1, 2]}, {"time": 2, "value": [1, 2]}]})",
         0, 0},
        {"a slide", R"({"property": "position", "keys": [
            {"time": 0, "value": [0, 0]}, {"time": 2, "value": [4, 0]}]})",
         239, 240},
        {"a walk by motion", R"({"property": "position", "mode": "motion", "keys": [
            {"time": 0, "value": [0, 0]}, {"time": 2, "value": [4, 0]}]})",
         239, 240},
        {"a turn between two still halves", R"({"property": "rotation", "keys": [
            {"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 0, 0]},
            {"time": 1.5, "value": [0, 0, 90]}, {"time": 2, "value": [0, 0, 90]}]})",
         60, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write("anims/loop.json",
              std::string(R"({"loop": true, "length": 2, "curves": [)") + c.curve + "]}");
        Make(R"({"type": "Animator", "states": [{"name": "Loop", "clip": "anims/loop.json"}]})");
        Frames(1);  // enters the state and places everything
        // Entering the state marks the frame changed whatever the clip does, so that mark is taken
        // away before counting starts.
        world_->TakeDirty();
        int changed = 0;
        for (int i = 0; i < 240; ++i) {
            world_->Step(1.0 / 60);
            if (world_->TakeDirty()) ++changed;
        }
        EXPECT_GE(changed, c.minChanged);
        EXPECT_LE(changed, c.maxChanged);
        // The object is removed so that its animator cannot mark frames during the next case.
        world_->Destroy(*obj_);
        world_->Step(1.0 / 60);
    }
}

TEST_F(AnimatorTest, EventsCallTheirOperationsOnceAtTheirTimesAndRepeatWithTheLoop) {
    Write("anims/steps.json", R"({"loop": true, "length": 0.5, "events": [
        {"time": 0.25, "function": "Step", "string": "R"},
        {"time": 0, "function": "Begin"},
        {"time": 0.5, "function": "Step", "int": 7},
        {"time": 0.1, "function": "Lift", "path": "Arm"}]})");
    eng::Animator& a =
        Make(R"({"type": "Animator", "states": [{"name": "Walk", "clip": "anims/steps.json"}]})");
    // "Lift" names the path "Arm", so the child needs a recorder of its own for the call to be
    // seen.
    obj_->FindChild("Arm")->AddComponent<CallRecorder>();
    Frames(31);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Begin @1", "Lift @6", "Step R @15", "Step 7 @30",
                                                 "Begin @30"}));
    // Stopped, the clip calls nothing and goes nowhere; started again, it goes on.
    g_calls.clear();
    // Frame 31 leaves the clip one frame into its second loop, and the 60 stopped frames bring the
    // frame count to 91 without moving it.
    a.speed = 0;
    Frames(60);
    EXPECT_TRUE(g_calls.empty());
    // At double speed the clip stands at 3, 5 and 7 sixtieths of a second in frames 92, 93 and 94.
    // The event at 0.1 s, which is 6 sixtieths, is therefore passed in frame 94.
    a.speed = 2;
    Frames(3);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Lift @94"}));
    EXPECT_EQ(Problems(), 0u);
}

// Both events are due in frame 6. Once "Hide" has switched the object off, "After" must not be
// called, although it has the same time.
TEST_F(AnimatorTest, AnEventThatHidesTheObjectEndsTheFrameAndTheStateIsKept) {
    Write("anims/hide.json", R"({"length": 1, "events": [
        {"time": 0.1, "function": "Hide"}, {"time": 0.1, "function": "After"}]})");
    eng::Animator& a =
        Make(R"({"type": "Animator", "states": [{"name": "S", "clip": "anims/hide.json"}]})");
    obj_->GetComponent<CallRecorder>()->hideOn = true;
    Frames(10);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Hide @6"}));
    obj_->SetActive(true);
    Frames(1);
    EXPECT_EQ(a.CurrentState(), "S");
    // Six frames ran before the hiding and one after it. The four frames spent hidden do not
    // count, and the state is not entered afresh.
    EXPECT_NEAR(a.StateTime(), 7.0 / 60, 1e-9);
}

// Covers the three kinds of transition: on a flag, at the end of the clip, and on both together.
// The flag is set in frame 2, so "Wave" begins in frame 3, ends after its 30 frames and gives way
// to "Walk".
TEST_F(AnimatorTest, TriggersStaySetAndTransitionsTakeThemOnce) {
    Write("anims/loop.json",
          R"({"loop": true, "length": 1, "events": [{"time": 0, "function": "Loop"}]})");
    Write("anims/once.json", R"({"length": 0.5, "events": [{"time": 0, "function": "Once"}]})");
    eng::Animator& a = Make(R"({"type": "Animator", "parameters": ["go", "back"],
        "states": [{"name": "Idle", "clip": "anims/loop.json"}, {"name": "Wave", "clip": "anims/once.json"},
                   {"name": "Walk", "clip": "anims/loop.json", "speed": 2}],
        "transitions": [{"from": "Idle", "to": "Wave", "when": "go"},
                        {"from": "Wave", "to": "Walk", "atEnd": true},
                        {"from": "Walk", "to": "Idle", "when": "back", "atEnd": true}]})");
    Frames(2);
    EXPECT_EQ(a.CurrentState(), "Idle");
    EXPECT_FALSE(a.GetBool("go"));
    world_->SendMessage(obj_, "SetTrigger", std::string("go"));
    Frames(1);
    EXPECT_EQ(a.CurrentState(), "Wave");
    EXPECT_TRUE(a.GetBool("go"));  // read as a flag, still set
    Frames(30);
    EXPECT_EQ(a.CurrentState(), "Walk");
    // The flag alone is not enough here: "Walk" goes back to "Idle" only when its cycle is
    // complete as well.
    a.SetTrigger("back");
    Frames(29);  // a cycle at double speed lasts 30 frames
    EXPECT_EQ(a.CurrentState(), "Walk");
    Frames(1);
    EXPECT_EQ(a.CurrentState(), "Idle");
    // "go" is still set, so the graph runs on; cleared, it stays.
    a.ResetTrigger("go");
    Frames(120);
    EXPECT_EQ(a.CurrentState(), "Idle");
    EXPECT_EQ(Problems(), 0u);
    // The frame in the text ties the count to the first wave: entering the state calls its event
    // at time 0 once.
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "Once @3"), 1);
}

// Setting the undeclared name and reading it twice add up to one logged problem, so a misspelt
// name polled each frame does not flood the log.
TEST_F(AnimatorTest, UndeclaredParametersReadFalseWithOneWarning) {
    Write("anims/idle.json", R"({"length": 1})");
    eng::Animator& a = Make(R"({"type": "Animator", "parameters": ["go"],
        "states": [{"name": "Idle", "clip": "anims/idle.json"}]})");
    a.SetTrigger("og");
    EXPECT_FALSE(a.GetBool("og"));
    EXPECT_FALSE(a.GetBool("og"));
    EXPECT_EQ(Problems(), 1u);
}

TEST_F(AnimatorTest, ABadStateMachineIsReportedAndPlaysNothing) {
    Write("anims/idle.json", R"({"length": 1, "events": [{"time": 0, "function": "Begin"}]})");
    // In turn: no states, a clip file that does not exist, a transition to an unlisted state, a
    // condition on an undeclared parameter, and two states with one name.
    const char* cases[] = {
        R"({"type": "Animator", "states": []})",
        R"({"type": "Animator", "states": [{"name": "Idle", "clip": "anims/none.json"}]})",
        R"({"type": "Animator", "states": [{"name": "Idle", "clip": "anims/idle.json"}],
            "transitions": [{"from": "Idle", "to": "Run", "atEnd": true}]})",
        R"({"type": "Animator", "states": [{"name": "Idle", "clip": "anims/idle.json"}],
            "transitions": [{"from": "Idle", "to": "Idle", "when": "go"}]})",
        R"({"type": "Animator", "states": [{"name": "Idle", "clip": "anims/idle.json"},
            {"name": "Idle", "clip": "anims/idle.json"}]})",
    };
    for (const char* c : cases) {
        g_calls.clear();
        // The log count runs on over the cases, so each one is compared with the count before it.
        size_t before = Problems();
        Make(c);
        Frames(3);
        EXPECT_GE(Problems(), before + 1) << c;
        // The valid clip has an event at time 0, so an empty list shows that not even its first
        // frame was played.
        EXPECT_TRUE(g_calls.empty()) << c;
        world_->Destroy(*obj_);
        Frames(1);
    }
}

// The size of 960 is half the picture's height. The lower left corner is then x = 100 - 540 = -440
// and y = 20 - 960 = -940, and a distance of 1000 from z = -1000 gives 0. The third case shows
// that the distance changes z alone, as there is no perspective.
TEST_F(AnimatorTest, ACameraGivesViewportPointsAtADistance) {
    Write("scene.json", R"({"objects": [{"name": "Cam", "position": [100, 20, -1000],
        "components": [{"type": "Camera", "orthographicSize": 960}]}]})");
    auto* cam = world_->Instantiate(dir_ / "scene.json").at(0)->GetComponent<eng::Camera>();
    struct Case {
        eng::Vec3 viewport, world;
    };
    // The headless screen is 1080 x 1920, so the picture is 1080 x 1920 world units.
    const Case cases[] = {{{0, 0, 1000}, {-440, -940, 0}},
                          {{1, 1, 1000}, {640, 980, 0}},
                          {{0.5f, 0.5f, 250}, {100, 20, -750}}};
    for (const Case& c : cases) {
        eng::Vec3 p = cam->ViewportToWorldPoint(c.viewport);
        EXPECT_NEAR(p.x, c.world.x, 1e-3);
        EXPECT_NEAR(p.y, c.world.y, 1e-3);
        EXPECT_NEAR(p.z, c.world.z, 1e-3);
    }
}

}  // namespace
