#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/world.h"

namespace app {

// What a content check sees: one scene built without running any of its components, the
// scene's JSON with its templates expanded, and a place to report problems.
struct LintScene {
    std::string name;
    std::filesystem::path contentDir;
    std::vector<eng::GameObject*> roots;
    std::vector<eng::LoadContext::Reference> references;
    // The file as shown in messages ("scenes/main.json"), its text, and the JSON pointer each
    // object was built from, so that a problem names the line an object stands on.
    std::string file;
    std::string text;
    std::map<const eng::GameObject*, std::string> pointers;
    // The progress keys a new game starts with: the whole catalogue, the room's extension in.
    const std::map<std::string, int32_t>* catalogue = nullptr;

    // "scenes/main.json:120: /FrameManager/Main/N/Door": the file and line, then the path.
    std::string Where(const eng::GameObject& o) const;
};

class LintReport {
  public:
    void Problem(const std::string& scene, const std::string& what) {
        problems.push_back(scene + ": " + what);
    }
    // A problem of one object, named by its file, line and path.
    void Problem(const LintScene& scene, const eng::GameObject& o, const std::string& what) {
        problems.push_back(scene.Where(o) + ": " + what);
    }
    std::vector<std::string> problems;
};

// Calls fn on the object and on every object below it, parents first, active or not.
void Walk(eng::GameObject& o, const std::function<void(eng::GameObject&)>& fn);

// A check that a subsystem adds (for example, that every hint has its pages).
using LintCheck = std::function<void(const LintScene&, LintReport&)>;
bool RegisterLintCheck(LintCheck check);

// Checks the scenes (default: title, main, ed) under the content folder; prints each problem
// and gives 0 when there is none, 1 when there are problems, 2 when a scene does not load.
int RunLint(const std::filesystem::path& contentDir, std::vector<std::string> scenes);

// A scene built as the checks see it; `keep` holds the scratch world its objects live in.
// Throws SceneError when the scene does not load.
struct LintSceneBuild {
    LintScene scene;
    std::shared_ptr<void> keep;
};
LintSceneBuild BuildLintScene(const std::filesystem::path& contentDir, const std::string& name);

// The origin of the moves that objects outside every view make (a timer, the common controls).
inline constexpr const char* kAnywhere = "(anywhere)";

// The moves of one scene: from view to view, with the requirement text when there is one.
struct ViewEdge {
    std::string from, to, label;
};
struct ViewGraph {
    std::vector<std::string> views;
    std::vector<ViewEdge> edges;
};
ViewGraph BuildViewGraph(const LintScene& scene);

}  // namespace app
