// Scene files: the tree, fields and references are built before any creation work, loads
// take effect at the end of the frame, surviving objects stay, and bad files fail with the
// file and the JSON location named, changing nothing.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/backend/headless/headless.h"
#include "engine/platform/log.h"
#include "engine/reflect/registry.h"
#include "engine/scene/world.h"
#include "support/harness.h"

namespace {

// Loads scene files, written on the spot to a temporary content folder, into a World on a headless
// platform, and judges each load by the order of lifecycle calls, the objects left afterwards or
// the text of the SceneError. The Probe component is registered under its name so that JSON can
// fill its fields, and its hooks append to the shared list g_seen. The fixture empties that list
// and builds a new World before each test. Within a test the files must be written before the load
// that reads them.
std::vector<std::string> g_seen;

class Probe : public eng::Component {
  public:
    eng::ObjRef other;
    std::vector<eng::ObjRef> many;
    int32_t number = 0;
    std::string label;
    bool survive = false;
    // Z is what an object keeps when its JSON gives no axis; the axis test reads X and Y from the
    // file, so the default stays distinguishable from both.
    eng::Axis axis = eng::Axis::Z;
    // Logs what creation can already see, with "-" for a null reference or a name not found. The
    // fields must be filled before this runs, or `other` would print as "-" and `survive` would
    // still be false.
    void Awake() override {
        // Creation can already find every object of the scene by name.
        g_seen.push_back(gameObject().name() +
                         ".Awake other=" + (other ? other->name() : std::string("-")) +
                         " found=" + (world().Find("Late") ? "Late" : "-"));
        if (survive) gameObject().MarkSurviveLoads();
    }
    void Start() override { g_seen.push_back(gameObject().name() + ".Start"); }
    void OnDestroy() override { g_seen.push_back(gameObject().name() + ".OnDestroy"); }
};

}  // namespace

// Ties the type name and keys used in the JSON to the members. A key that is not listed here is
// refused: "colour" must give the error `Probe has no field "colour"`.
ENG_COMPONENT(Probe) {
    t.Field("other", &Probe::other)
        .Field("many", &Probe::many)
        .Field("number", &Probe::number)
        .Field("label", &Probe::label)
        .Field("survive", &Probe::survive)
        .Field("axis", &Probe::axis);
}

namespace {

struct Scenes : ::testing::Test {
    std::filesystem::path dir;
    // Declared before `world`, which gets a pointer to it through the services, so that member
    // destruction in reverse order also ends the world first.
    eng::HeadlessPlatform platform;
    std::unique_ptr<eng::World> world;
    // The two folders have to exist before Write is called, because an output stream creates files
    // but not directories. The World is given `dir` as content folder, which is why the scene name
    // "a" stands for scenes/a.json.
    void SetUp() override {
        g_seen.clear();
        dir = testsupport::MakeTempDir();
        std::filesystem::create_directories(dir / "scenes");
        std::filesystem::create_directories(dir / "templates");
        eng::Services s;
        s.platform = &platform;
        s.contentDir = dir;
        world = std::make_unique<eng::World>(s);
    }
    // The world goes before the folder it reads its content from.
    void TearDown() override {
        world.reset();
        std::filesystem::remove_all(dir);
    }
    // Replaces the file if it exists, so a loop can rewrite one scene for each case. The temporary
    // stream closes at the end of the statement, so the text is complete on disk when the next
    // load reads it.
    void Write(const std::string& rel, const std::string& text) {
        std::ofstream(dir / rel) << text;
    }
};

// First stands ahead of Late in the file yet refers to Late's child, so the reference can be set
// in First's Awake only if the whole tree exists by then. A path starting with "/" begins at the
// roots, and ".." is the parent: from Child it gives Late.
TEST_F(Scenes, ReferencesResolveBeforeCreationAndStartsRunAfterEveryCreation) {
    Write("scenes/a.json", R"({"objects": [
      {"name": "First", "components": [{"type": "Probe", "other": "/Late/Child", "number": 3}]},
      {"name": "Late", "children": [{"name": "Child", "components": [
         {"type": "Probe", "other": "..", "many": ["..", "/First"], "label": "x"}]}]}
    ]})");
    world->LoadSceneNow("a");
    // Both Awakes come in file order before either Start. Late has no Probe and so adds no line of
    // its own.
    EXPECT_EQ(g_seen, (std::vector<std::string>{"First.Awake other=Child found=Late",
                                                "Child.Awake other=Late found=Late", "First.Start",
                                                "Child.Start"}));
    auto* child = world->FindPath("/Late/Child")->GetComponent<Probe>();
    // Stops the test here on a wrong size, since the next lines index the list.
    ASSERT_EQ(child->many.size(), 2u);
    EXPECT_EQ(child->many[0]->name(), "Late");
    EXPECT_EQ(child->many[1]->name(), "First");
}

TEST_F(Scenes, ALoadTakesEffectAtTheEndOfTheFrameAndKeepsSurvivors) {
    Write("scenes/a.json", R"({"objects": [
      {"name": "Keep", "components": [{"type": "Probe", "survive": true}]},
      {"name": "Old", "components": [{"type": "Probe"}]}]})");
    Write("scenes/b.json", R"({"objects": [{"name": "New", "components": [{"type": "Probe"}]}]})");
    world->LoadSceneNow("a");
    // Drops the Awake and Start lines of scene "a", so the list compared at the end holds only
    // what the change of scene caused.
    g_seen.clear();
    // Unlike LoadSceneNow this only requests the load: Old must still be found right after it, and
    // be gone once Step has finished the frame.
    world->LoadScene("b");
    EXPECT_NE(world->Find("Old"), nullptr);
    world->Step(1.0 / 60);
    EXPECT_EQ(world->Find("Old"), nullptr);
    EXPECT_NE(world->Find("Keep"), nullptr);
    EXPECT_NE(world->Find("New"), nullptr);
    EXPECT_EQ(world->sceneName(), "b");
    // Keep is missing from the list because a survivor is neither destroyed nor woken or started
    // again. New gets both Awake and Start within the one Step.
    EXPECT_EQ(g_seen, (std::vector<std::string>{"Old.OnDestroy", "New.Awake other=- found=-",
                                                "New.Start"}));
}

// Scenes "a" and "b" both have a root called Shared, with different children. A lookup that fell
// back to the outgoing tree would wrongly find OnlyOld below the old Shared.
TEST_F(Scenes, ReferencesNeverResolveIntoTheOutgoingSceneOnlyIntoSurvivors) {
    Write("scenes/a.json", R"({"objects": [
      {"name": "Keep", "components": [{"type": "Probe", "survive": true}],
       "children": [{"name": "Part"}]},
      {"name": "Old", "children": [{"name": "Child"}]},
      {"name": "Shared", "children": [{"name": "OnlyOld"}]}]})");
    world->LoadSceneNow("a");
    struct Case {
        const char* what;
        const char* path;
        const char* error;  // empty: loads, the reference naming the object at the path
    };
    const Case cases[] = {
        {"an object only the outgoing scene has", "/Old/Child",
         "scenes/b.json:2: /Holder: Probe.other: no object at \"/Old/Child\""},
        {"a root both have, a child only the old one has", "/Shared/OnlyOld",
         "scenes/b.json:2: /Holder: Probe.other: no object at \"/Shared/OnlyOld\""},
        {"an object of the new scene", "/Shared/New", ""},
        {"a surviving object", "/Keep/Part", ""},
    };
    for (auto& c : cases) {
        Write("scenes/b.json", std::string(R"({"objects": [
          {"name": "Holder", "components": [{"type": "Probe", "other": ")") +
                                   c.path + R"("}]},
          {"name": "Shared", "children": [{"name": "New"}]}]})");
        try {
            world->LoadSceneNow("b");
            EXPECT_STREQ(c.error, "") << c.what << ": loaded";
            auto* probe = world->FindPath("/Holder")->GetComponent<Probe>();
            ASSERT_NE(probe->other.get(), nullptr) << c.what;
            EXPECT_EQ(probe->other->Path(), c.path) << c.what;
            // Path alone could also match an object that has been torn down, so the target must be
            // a live one.
            EXPECT_FALSE(probe->other->destroyed()) << c.what;
            // Brings the outgoing scene back for the next case. Only a successful load needs this,
            // as a failed one leaves "a" running.
            world->LoadSceneNow("a");
        } catch (const eng::SceneError& e) {
            EXPECT_EQ(std::string(e.what()), c.error) << c.what;
            // The failed load changed nothing: the outgoing scene still runs.
            EXPECT_EQ(world->sceneName(), "a") << c.what;
            EXPECT_NE(world->FindPath("/Old/Child"), nullptr) << c.what;
        }
    }
}

// A value that is just "$pos" or "$n" takes the parameter with its JSON type, here a list and an
// integer, while "${n}" is inserted into the text around it. The instance's own name replaces
// "Pad", and the patch addresses children by name.
TEST_F(Scenes, TemplatesTakeParametersOverridesAndPatches) {
    Write("templates/pad.json", R"({"name": "Pad", "position": "$pos", "children": [
      {"name": "Key", "components": [{"type": "Probe", "label": "key ${n}", "number": "$n"}]},
      {"name": "Lamp", "active": true}]})");
    Write("scenes/a.json", R"({"objects": [
      {"template": "templates/pad.json", "name": "Pad1", "params": {"pos": [1, 2], "n": 4},
       "patch": {"Lamp": {"active": false}, "Key": {"components": [{"type": "Probe", "number": 9}]}}}]})");
    world->LoadSceneNow("a");
    auto* pad = world->FindPath("/Pad1");
    ASSERT_NE(pad, nullptr);
    // Two numbers fill x and y, and z stays 0.
    EXPECT_EQ(pad->transform.localPosition, (eng::Vec3{1, 2, 0}));
    auto* key = pad->FindChild("Key")->GetComponent<Probe>();
    EXPECT_EQ(key->label, "key 4");
    // The parameter gives 4 first and the patch then sets 9. The label checked above is still "key
    // 4", so the patch changes the component's named field and keeps the others.
    EXPECT_EQ(key->number, 9);
    EXPECT_FALSE(pad->FindChild("Lamp")->activeSelf());
}

TEST_F(Scenes, BadFilesNameTheFileAndTheLocationAndChangeNothing) {
    Write("scenes/good.json",
          R"({"objects": [{"name": "Good", "components": [{"type": "Probe"}]}]})");
    world->LoadSceneNow("good");
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "scenes/bad.json:1: /A: Nope.type: unknown component type \"Nope\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "colour": 1}]}]})",
         "scenes/bad.json:1: /A: Probe.colour: Probe has no field \"colour\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "number": "3"}]}]})",
         "scenes/bad.json:1: /A: Probe.number: expected an integer, found a text"},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Probe", "other": "/Nowhere"}]}]}]})",
         "scenes/bad.json:1: /A/B: Probe.other: no object at \"/Nowhere\""},
        {R"({"objects": [{"components": []}]})", "scenes/bad.json:1: /[0]: name:"},
        {R"({"objects": [{"name": "A", "actve": false}]})",
         "scenes/bad.json:1: /A: actve: unknown object key"},
        {R"({"objects": [{"template": "templates/missing.json"}]})",
         "templates/missing.json: cannot open"},
        {R"({"objects": [{"template": "../../etc/passwd"}]})", "leaves the content folder"},
        {R"({"objects": [)", "scenes/bad.json: not valid JSON"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "axis": 3}]}]})",
         "scenes/bad.json:1: /A: Probe.axis: value out of range: 3"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "axis": -1}]}]})",
         "scenes/bad.json:1: /A: Probe.axis: value out of range: -1"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "axis": "w"}]}]})",
         "scenes/bad.json:1: /A: Probe.axis: unknown value \"w\""},
    };
    for (auto& c : cases) {
        Write("scenes/bad.json", c.text);
        try {
            world->LoadSceneNow("bad");
            // Records a failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "loaded: " << c.text;
        } catch (const eng::SceneError& e) {
            // Looks for the expected text anywhere in the message, which lets a case give only the
            // part that matters.
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
        EXPECT_NE(world->Find("Good"), nullptr);
        EXPECT_EQ(world->sceneName(), "good");
    }
}

// A fault in a file of many lines names the line it stands on and the object by the names of
// its ancestors; an object made from a template answers on its own line for what the template
// gives it, and a template value the instance leaves out is named as such.
TEST_F(Scenes, LoadErrorsNameTheLineAndTheObjectPath) {
    Write("templates/pad.json", R"({"name": "Pad", "children": [
  {"name": "Key", "components": [{"type": "Probe", "number": "$num", "label": "key ${n}"}]}]})");
    const std::string head =
        "{\"objects\": [\n  {\"name\": \"Room\", \"children\": [\n"
        "    {\"name\": \"Wall\"},\n";
    const std::string tail = "\n  ]}\n]}";
    struct Case {
        const char* what;
        std::string entry;  // on line 4, the second child of /Room
        const char* error;
    };
    const Case cases[] = {
        {"a field of a component", R"(    {"name": "Shelf", "components": [
       {"type": "Probe", "number": "3"}]})",
         "scenes/bad.json:5: /Room/Shelf: Probe.number: expected an integer, found a text"},
        {"an object's own key", R"(    {"name": "Shelf",
       "position": "up"})",
         "scenes/bad.json:5: /Room/Shelf: position: expected a list of 2 to 3 numbers"},
        {"a reference in a child", R"(    {"name": "Shelf", "children": [
       {"name": "Box",
        "components": [{"type": "Probe", "other": "/Room/Nowhere"}]}]})",
         "scenes/bad.json:6: /Room/Shelf/Box: Probe.other: no object at \"/Room/Nowhere\""},
        {"an object without a name", R"(    {"active": true})",
         "scenes/bad.json:4: /Room/[1]: name: every object needs a non-empty \"name\""},
        {"a template value the params leave out",
         R"(    {"template": "templates/pad.json", "name": "Safe",
     "params": {"n": 4}})",
         "scenes/bad.json:5: /Room/Safe: params: no value for \"$num\", which the template "
         "templates/pad.json uses"},
        {"a template instance with no params at all",
         R"(    {"template": "templates/pad.json", "name": "Safe"})",
         "scenes/bad.json:4: /Room/Safe: no value for \"$n\", \"$num\", which the template "
         "templates/pad.json uses"},
        {"a fault the template's content gives", R"(    {"template": "templates/pad.json",
     "name": "Safe", "params": {"num": [1], "n": 1}})",
         "scenes/bad.json:4: /Room/Safe/Key: Probe.number: expected an integer, found a list"},
    };
    for (auto& c : cases) {
        Write("scenes/bad.json", head + c.entry + tail);
        try {
            world->LoadSceneNow("bad");
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const eng::SceneError& e) {
            // Searching backwards from position 0 can match only there, so this requires the
            // message to begin with the expected text.
            EXPECT_EQ(std::string(e.what()).rfind(c.error, 0), 0u) << c.what << ": " << e.what();
        }
    }
    // The line is the one the file's text has, not that of a pretty-printed copy.
    EXPECT_EQ(eng::LineOfPointer("{\"a\": [1,\n\n 2, {\"b\":\n 3}]}", "/a/2/b"), 4u);
    EXPECT_EQ(eng::LineOfPointer("{\"a\": [1,\n\n 2, {\"b\":\n 3}]}", "/a/9"), 1u);
}

// Covers three ways to get a value: "x" by name, 1 as the number of Y, and no key at all, which
// leaves the member's default Z.
TEST_F(Scenes, AnAxisIsReadByNameOrByNumber) {
    Write("scenes/axes.json", R"({"objects": [
        {"name": "A", "components": [{"type": "Probe", "axis": "x"}]},
        {"name": "B", "components": [{"type": "Probe", "axis": 1}]},
        {"name": "C", "components": [{"type": "Probe"}]}]})");
    world->LoadSceneNow("axes");
    std::vector<eng::Axis> axes;
    for (const char* n : {"A", "B", "C"})
        axes.push_back(world->Find(n)->GetComponent<Probe>()->axis);
    EXPECT_EQ(axes, (std::vector<eng::Axis>{eng::Axis::X, eng::Axis::Y, eng::Axis::Z}));
}

// The template's only child is the template itself, so expanding it would never end. Only the
// exception type is checked, not its message.
TEST_F(Scenes, ATemplateThatIncludesItselfIsAnError) {
    Write("templates/loop.json",
          R"({"name": "L", "children": [{"template": "templates/loop.json"}]})");
    Write("scenes/a.json", R"({"objects": [{"template": "templates/loop.json"}]})");
    EXPECT_THROW(world->LoadSceneNow("a"), eng::SceneError);
}

}  // namespace
