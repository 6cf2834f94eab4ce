// The hint the player would get, at every step of the room's walkthrough and of a few other
// ways through it, against what is done next.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "app/replay.h"
#include "engine/scene/world.h"
#include "game/core/settings.h"
#include "game/hints/hint_manager.h"
#include "support/harness.h"

using game::clsHintData;
using game::HintManager;

namespace {

std::string HintNow() {
    const clsHintData* h = HintManager::Current(
        HintManager::Table(), [](const std::string& key) { return game::Settings::Get(key); });
    return h ? h->id : "none";
}

// The entries whose step is not done now: the key still holds the entry's value.
std::set<std::string> Open() {
    std::set<std::string> out;
    for (const auto& e : HintManager::Table())
        if (game::Settings::Get(e.key) == e.v) out.insert(e.id);
    return out;
}

// Per line of a walk: the hint then, and the table entries whose step finished on that line.
struct Step {
    size_t line;
    std::string text, hint;
    std::set<std::string> finished;
};

class HintWalkthrough : public testsupport::GameTest {
  protected:
    void StartGame(const std::string& scene) {
        session_.reset();
        options_.contentDir = testsupport::Fixture("../../content");
        options_.dataDir = dataDir_;
        options_.lang = "en";
        // Nothing on the way reaches the rank server; a closed local port keeps it so.
        options_.server = "http://127.0.0.1:9";
        session_ = std::make_unique<app::Session>(options_);
        session_->Start(scene.empty() ? "title" : scene);
        replay_ = std::make_unique<app::LiveReplay>(*session_);
    }

    // Plays the walkthrough up to the ladder, leaving out the lines `skip` picks, and records
    // each line's hint. Fails the test at a line that does not hold.
    std::vector<Step> Walk(const std::function<bool(size_t, const std::string&)>& skip) {
        std::ifstream in(std::string(MOTHLIGHT_SOURCE_DIR) + "/content/walkthrough.replay");
        EXPECT_TRUE(in);
        std::string line;
        size_t number = 0;
        std::vector<Step> steps;
        std::set<std::string> open;
        bool ladder = false;
        while (std::getline(in, line)) {
            ++number;
            if (line.rfind("tap /FrameManager/Main/Exit/Ladder", 0) == 0) {
                ladder = true;
                break;
            }
            if (skip(number, line)) continue;
            if (line.rfind("start", 0) == 0) {
                std::istringstream words(line);
                std::string cmd, scene;
                words >> cmd >> scene;
                StartGame(scene);
                if (open.empty()) open = Open();
                continue;
            }
            if (line.rfind("restart", 0) == 0) {
                session_->Flush();
                session_.reset();
                replay_.reset();
                continue;
            }
            if (!replay_ || line.rfind("server", 0) == 0) continue;
            app::LiveResult r = replay_->Run("walkthrough.replay", number, line, true);
            if (r.code != 0) {
                ADD_FAILURE() << r.message;
                return {};
            }
            std::set<std::string> now = Open();
            Step s{number, line, HintNow(), {}};
            for (const auto& id : open)
                if (!now.count(id)) s.finished.insert(id);
            open = now;
            steps.push_back(s);
        }
        EXPECT_TRUE(ladder) << "the walkthrough never reaches the ladder";
        return steps;
    }

    std::unique_ptr<app::LiveReplay> replay_;
};

// The walkthrough goes in the order of the hint table. After each of its lines the hint the
// table gives must be the step the walkthrough finishes next: never one already done, never
// one further on. Once the hatch is open the last hint is current until the ladder.
TEST_F(HintWalkthrough, EveryHintPointsAtTheNextStepTheWalkthroughTakes) {
    std::vector<Step> steps = Walk([](size_t, const std::string&) { return false; });
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back().hint, "hint55");

    std::map<std::string, size_t> finishedAt;
    for (const auto& s : steps)
        for (const auto& id : s.finished)
            finishedAt.emplace(id, s.line);
    // Every step of the table but the last is taken on the way.
    for (const auto& e : HintManager::Table())
        if (e.id != "hint55") {
            EXPECT_TRUE(finishedAt.count(e.id)) << e.id << " is never done";
        }

    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        if (s.hint == "hint55") {
            EXPECT_GE(s.line, finishedAt["hint54"]) << s.line << ": " << s.text;
            continue;
        }
        // The next line that finishes a step finishes the one the hint names.
        size_t j = i + 1;
        while (j < steps.size() && steps[j].finished.empty())
            ++j;
        ASSERT_LT(j, steps.size()) << s.line << ": " << s.hint << " is never done";
        EXPECT_TRUE(steps[j].finished.count(s.hint))
            << "after line " << s.line << " (" << s.text << ") the hint is " << s.hint
            << ", but line " << steps[j].line << " (" << steps[j].text << ") finishes "
            << *steps[j].finished.begin();
    }
}

// A player who opens the brass hatch without taking the second note: until the hatch opens
// the hint sends them to the note, and at the ladder it says to climb down.
TEST_F(HintWalkthrough, AtTheLadderTheHintSaysClimbEvenWithTheSecondNoteLeft) {
    bool inMemoStep = false;
    std::vector<Step> steps = Walk([&](size_t, const std::string& line) {
        if (line.rfind("# 53-54.", 0) == 0) inMemoStep = true;
        if (line == "tap /FrameManager/Main/TrapOpen/ToHatch") inMemoStep = false;
        return inMemoStep && line.rfind("wait", 0) != 0;
    });
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back().hint, "hint55");
    bool sawNote = false;
    for (const auto& s : steps) {
        if (s.text == "tap /FrameManager/Main/TrapOpen/ToHatch") {
            EXPECT_EQ(s.hint, "hint53");
            sawNote = true;
        }
        if (s.finished.count("hint54")) {
            EXPECT_EQ(s.hint, "hint55") << s.line;
        }
    }
    EXPECT_TRUE(sawNote);
    EXPECT_EQ(game::Settings::Get("isvMemo2"), 1);
}

// A step that only prepares a later one is passed once the later one is done another way,
// so the hint never sends the player back to it; while the later step is still ahead, it is
// the hint.
TEST(HintTable, AStepMadeNeedlessByALaterOneIsPassed) {
    // The table is the shipped game file's.
    eng::Services services;
    services.contentDir = std::string(MOTHLIGHT_SOURCE_DIR) + "/content";
    eng::World world(services);
    // Progress in which every entry up to `upTo` (exclusive) is done.
    auto doneUpTo = [](const std::string& upTo) {
        std::map<std::string, int32_t> p;
        for (const auto& e : HintManager::Table()) {
            if (e.id == upTo) break;
            p[e.key] = e.v == 0 ? 1 : 0;
        }
        return p;
    };
    struct Case {
        const char* name;
        const char* upTo;
        std::map<std::string, int32_t> set;
        const char* hint;
    };
    const Case cases[] = {
        {"memo 2 still under the trapdoor", "hint53", {}, "hint53"},
        {"the hatch opened without memo 2", "hint53", {{"Hacchi_isCleared", 1}}, "hint55"},
        {"memo 1 still in the crisper", "hint40", {}, "hint40"},
        {"the crisper opened without memo 1", "hint40", {{"ReizoD_isCleared", 1}}, "hint42"},
        {"the battery still in the car", "hint23", {}, "hint23"},
        {"the board solved before the battery", "hint23", {{"Kiban_isCleared", 1}}, "hint27"},
        {"the battery in, the switch not pressed, the board solved",
         "hint25",
         {{"Kiban_isCleared", 1}},
         "hint27"},
        // A step that is always needed is never passed, whatever is done after it.
        {"the last key left lying, the hatch open", "hint51", {{"Hacchi_isCleared", 1}}, "hint51"},
    };
    for (const Case& c : cases) {
        auto p = doneUpTo(c.upTo);
        for (auto& [k, v] : c.set)
            p[k] = v;
        std::vector<std::string> read;
        const clsHintData* h = HintManager::Current(
            HintManager::Table(),
            [&](const std::string& key) {
                auto it = p.find(key);
                if (it != p.end()) return it->second;
                // Untouched keys at their new-game values: items lie in the room.
                return key.rfind("isv", 0) == 0 ? 1 : 0;
            },
            [&](const std::string& key, int32_t) { read.push_back(key); });
        ASSERT_NE(h, nullptr) << c.name;
        EXPECT_EQ(h->id, c.hint) << c.name;
        EXPECT_FALSE(read.empty()) << c.name;
    }
}

}  // namespace
