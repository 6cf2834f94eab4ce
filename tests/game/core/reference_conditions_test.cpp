// The game's reading of what a scene reference depends on, as the content tools draw it.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "engine/backend/headless/headless.h"
#include "engine/scene/world.h"
#include "support/harness.h"

namespace {

// Instantiates one small piece holding every kind of conditional reference under test, and
// collects through the world's observer the condition reported for each.
TEST(ReferenceConditions, FollowTheGameFieldConventions) {
    auto dir = testsupport::MakeTempDir();
    std::ofstream(dir / "piece.json") << R"({"objects": [
        {"name": "V1"}, {"name": "V2"},
        {"name": "Mover", "components": [{"type": "FrameMoverReq",
            "requirement": [{"key": "a", "v": 1}, {"key": "c", "v": 0}],
            "nextFrame": "/V1", "nextFrame_NC": "/V2"}]},
        {"name": "Plain", "components": [{"type": "FrameMoverReq", "nextFrame": "/V1",
            "nextFrame_NC": "/V2"}]},
        {"name": "Door", "components": [{"type": "Door", "_name": "Safe",
            "targetObject_Cleared": "/V1", "targetObject_NotCleared": "/V2"}]},
        {"name": "Auto", "components": [{"type": "FrameMoverAuto",
            "frames": [{"frame": "/V1", "requirement": [{"key": "b", "v": 2}]}]}]}]})";
    eng::HeadlessPlatform platform;
    eng::Services s;
    s.platform = &platform;
    s.contentDir = dir;
    // Keyed by object name and field path. The path counts from 0, so Mover, the third object, is
    // /objects/2.
    std::map<std::string, std::string> seen;
    {
        // The inner scope destroys the world before its folder is removed, while the platform and
        // services it was given still exist.
        eng::World world(s);
        // Set before Instantiate, since the references are reported during that call.
        world.referenceObserver = [&](const eng::LoadContext::Reference& r) {
            seen[r.from->name() + " " + r.field] = r.condition;
        };
        world.Instantiate(dir / "piece.json", true);
    }
    std::filesystem::remove_all(dir);
    // An _NC field negates the whole requirement list, "not a=1, c=0", and without a requirement
    // both fields are unconditional.
    const std::map<std::string, std::string> expected = {
        {"Mover /objects/2/components/0/nextFrame", "a=1, c=0"},
        {"Mover /objects/2/components/0/nextFrame_NC", "not a=1, c=0"},
        {"Plain /objects/3/components/0/nextFrame", ""},
        {"Plain /objects/3/components/0/nextFrame_NC", ""},
        {"Door /objects/4/components/0/targetObject_Cleared", "Safe solved"},
        {"Door /objects/4/components/0/targetObject_NotCleared", "not Safe solved"},
        {"Auto /objects/5/components/0/frames/0/frame", "b=2"},
    };
    // Comparing whole maps also fails on a reference that is missing or reported unexpectedly.
    EXPECT_EQ(seen, expected);
}

}  // namespace
