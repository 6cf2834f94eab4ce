#include "game/views/frame_manager.h"

#include "engine/platform/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/reflect/registry.h"
#include "engine/scene/world.h"
#include "game/core/play_clock.h"
#include "game/core/sound_manager.h"
#include "game/views/view_input.h"

namespace game {

namespace {
const char* kCurrentFrame = "CurrentFrame";

// The parent at creation when the scene leaves `parent` empty.
void DefaultParent(eng::Component& self, eng::ObjRef& parent) {
    if (!parent.get()) parent = self.gameObject().parent();
}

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
            if (group->name() != "ed") v->AddComponent<SaveCurrentFrame>();
            v->AddComponent<HoldTapsOnOpen>();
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
    if (!anyOpen() && start != "N") {
        eng::LogWarning("START VIEW : \"" + start + "\" opens no view; opening \"N\"");
        for (auto& g : _frames)
            if (g.get())
                if (auto* n = g->FindChild("N")) {
                    n->SetActive(true);
                    break;
                }
    }
    // The view the room opens in is no change of view the player saw coming: the title or the
    // loading cover was in front of it, so its first tap counts.
    world().TakeTapHold();
}

void SaveCurrentFrame::OnEnable() {
    world().prefs().SetString(kCurrentFrame, gameObject().name());
    PlayClock::Record();
}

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
    Settings::Set(variable, 1);
    Settings::Save();
}

void FrameMoverReq::Awake() {
    DefaultParent(*this, parent);
}

void FrameMoverReq::OnTapRelease() {
    if (clsRequirement::IsSatisfy(requirement)) {
        if (!nextFrame.get()) return;
        if (ChangeValueWithFrameMove) {
            Settings::Set(variable, _value);
            Settings::Save();
        }
        MoveToView(soundMove, parent.get(), nextFrame.get());
        return;
    }
    SoundManager::PlaySound(soundMove_NC);
    if (nextFrame_NC.get()) MoveToView({}, parent.get(), nextFrame_NC.get());
}

void Door::Awake() {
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
    for (auto& f : frames) {
        if (!clsRequirement::IsSatisfy(f.requirement)) continue;
        if (auto* v = f.frame.get()) v->SetActive(true);
        break;
    }
    if (auto* p = gameObject().parent()) p->SetActive(false);
}

void ManagerComm::Awake() {
    ChangeFrame(0);
}

void ManagerComm::ChangeFrame(int32_t _idx) {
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
    r.Field("frame", &clsFrames::frame).Field("requirement", &clsFrames::requirement);
}

ENG_COMPONENT(FrameManager) {}
ENG_COMPONENT(SaveCurrentFrame) {}
ENG_COMPONENT(FrameMover) {
    t.Field("nextFrame", &FrameMover::nextFrame)
        .Field("soundMove", &FrameMover::soundMove)
        .Field("parent", &FrameMover::parent)
        .Handler("OnTapRelease", &FrameMover::OnTapRelease);
}
ENG_COMPONENT(Detach) {
    t.Base<FrameMover>()
        .Field("variable", &Detach::variable)
        .Handler("OnTapRelease", &Detach::OnTapRelease);
}
ENG_COMPONENT(FrameMoverReq) {
    t.Field("requirement", &FrameMoverReq::requirement)
        .Field("nextFrame", &FrameMoverReq::nextFrame)
        .Field("soundMove", &FrameMoverReq::soundMove)
        .Field("nextFrame_NC", &FrameMoverReq::nextFrame_NC)
        .Field("soundMove_NC", &FrameMoverReq::soundMove_NC)
        .Field("parent", &FrameMoverReq::parent)
        .Field("ChangeValueWithFrameMove", &FrameMoverReq::ChangeValueWithFrameMove)
        .Field("variable", &FrameMoverReq::variable)
        .Field("_value", &FrameMoverReq::_value)
        .Handler("OnTapRelease", &FrameMoverReq::OnTapRelease);
}
ENG_COMPONENT(Door) {
    t.Field("_name", &Door::_name)
        .Field("targetObject_Cleared", &Door::targetObject_Cleared)
        .Field("targetObject_NotCleared", &Door::targetObject_NotCleared)
        .Field("soundMove", &Door::soundMove)
        .Field("soundCantMove", &Door::soundCantMove)
        .Handler("OnTapRelease", &Door::OnTapRelease);
}
ENG_COMPONENT(FrameMoverAuto) {
    t.Field("frames", &FrameMoverAuto::frames);
}
ENG_COMPONENT(ManagerComm) {
    t.Field("frames", &ManagerComm::frames)
        .Field("idx", &ManagerComm::idx)
        .Handler("ChangeFrame", &ManagerComm::ChangeFrame);
}
