#pragma once

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/reflect/registry.h"
#include "engine/scene/game_object.h"
#include "engine/time/sequence.h"
#include "engine/time/tween.h"

namespace eng {

class Platform;
class Mixer;
class PrefStore;
class AdsSdk;
class WebClient;

// Services the world reaches the outside through; a backend fills them in.
struct Services {
    Platform* platform = nullptr;
    Mixer* mixer = nullptr;
    PrefStore* prefs = nullptr;
    AdsSdk* ads = nullptr;     // optional; pumped at the end of every frame
    WebClient* web = nullptr;  // polled once per frame
    std::filesystem::path contentDir;
};

// The running game: the scene graph and its lifecycle, named messages, timed sequences,
// tweens, scene loading and the frame clock. One world is current at a time; components
// reach it through World::Current().
class World {
  public:
    static constexpr double kPhysicsStep = 0.02;

    explicit World(Services services);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current();
    static World& Require();

    Platform& platform() const { return *services_.platform; }
    bool hasPlatform() const { return services_.platform != nullptr; }
    bool hasPrefs() const { return services_.prefs != nullptr; }
    Mixer& mixer() const { return *services_.mixer; }
    PrefStore& prefs() const { return *services_.prefs; }
    AdsSdk* ads() const { return services_.ads; }
    bool hasWeb() const { return services_.web != nullptr; }
    WebClient& web() const { return *services_.web; }
    const std::filesystem::path& contentDir() const { return services_.contentDir; }

    // --- the frame ---
    // Runs one frame of dt seconds: physics steps due, starts, frame steps, tweens, sequences,
    // web requests, then the end of the frame (a pending scene load, the preference flush
    // hand-over).
    void Step(double dt);
    double Time() const { return time_; }
    // The player's clock: the frames run and, on a real clock, the time the loop slept between
    // them (a still page runs no frames for minutes). The frame driver keeps it; a world that
    // no driver runs answers Time().
    double PlayerTime() const { return playerTime_ ? *playerTime_ : time_; }
    void SetPlayerTime(double t) { playerTime_ = t; }
    double DeltaTime() const { return dt_; }
    uint64_t FrameCount() const { return frame_; }
    // Seconds of game time until the world must step again when no input comes: 0 when
    // something changes at the next frame (a tween, a sequence polling a predicate, a pending
    // start or scene load, a component that needs every frame), the earliest end of a timed
    // wait or of a component's idle time, +infinity when nothing is due. Hooks run at the frames
    // that happen and ask for none.
    double NextStepDue() const;
    // Work that runs at every physics step, after the components' own physics steps.
    void AddPhysicsHook(std::function<void(double)> hook) {
        physicsHooks_.push_back(std::move(hook));
    }
    // Work that runs at the end of every frame, before a pending scene load.
    void AddEndOfFrameHook(std::function<void()> hook) { endHooks_.push_back(std::move(hook)); }

    // --- objects ---
    // A new object; under parent, or a root of the current scene. Live at once when the
    // parent is active in the hierarchy.
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    void Destroy(GameObject& obj);
    // An object active in the hierarchy, by name (or by a path "A/B"), among the scene's
    // objects and the surviving ones.
    GameObject* Find(std::string_view nameOrPath) const;
    // Any object by path "/Root/Child", active or not.
    GameObject* FindPath(std::string_view path) const;
    const std::vector<std::shared_ptr<GameObject>>& roots() const { return roots_; }
    void SetParent(GameObject& obj, GameObject* parent);

    // --- named messages ---
    // Runs every handler of that name on the target's components, in component order.
    // Logs an error and gives false when there is no target or no handler.
    bool SendMessage(GameObject* target, std::string_view name, MsgArg arg = {});
    bool SendMessage(GameObject* target, MessageId id, const MsgArg& arg);
    // As SendMessage, but silent when nobody handles it; gives the number of handlers run.
    size_t Deliver(GameObject* target, MessageId id, const MsgArg& arg);
    std::function<void(GameObject&, MessageId)> messageObserver;

    // --- guard ---
    // Runs f; an exception ends only f and is logged at error level with `what`.
    template <class F>
    bool Guard(std::string_view what, F&& f) {
        try {
            f();
            return true;
        } catch (const std::exception& e) {
            ReportError(what, e.what());
        } catch (...) {
            ReportError(what, "unknown exception");
        }
        return false;
    }
    // As Guard for a component's hook; the hook is named only when it fails, since the name
    // holds the object's path and the frame calls hooks on every live component.
    template <class F>
    bool GuardHook(const Component& c, std::string_view hook, F&& f) {
        try {
            f();
            return true;
        } catch (const std::exception& e) {
            ReportError(Describe(c, hook), e.what());
        } catch (...) {
            ReportError(Describe(c, hook), "unknown exception");
        }
        return false;
    }
    static std::string Describe(const Component& c, std::string_view hook);

    // --- timed sequences and tweens ---
    void StartSequence(Component& owner, Sequence seq);
    void StopSequences(Component& owner);
    size_t RunningSequences(const Component& owner) const;
    void RotateTo(RotateTween tween);
    bool IsTweening(const GameObject& obj) const;

    // --- scenes ---
    // Takes effect at the end of the current frame.
    void LoadScene(std::string name);
    // Loads at once; throws SceneError (and changes nothing) when the file is bad.
    void LoadSceneNow(const std::string& name);
    const std::string& sceneName() const { return sceneName_; }
    bool loadPending() const { return !pendingScene_.empty(); }
    // Builds objects from a JSON file or value into the current scene (the file's roots become
    // roots); used by scene loading and by tests.
    std::vector<GameObject*> Instantiate(const std::filesystem::path& file, bool asScene = false);
    // Sees every reference a load resolves (content tools use it).
    std::function<void(const LoadContext::Reference&)> referenceObserver;
    // Sees every object a load builds with the JSON pointer of its entry (content tools use it
    // to name the line of the file an object stands on, with LineOfPointer).
    std::function<void(GameObject&, const std::string&)> objectObserver;

    // --- input ---
    void TapPress(GameObject& obj);
    // Delivered only when `obj` is still the pressed object and still tappable.
    void TapRelease(GameObject& obj);
    // Pointer in world coordinates: press picks the topmost enabled collider. No point: the
    // pointer is outside every view, where a press or a release lets go of the pressed object.
    void PointerDown(std::optional<Vec2> worldPoint);
    void PointerUp(std::optional<Vec2> worldPoint);
    GameObject* PickAt(Vec2 worldPoint) const;
    bool IsTappable(const GameObject& obj) const;
    void ReportBackKey() { backKeyPending_ = true; }
    bool BackKeyReleased() const { return backKeyThisFrame_; }

    // A press that ends this far sideways from where it began, and more sideways than up or
    // down, is a swipe: its release reaches no collider and is reported as one instead.
    static constexpr float kSwipeDistance = 1.2f;
    struct Swipe {
        // -1: the finger went left; 1: it went right.
        int direction = 0;
        // What the press picked, and whether it picked anything (the object may be gone since).
        ObjRef pressed;
        bool onCollider = false;
    };
    // The swipe ended by the input of this frame, reported for one frame as the back key is.
    std::optional<Swipe> SwipedThisFrame() const { return swipeThisFrame_; }
    // How long after a change of view no new press gets through: a phone's double tap (two
    // taps come about 0.1 to 0.25 s apart), so the second tap of a double tap on an arrow or an
    // object never acts on the view the first one opened.
    static constexpr double kTapHold = 0.3;
    // Asks the input rule to let no new press through for `seconds` from now: a view just
    // changed, and a tap the player made before seeing it must not act on it. The frame driver
    // takes the request and measures it on the player's clock.
    void HoldTaps(double seconds) { tapHold_ = std::max(tapHold_, seconds); }
    double TakeTapHold() { return std::exchange(tapHold_, 0.0); }

    // Objects active in the hierarchy, in hierarchy (drawing) order.
    void ForEachActive(const std::function<void(GameObject&)>& fn) const;
    // Something changed that the screen should show (the desktop loop draws only then).
    bool TakeDirty() { return std::exchange(dirty_, false); }
    void MarkDirty() { dirty_ = true; }

    // Class-wide game state registers a reset here; each new world runs them all, so tests
    // and restarts begin from a fresh process state.
    static void AddStaticReset(std::function<void()> reset);

  private:
    friend class GameObject;
    friend class Component;
    struct SeqState;

    void ActivateTree(GameObject& obj);
    void DeactivateTree(GameObject& obj);
    void DestroyTree(GameObject& obj);
    void TearDownComponents(GameObject& obj);
    void SweepDestroyed(GameObject& obj);
    void RunStarts();
    void RunSequences();
    void RunTweens();
    void ResumeSequence(SeqState& s);
    void ReportError(std::string_view what, std::string_view text) const;
    // The live components whose type has a frame step (or a physics step), kept as they join
    // and leave so that a frame costs in proportion to them, not to the objects in the scene.
    // Joining appends; leaving empties the slot; the next collection drops empty slots and,
    // after a join or a move in the tree, puts the list back into hierarchy order. The list
    // holds plain pointers: a listed component is held by its object, and one that leaves
    // during a frame stays allocated until the frame ends (graveyard, removed components).
    struct Stepping {
        bool TypeInfo::*steps;
        int kind;  // index of the component's slot in this list
        std::vector<Component*> list;
        size_t holes = 0;
        bool sorted = true;
        // The components a step walks; its storage is kept from frame to frame.
        std::vector<Component*> walk;
    };
    // Fills s.walk with the live components of objects active in the hierarchy that have that
    // step, in hierarchy order (an object's components, then its children's).
    void CollectLive(Stepping& s);
    // Runs the step on each component of s.walk that is still live when its turn comes.
    template <class F>
    void RunSteps(Stepping& s, std::string_view hook, F&& step);
    // Brings a component's place in the stepping lists in line with its state: listed while it
    // is live, not removed and its object is not destroyed.
    void SyncStepping(Component& c);
    void SortStepping(Stepping& s);
    void LiveComponentJoined(Component& c);
    void PerformLoad(const std::string& name);

    Services services_;
    World* previous_ = nullptr;
    std::vector<std::shared_ptr<GameObject>> roots_;
    // Destroyed objects and removed components, freed at the end of the frame.
    std::vector<std::shared_ptr<GameObject>> graveyard_;
    std::vector<std::shared_ptr<Component>> removedComponents_;
    std::vector<std::weak_ptr<Component>> startQueue_;
    Stepping updating_{&TypeInfo::updates, 0, {}, 0, true, {}};
    Stepping fixedUpdating_{&TypeInfo::fixedUpdates, 1, {}, 0, true, {}};
    std::vector<std::shared_ptr<SeqState>> sequences_;
    SeqState* runningSeq_ = nullptr;
    std::vector<RotateTween> tweens_;
    std::vector<std::function<void(double)>> physicsHooks_;
    std::vector<std::function<void()>> endHooks_;
    std::string sceneName_;
    std::string pendingScene_;
    ObjRef pressed_;
    double time_ = 0, dt_ = 0, physicsAcc_ = 0;
    std::optional<double> playerTime_;
    uint64_t frame_ = 0;
    bool backKeyPending_ = false, backKeyThisFrame_ = false;
    std::optional<Vec2> pressedAt_;
    bool pressedSomething_ = false;
    std::optional<Swipe> swipePending_, swipeThisFrame_;
    double tapHold_ = 0;
    bool dirty_ = true;
    bool building_ = false;
};

// Registers a reset of class-wide state, run by every new world:
//   ENG_STATIC_RESET(ItemManager) { ItemManager::slots.clear(); }
#define ENG_STATIC_RESET(Tag)                                              \
    static void ENG_CAT(StaticReset_, Tag)();                              \
    [[maybe_unused]] static const bool ENG_CAT(staticResetAdded_, Tag) =   \
        (::eng::World::AddStaticReset(&ENG_CAT(StaticReset_, Tag)), true); \
    static void ENG_CAT(StaticReset_, Tag)()

}  // namespace eng
