// Named messages reach every handler of the target in component order, whether or not the
// target is active; failures are logged and the game goes on.
#include <gtest/gtest.h>

#include "engine/backend/headless/headless.h"
#include "engine/platform/log.h"
#include "engine/reflect/registry.h"
#include "engine/scene/world.h"

namespace {

// Handlers append their tag and name here in the order they run, so comparing the whole vector
// checks both which handlers ran and their order. It outlives a single test, which is why SetUp
// clears it.
std::vector<std::string> g_heard;

class Listener : public eng::Component {
  public:
    std::string tag;
    void Ping() { g_heard.push_back(tag + ".Ping"); }
    void Count(int32_t n) { g_heard.push_back(tag + ".Count " + std::to_string(n)); }
    void Say(const std::string& s) { g_heard.push_back(tag + ".Say " + s); }
    // Leaves no entry in g_heard; the failure is looked for in the log instead.
    void Throw() { throw std::runtime_error("boom"); }
    // Records first, so the tag is read before Destroy is asked to remove the object that holds
    // this component.
    void DestroySelf() {
        g_heard.push_back(tag + ".DestroySelf");
        world().Destroy(gameObject());
    }
};

class Other : public eng::Component {
  public:
    void Ping() { g_heard.push_back("Other.Ping"); }
};

}  // namespace

ENG_COMPONENT(Listener) {
    t.Handler("Ping", &Listener::Ping)
        .Handler("Count", &Listener::Count)
        .Handler("Say", &Listener::Say)
        .Handler("Throw", &Listener::Throw)
        .Handler("DestroySelf", &Listener::DestroySelf);
}
ENG_COMPONENT(Other) {
    t.Handler("Ping", &Other::Ping);
}

namespace {

struct Messages : ::testing::Test {
    eng::HeadlessPlatform platform;
    std::unique_ptr<eng::World> world;
    // Borrowed from world. After a DestroySelf message it must not be used again.
    eng::GameObject* obj = nullptr;
    size_t logStart = 0;
    void SetUp() override {
        g_heard.clear();
        eng::Services s;
        s.platform = &platform;
        world = std::make_unique<eng::World>(s);
        obj = &world->CreateObject("Target");
        obj->AddComponent<Listener>().tag = "L1";
        obj->AddComponent<Other>();
        obj->AddComponent<Listener>().tag = "L2";
        // Taken last, so lines logged while building the world are not counted by Errors().
        logStart = eng::Log::Get().Count();
    }
    // Looks only at lines from logStart on; a test narrows the window by moving logStart forward.
    std::vector<std::string> Errors() {
        std::vector<std::string> out;
        for (auto& l : eng::Log::Get().LinesFrom(logStart))
            if (l.level == eng::LogLevel::Error) out.push_back(l.text);
        return out;
    }
};

TEST_F(Messages, EveryHandlerRunsInComponentOrderEvenWhenInactive) {
    obj->SetActive(false);
    EXPECT_TRUE(world->SendMessage(obj, "Ping"));
    EXPECT_EQ(g_heard, (std::vector<std::string>{"L1.Ping", "Other.Ping", "L2.Ping"}));
}

TEST_F(Messages, ArgumentsReachTheirHandlersAndAParameterlessHandlerTakesAnyArgument) {
    world->SendMessage(obj, "Count", int32_t{7});
    world->SendMessage(obj, "Say", std::string("hi"));
    // Ping takes no parameter, so the 3 is dropped and all three components still answer.
    world->SendMessage(obj, "Ping", int32_t{3});
    EXPECT_EQ(g_heard, (std::vector<std::string>{"L1.Count 7", "L2.Count 7", "L1.Say hi",
                                                 "L2.Say hi", "L1.Ping", "Other.Ping", "L2.Ping"}));
}

TEST_F(Messages, FailuresAreLoggedAndTheOthersStillRun) {
    struct Case {
        const char* message;
        eng::MsgArg arg;
        const char* error;
    };
    // The last case hands a string to Count, which takes an int32_t.
    const Case cases[] = {
        {"Nobody", {}, "SendMessage Nobody has no receiver on /Target"},
        {"Throw", {}, "Exception in Listener.Throw on /Target: boom"},
        {"Count", std::string("x"), "got an argument of the wrong kind"},
    };
    for (auto& c : cases) {
        logStart = eng::Log::Get().Count();
        world->SendMessage(obj, c.message, c.arg);
        auto errors = Errors();
        ASSERT_FALSE(errors.empty()) << c.message;
        // Only the first line is compared, because both Listeners have the handler and each may
        // log its own failure.
        EXPECT_NE(errors.front().find(c.error), std::string::npos) << errors.front();
    }
    logStart = eng::Log::Get().Count();
    // A null target gives false and exactly one error line.
    EXPECT_FALSE(world->SendMessage(nullptr, "Ping"));
    EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(Messages, AHandlerMayDestroyItsOwnObject) {
    world->SendMessage(obj, "DestroySelf");
    // L2 has the same handler, yet only L1 is heard: delivery stops once the object is destroyed.
    // The path is gone as soon as SendMessage returns.
    EXPECT_EQ(g_heard, (std::vector<std::string>{"L1.DestroySelf"}));
    EXPECT_EQ(world->FindPath("/Target"), nullptr);
}

}  // namespace
