/*
 * Keeps one message line showing at a time through file-level references shared by the strips: the
 * one that spoke last and the one that refused an item, with its frame. A strip speaks through
 * `Play("Say")` or on being enabled with "Say" as its animator's first state. Both ways end in
 * `Said`, which sends the previous strip to "Rest" and records the new one. `SayRefusal` marks its
 * strip and the frame first, so other strips asked later in that frame give way.
 */
#include "game/room/message_strip.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/reflect/registry.h"
#include "engine/scene/world.h"
#include "game/items/item_manager.h"

namespace game {

namespace {

eng::ObjRef shown;
eng::ObjRef refusal;
uint64_t refusedFrame = 0;
// Needed beside the frame number: after a reset `refusedFrame` is 0, which alone would match a
// frame count of 0.
bool refused = false;

bool HasState(const eng::Animator& a, const char* name) {
    return std::any_of(a.states.begin(), a.states.end(),
                       [&](const eng::AnimatorState& s) { return s.name == name; });
}

void Hush(eng::GameObject* o) {
    if (!o) return;
    auto* anim = o->GetComponent<eng::Animator>();
    if (anim && HasState(*anim, MessageStrip::kRest)) anim->Play(MessageStrip::kRest);
}

bool RefusedThisFrame() {
    return refused && refusedFrame == eng::World::Require().FrameCount();
}

}  // namespace

ENG_STATIC_RESET(MessageStrip) {
    MessageStrip::ResetStatics();
}

void MessageStrip::ResetStatics() {
    shown = eng::ObjRef();
    refusal = eng::ObjRef();
    refused = false;
    refusedFrame = 0;
}

eng::GameObject* MessageStrip::Shown() {
    return shown.get();
}

void MessageStrip::Said() {
    eng::GameObject* before = shown.get();
    // A strip that speaks again is not hushed, or it would send its own line to "Rest".
    if (before && before != &gameObject()) Hush(before);
    shown = &gameObject();
}

void MessageStrip::OnEnable() {
    auto* anim = gameObject().GetComponent<eng::Animator>();
    // Such a strip enters "Say" at its first frame, only once: a later activation shows nothing.
    if (!anim || !anim->CurrentState().empty() || anim->states.empty() ||
        anim->states.front().name != kSay)
        return;
    // Going on to `Said` here would send the refusal to "Rest" in the very frame it has to show.
    if (RefusedThisFrame() && refusal.get() != &gameObject()) return;
    Said();
}

void MessageStrip::Play(const std::string& state) {
    if (state != kSay || !gameObject().activeInHierarchy()) return;
    // The refusing strip skips the checks below; otherwise the item still selected could turn its
    // own refusal away.
    bool isRefusal = refusal.get() == &gameObject() && RefusedThisFrame();
    if (!isRefusal) {
        if (RefusedThisFrame()) {
            Hush(&gameObject());
            return;
        }
        const SlotData* selected = ItemManager::GetSelectSlotItem();
        bool welcome = selected && std::find(welcomes.begin(), welcomes.end(),
                                             selected->itemName) != welcomes.end();
        // With `welcomes` holding only "Rope", a selected "Rope" hears this strip's line and
        // another selected item gets the refusal. While `doesNotFit` is unset there is no refusal
        // to give, so the strip speaks for itself.
        if (refuseSelected && selected && !welcome && ItemManager::doesNotFit.get()) {
            Hush(&gameObject());
            ItemManager::SayItDoesNotFit();
            return;
        }
    }
    Said();
}

void MessageStrip::SayRefusal(eng::GameObject& strip) {
    // The marks are set before the strip is activated and told to play, because `OnEnable` and
    // `Play` read them to recognise the refusal.
    refusal = &strip;
    refused = true;
    refusedFrame = eng::World::Require().FrameCount();
    strip.SetActive(true);
    eng::World::Require().SendMessage(&strip, "Play", std::string(kSay));
}

}  // namespace game

using game::MessageStrip;

ENG_COMPONENT(MessageStrip) {
    t.Doc(
        "A line of the room's messages (an Animator with the states \"Say\" and \"Rest\"): the "
        "line that starts saying something sends the one shown to \"Rest\", so one line shows "
        "at a time; the refusal of the selected item is the line of its frame.");
    t.Field("refuseSelected", &MessageStrip::refuseSelected,
            "while an item is selected, says the refusal of the item instead")
        .Field("welcomes", &MessageStrip::welcomes,
               "items that, selected, hear the strip's own line instead of the refusal")
        .Handler("Play", &MessageStrip::Play,
                 "a state to enter; \"Say\" takes the place of the "
                 "line shown");
}
