/*
 * Plays, stops and mutes the scene's sounds through static references that Awake points at the
 * sound object and its BGM child. Calls by name look up a child and log what they cannot find,
 * while the music calls go straight to the stored child and stay quiet when it is missing. The
 * on/off state is the static flag AudioSource::muted: Awake restores it from the preference,
 * SetSoundOn changes and stores it, and the button's icons read it back.
 */
#include "game/core/sound_manager.h"

#include "engine/platform/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/reflect/registry.h"
#include "engine/scene/world.h"

namespace game {

// Both references are static and can outlast the objects they name. Once emptied, name lookups
// take their "no sound object" path until the next Awake.
ENG_STATIC_RESET(SoundManager) {
    SoundManager::obj = eng::ObjRef();
    SoundManager::bgm = eng::ObjRef();
}

namespace {
// Gives nullptr after logging, both for a missing child and for a child without an AudioSource, so
// callers only need to test the pointer.
eng::AudioSource* Named(const std::string& name) {
    eng::GameObject* o = SoundManager::obj.get();
    if (!o) {
        eng::LogError("SoundManager: no sound object for \"" + name + "\"");
        return nullptr;
    }
    eng::GameObject* child = o->FindChild(name);
    eng::AudioSource* src = child ? child->GetComponent<eng::AudioSource>() : nullptr;
    if (!src) eng::LogError("SoundManager: no sound named \"" + name + "\"");
    return src;
}
}  // namespace

void SoundManager::Awake() {
    obj = &gameObject();
    bgm = gameObject().FindChild("BGM");
    // A preference that was never stored reads as 0, so sound starts on; without preferences the
    // flag keeps its value.
    if (world().hasPrefs()) eng::AudioSource::muted = world().prefs().GetInt(kSoundOff, 0) == 1;
}

bool SoundManager::SoundOn() {
    return !eng::AudioSource::muted;
}

void SoundManager::SetSoundOn(bool on) {
    eng::AudioSource::muted = !on;
    eng::World& w = eng::World::Require();
    // Stored inverted, because the key means "off": on writes 0 and off writes 1, the value Awake
    // tests for.
    if (w.hasPrefs()) w.prefs().SetInt(kSoundOff, on ? 0 : 1);
    eng::LogInfo(on ? "SoundManager: sound on" : "SoundManager: sound off");
    eng::GameObject* b = bgm.get();
    auto* music = b ? b->GetComponent<eng::AudioSource>() : nullptr;
    // Sent after the flag has changed so that playing music takes up the new volume; stopped music
    // stays stopped.
    if (music && music->isPlaying()) music->Play();
}

void SoundSwitch::OnEnable() {
    ShowIcons();
}

void SoundSwitch::OnTapRelease() {
    // The switch comes before the click sound, so a tap that turns sound on is heard and one that
    // turns it off is silent. The icons come last because they read the new state.
    SoundManager::SetSoundOn(!SoundManager::SoundOn());
    SoundManager::PlaySound("Button");
    ShowIcons();
}

void SoundSwitch::ShowIcons() {
    bool on = SoundManager::SoundOn();
    if (auto* o = iconOn.get()) o->SetActive(on);
    if (auto* o = iconOff.get()) o->SetActive(!on);
}

void SoundManager::PlaySound(const std::string& mySound) {
    if (auto* s = Named(mySound)) s->Play();
}

void SoundManager::PlaySound(const eng::CompRef<eng::AudioSource>& s) {
    if (auto* src = s.get()) src->Play();
}

void SoundManager::StopSound(const std::string& mySound) {
    if (auto* s = Named(mySound)) s->Stop();
}

void SoundManager::PlayBGM() {
    eng::GameObject* b = bgm.get();
    auto* src = b ? b->GetComponent<eng::AudioSource>() : nullptr;
    if (src && !src->isPlaying()) src->Play();
}

void SoundManager::StopBGM() {
    eng::GameObject* b = bgm.get();
    if (auto* src = b ? b->GetComponent<eng::AudioSource>() : nullptr) src->Stop();
}

void StopBGM::OnTapRelease() {
    // This bgm is the button's own field, not SoundManager::bgm, so it stops whichever source the
    // scene assigned.
    if (auto* s = bgm.get()) s->Stop();
}

}  // namespace game

using game::SoundManager;
using game::StopBGM;

ENG_COMPONENT(SoundManager) {
    t.Doc(
        "The scene's sound object: its direct children carry one `AudioSource` each, played by "
        "name; `PlayBGM`/`StopBGM` start and stop the music.");
    t.Handler("PlayBGM", &SoundManager::PlayBGM, "starts the background music unless it plays")
        .Handler("StopBGM", &SoundManager::StopBGM, "stops the background music");
}
ENG_COMPONENT(StopBGM) {
    t.Doc("On a tappable object: stops the background music on tap release.");
    t.Field("bgm", &StopBGM::bgm, "the music stopped")
        .Handler("OnTapRelease", &StopBGM::OnTapRelease);
}
using game::SoundSwitch;
ENG_COMPONENT(SoundSwitch) {
    t.Doc(
        "The sound on/off button: a tap switches every sound on or off; `iconOn` or `iconOff` "
        "shows which it is.");
    t.Field("iconOn", &SoundSwitch::iconOn, "shown while sound is on")
        .Field("iconOff", &SoundSwitch::iconOff, "shown while it is off")
        .Handler("OnTapRelease", &SoundSwitch::OnTapRelease);
}
