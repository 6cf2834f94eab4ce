/*
 * Takes a group's screws out one tap at a time and remembers each removal in `Settings`. A `Screw`
 * passes its own object to its parent, where `ScrewManager` checks the selected tool, looks up the
 * screw's index, stores 0 for it and hides it. `Start` must build the key prefix before a key is
 * read or written. Stored values decide which screws are shown again, while completion is judged
 * from the objects still active.
 */
#include "game/room/screws.h"

#include "engine/platform/log.h"
#include "engine/reflect/registry.h"
#include "engine/scene/world.h"
#include "game/core/settings.h"
#include "game/core/sound_manager.h"
#include "game/items/item_manager.h"

namespace game {

void Screw::OnTapRelease() {
    world().SendMessage(gameObject().parent(), "OnScrewTapped", eng::ObjRef(&gameObject()));
}

void ScrewManager::Start() {
    // Screw 2 of a group named "Box" is stored under "isvBox2". Renaming the group or reordering
    // `screws` therefore attaches saved values to other screws.
    key = "isv" + _name;
    SetActiveScrews();
}

void ScrewManager::SetActiveScrews() {
    for (size_t i = 0; i < screws.size(); ++i) {
        bool inPlace = Settings::Get(key + std::to_string(i)) != 0;
        // An unset entry is skipped but still uses up its number, so the keys of the screws after
        // it do not shift.
        if (auto* s = screws[i].get()) s->SetActive(inPlace);
    }
}

void ScrewManager::OnScrewTapped(eng::GameObject* screw) {
    if (Settings::Get(_name + "_isAllDetached") == 1) {
        if (auto* open = OpenButton.get())
            world().SendMessage(open, "OnTapRelease");
        else
            eng::LogError("ScrewManager " + _name + " on " + gameObject().Path() +
                          ": OpenButton is not set, so nothing opens");
    }
    eng::GameObject* tool = driver.get();
    if (!tool) {
        eng::LogError("ScrewManager " + _name + " on " + gameObject().Path() +
                      ": driver is not set");
        return;
    }
    // The tool is matched by its object's name. With another item or none selected, the tap only
    // brings the refusal and nothing is stored.
    if (!ItemManager::IsSelect(tool->name())) {
        ItemManager::SayItDoesNotFit();
        return;
    }
    // A screw the group does not list is a content error; removing another screw in its
    // place would lose that screw for the rest of the game.
    int32_t i = GetScrewIndex(screw);
    if (i < 0) return;
    if (soundDetach)
        SoundManager::PlaySound(soundDetach);
    else
        SoundManager::PlaySound("Screw");
    Settings::Set(key + std::to_string(i), 0);
    // The screw must be hidden before the checks below, or the last one would still count as in
    // place and the group would never be marked as all detached.
    if (screw) screw->SetActive(false);
    if (isDriverHide && IsAllScrewHidden()) ItemManager::HideItem(tool->name());
    if (IsAllScrewHidden()) Settings::Set(_name + "_isAllDetached", 1);
    // One save at the end covers both the screw's key and the group's flag.
    Settings::Save();
}

int32_t ScrewManager::GetScrewIndex(const eng::GameObject* screw) const {
    for (size_t i = 0; i < screws.size(); ++i)
        if (screw && screws[i].get() == screw) return static_cast<int32_t>(i);
    eng::LogError("Error!! Screw can't get!!!");
    // Also the answer for a null screw, so the caller must test for a negative index before making
    // a key from it.
    return -1;
}

// Unset entries are passed over and an empty list counts as all hidden. A screw under an inactive
// parent counts as hidden too, so the answer means something only while the group itself is
// active.
bool ScrewManager::IsAllScrewHidden() const {
    for (auto& s : screws)
        if (s && s->activeInHierarchy()) return false;
    return true;
}

}  // namespace game

using game::Screw;
using game::ScrewManager;

ENG_COMPONENT(Screw) {
    t.Doc("One screw (or nail) of a group: a tap reports it to the group, its parent object.");
    t.Handler("OnTapRelease", &Screw::OnTapRelease);
}
ENG_COMPONENT(ScrewManager) {
    t.Doc(
         "A group of screws that come out one by one while the tool `driver` is selected; when "
         "none is left the group counts as all detached.")
        .Keys("reads and writes `isv<_name><i>` (screw i in place) and `<_name>_isAllDetached`.");
    t.Field("_name", &ScrewManager::_name, "the group's name its keys are made from")
        .Field("driver", &ScrewManager::driver,
               "the tool (an `ItemData` object) that takes the screws out")
        .Field("screws", &ScrewManager::screws, "the screws, in key order")
        .Field("isDriverHide", &ScrewManager::isDriverHide,
               "whether the tool leaves the inventory with the last screw")
        .Field("OpenButton", &ScrewManager::OpenButton, "shown once every screw is out")
        .Field("soundDetach", &ScrewManager::soundDetach, "the sound of a screw coming out")
        .Field("OpenAfterAllDetached", &ScrewManager::OpenAfterAllDetached,
               "kept for older scenes; nothing reads it")
        .Handler("OnScrewTapped", &ScrewManager::OnScrewTapped,
                 "a screw was tapped (the screws send it)")
        .Handler("SetActiveScrews", &ScrewManager::SetActiveScrews,
                 "shows the screws still in place");
}
