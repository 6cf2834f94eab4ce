/*
 * Decides which view of a room is on screen: FrameManager opens the first one, and the hot-spots
 * then close the current view and open another. Start puts a SaveCurrentFrame on the views, so
 * later activations store the name that the next Start looks up. FrameMover and FrameMoverReq
 * switch through MoveToView, while Door and FrameMoverAuto set the views active themselves. The
 * movers driven by a tap look for a target view before they close the current one.
 */
#include "game/views/frame_manager.h"

#include "engine/platform/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/reflect/registry.h"
#include "engine/scene/world.h"
#include "game/core/play_clock.h"
#include "game/core/sound_manager.h"

namespace game {

namespace {
const char* kCurrentFrame = "CurrentFrame";

// The parent at creation when the scene leaves `parent` empty.
void DefaultParent(eng::Component& self, eng::ObjRef& parent) {
    if (!parent.get()) parent = self.gameObject().parent();
}

// With a null `o` it only logs which component, at which path, lacks its view. FrameMover passes
// null on purpose to get that message.
void Activate(eng::GameObject* o, const char* what, const eng::Component& self) {
    if (o)
        o->SetActive(true);
    else
        eng::LogError(std::string(self.Type().name) + " on " + self.gameObject().Path() + ": no " +
                      what + " to open");
}
}  // namespace

void FrameManager::Start() {
    eng::PrefStore& prefs = world().prefs();
    std::string start = prefs.FindString(kCurrentFrame).value_or("N");
    eng::LogInfo("START VIEW : " + start);
    _frames.clear();
    for (auto& g : gameObject().children())
        _frames.push_back(g.get());
    // Closes whatever the scene left active, so that anyOpen below sees only what this start has
    // opened.
    for (auto& g : _frames)
        if (g.get())
            for (auto& v : g->children())
                v->SetActive(false);
    // An old save may name a view the room no longer has; the player must not face an empty
    // screen, so the default view opens instead.
    bool known = false;
    for (auto& g : _frames)
        if (g.get() && g->FindChild(start)) known = true;
    if (!known && start != "N") {
        eng::LogWarning("START VIEW : no view named \"" + start + "\"; opening \"N\"");
        start = "N";
    }
    for (auto& g : _frames) {
        eng::GameObject* group = g.get();
        if (!group) continue;
        auto views = group->children();
        for (auto& v : views) {
            // Added before the activation below, so opening the start view stores its name too.
            // Views in the group "ed" get no recorder: the stored name stays that of the last view
            // outside it, and the next start opens that one.
            if (group->name() != "ed") v->AddComponent<SaveCurrentFrame>();
            // There is no break after a match: if two groups held a view of this name, both would
            // open, so view names need to be unique across groups.
            if (v->name() == start) v->SetActive(true);
        }
    }
    // A stored view may open nothing (a redirect none of whose views fits, or redirects that
    // lead round to each other): the player would face an empty screen at every start.
    auto anyOpen = [this] {
        for (auto& g : _frames)
            if (g.get())
                for (auto& v : g->children())
                    if (v->activeSelf()) return true;
        return false;
    };
    // Tested after the activation, so a view that closed itself again counts as closed. If the
    // stored view is "K" and its redirect finds no match, nothing is active and "N" opens. A start
    // at "N" gets no second try, as that would only activate the same view again.
    if (!anyOpen() && start != "N") {
        eng::LogWarning("START VIEW : \"" + start + "\" opens no view; opening \"N\"");
        for (auto& g : _frames)
            if (g.get())
                if (auto* n = g->FindChild("N")) {
                    n->SetActive(true);
                    break;
                }
    }
}

void SaveCurrentFrame::OnEnable() {
    // Stores the bare name without its group, which is why Start searches all the groups for it.
    world().prefs().SetString(kCurrentFrame, gameObject().name());
    PlayClock::Record();
}

// Closes `from` before opening `to`, so if both are the same view it ends up open. A null `from`
// closes nothing, but a null `to` would leave the screen empty, so callers check it first.
void MoveToView(const eng::CompRef<eng::AudioSource>& sound, eng::GameObject* from,
                eng::GameObject* to) {
    SoundManager::PlaySound(sound);
    if (from) from->SetActive(false);
    if (to) to->SetActive(true);
}

void FrameMover::Awake() {
    DefaultParent(*this, parent);
}

void FrameMover::OnTapRelease() {
    if (!nextFrame.get()) return Activate(nullptr, "nextFrame", *this);
    MoveToView(soundMove, parent.get(), nextFrame.get());
}

void Detach::OnTapRelease() {
    FrameMover::OnTapRelease();
    // Written after the move, so code that reads `variable` while the next view opens still gets
    // the old value; FrameMoverReq writes before its move. The write does not depend on whether a
    // view was opened.
    Settings::Set(variable, 1);
    Settings::Save();
}

void FrameMoverReq::Awake() {
    DefaultParent(*this, parent);
}

void FrameMoverReq::OnTapRelease() {
    if (clsRequirement::IsSatisfy(requirement)) {
        // Checked before the write below, so the value is never recorded without a move.
        if (!nextFrame.get()) return;
        if (ChangeValueWithFrameMove) {
            // Written before the move so that conditions tested as the next view opens, such as
            // those of a FrameMoverAuto, already see the new value.
            Settings::Set(variable, _value);
            Settings::Save();
        }
        MoveToView(soundMove, parent.get(), nextFrame.get());
        return;
    }
    SoundManager::PlaySound(soundMove_NC);
    // The sound for this case has just played, hence the empty one here. Without `nextFrame_NC`
    // that sound is the whole answer to the tap.
    if (nextFrame_NC.get()) MoveToView({}, parent.get(), nextFrame_NC.get());
}

void Door::Awake() {
    // Built once at creation: a `_name` of "Clock" gives "Clock_isCleared". Changing `_name` later
    // does not change the key that taps read.
    _key = _name + "_isCleared";
}

void Door::OnTapRelease() {
    const bool cleared = Settings::Get(_key) != 0;
    eng::GameObject* target = cleared ? targetObject_Cleared.get() : targetObject_NotCleared.get();
    // Closing the view without a view to open would leave the player facing an empty screen.
    if (!target) {
        eng::LogError("Door on " + gameObject().Path() + ": " +
                      (cleared ? "targetObject_Cleared" : "targetObject_NotCleared") +
                      " is not set; the player stays in the view");
        return;
    }
    if (cleared) SoundManager::PlaySound(soundMove);
    if (auto* p = gameObject().parent()) p->SetActive(false);
    target->SetActive(true);
}

void FrameMoverAuto::OnEnable() {
    // The order of `frames` is the priority: if the first two entries both hold, only the first
    // opens. An entry with an empty requirement list always holds, so it serves as a default in
    // last place and hides any entry after it.
    for (auto& f : frames) {
        if (!clsRequirement::IsSatisfy(f.requirement)) continue;
        if (auto* v = f.frame.get()) v->SetActive(true);
        break;
    }
    // Closes the holder's parent whether or not an entry matched.
    if (auto* p = gameObject().parent()) p->SetActive(false);
}

void ManagerComm::Awake() {
    // Overrides any `idx` set in the scene. It runs at creation only, so a page picked later is
    // still shown when the object is enabled again.
    ChangeFrame(0);
}

void ManagerComm::ChangeFrame(int32_t _idx) {
    // Hiding the pages and storing `idx` come before the range check, so a bad number leaves no
    // page shown and stays in `idx`. With three pages, 0 to 2 are valid and 3 logs the error.
    for (auto& f : frames)
        if (auto* o = f.get()) o->SetActive(false);
    idx = _idx;
    if (_idx < 0 || static_cast<size_t>(_idx) >= frames.size()) {
        eng::LogError("ManagerComm.ChangeFrame: no entry " + std::to_string(_idx) + " on " +
                      gameObject().Path());
        return;
    }
    if (auto* o = frames[static_cast<size_t>(_idx)].get()) o->SetActive(true);
}

}  // namespace game

using namespace game;

ENG_RECORD(clsFrames) {
    r.Field("frame", &clsFrames::frame, "the view to open")
        .Field("requirement", &clsFrames::requirement,
               "when it holds (all of the list; an empty list holds)");
}

ENG_COMPONENT(FrameManager) {
    t.Doc(
        "The view manager: its direct children are view groups, theirs the views. When the room "
        "starts it opens the view stored under \"CurrentFrame\", or the start view \"N\" when that "
        "opens nothing.");
}
ENG_COMPONENT(SaveCurrentFrame) {
    t.Doc(
        "Put on a view: stores the view's name under \"CurrentFrame\" each time it becomes active, "
        "so the game reopens it.");
}
ENG_COMPONENT(FrameMover) {
    t.Doc(
        "A hot-spot that moves to another view on a tap: plays `soundMove`, closes `parent` and "
        "opens `nextFrame`.");
    t.Field("nextFrame", &FrameMover::nextFrame, "the view to open")
        .Field("soundMove", &FrameMover::soundMove, "the sound played on the move")
        .Field("parent", &FrameMover::parent,
               "the view closed on the move (default: the holder's parent)")
        .Handler("OnTapRelease", &FrameMover::OnTapRelease);
}
ENG_COMPONENT(Detach) {
    t.Doc(
         "A view mover that also records 1 under `variable` and saves, for a part taken off on the "
         "way.")
        .Keys("writes `variable` (1).");
    // FrameMover::OnTapRelease is not virtual, so the base's handler alone would run the plain
    // move; registering the name again points it at Detach's version.
    t.Base<FrameMover>()
        .Field("variable", &Detach::variable, "the progress key set to 1 on the tap")
        .Handler("OnTapRelease", &Detach::OnTapRelease);
}
ENG_COMPONENT(FrameMoverReq) {
    t.Doc(
         "A view mover with a condition: while `requirement` holds it moves to `nextFrame`, "
         "otherwise it plays `soundMove_NC` and moves to `nextFrame_NC` when that is set.")
        .Keys(
            "reads the keys of `requirement`; writes `variable` when `ChangeValueWithFrameMove`.");
    t.Field("requirement", &FrameMoverReq::requirement, "the condition of the move")
        .Field("nextFrame", &FrameMoverReq::nextFrame,
               "the view opened while the requirement holds")
        .Field("soundMove", &FrameMoverReq::soundMove, "the sound of that move")
        .Field("nextFrame_NC", &FrameMoverReq::nextFrame_NC,
               "the view opened while it does not hold (none: stay)")
        .Field("soundMove_NC", &FrameMoverReq::soundMove_NC,
               "the sound played while it does not hold")
        .Field("parent", &FrameMoverReq::parent,
               "the view closed on the move (default: the holder's parent)")
        .Field("ChangeValueWithFrameMove", &FrameMoverReq::ChangeValueWithFrameMove,
               "whether the move also records `_value` under `variable`")
        .Field("variable", &FrameMoverReq::variable, "the progress key written on the move")
        .Field("_value", &FrameMoverReq::_value, "the value written")
        .Handler("OnTapRelease", &FrameMoverReq::OnTapRelease);
}
ENG_COMPONENT(Door) {
    t.Doc(
         "A way that depends on a solved puzzle: opens `targetObject_Cleared` (with `soundMove`) "
         "once `<_name>_isCleared` is set, `targetObject_NotCleared` before, closing its parent "
         "view.")
        .Keys("reads `<_name>_isCleared`.");
    t.Field("_name", &Door::_name, "the puzzle it waits for; its key is `<_name>_isCleared`")
        .Field("targetObject_Cleared", &Door::targetObject_Cleared, "the view opened once solved")
        .Field("targetObject_NotCleared", &Door::targetObject_NotCleared, "the view opened before")
        .Field("soundMove", &Door::soundMove, "the sound of the move once solved")
        .Field("soundCantMove", &Door::soundCantMove, "the sound while not solved")
        .Handler("OnTapRelease", &Door::OnTapRelease);
}
ENG_COMPONENT(FrameMoverAuto) {
    t.Doc(
         "An automatic redirect put on a view: when the view opens it opens the first entry of "
         "`frames` whose requirement holds and closes itself. An entry leading back to its own "
         "view, or a cycle of them, shows nothing.")
        .Keys("reads the keys of each entry's `requirement`.");
    t.Field("frames", &FrameMoverAuto::frames, "the candidates, in order");
}
ENG_COMPONENT(ManagerComm) {
    t.Doc(
        "A page switcher: shows one of `frames` and hides the others; the message `ChangeFrame` "
        "picks the page.");
    t.Field("frames", &ManagerComm::frames, "the pages")
        .Field("idx", &ManagerComm::idx,
               "the page shown (set by `ChangeFrame`; page 0 at creation)")
        .Handler("ChangeFrame", &ManagerComm::ChangeFrame, "shows that page");
}
