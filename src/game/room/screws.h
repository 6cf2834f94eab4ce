#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/scene/game_object.h"

namespace game {

// One screw (or nail) of a group: a tap reports it to the group, its parent object.
class Screw : public eng::Component {
  public:
    void OnTapRelease();
};

// A group of screws that come out one by one while the tool `driver` is selected. Each
// removal is stored under "isv" + `_name` + the screw's number, and the group's
// `_name` + "_isAllDetached" becomes 1 at the removal that leaves no screw showing.
class ScrewManager : public eng::Component {
  public:
    std::string _name;
    eng::ObjRef driver;
    std::vector<eng::ObjRef> screws;
    std::string key;
    bool isDriverHide = false;
    eng::ObjRef OpenButton;
    eng::CompRef<eng::AudioSource> soundDetach;
    // Read by no behaviour; scenes may still set it.
    bool OpenAfterAllDetached = false;

    void Start() override;
    virtual void OnScrewTapped(eng::GameObject* screw);
    virtual bool IsAllScrewHidden() const;
    // The screw's index in `screws`; -1 (logged) when it is not one of them.
    virtual int32_t GetScrewIndex(const eng::GameObject* screw) const;
    virtual void SetActiveScrews();
};

}  // namespace game
