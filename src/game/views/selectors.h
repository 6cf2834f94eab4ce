#pragma once

#include <vector>

#include "engine/scene/game_object.h"
#include "game/core/settings.h"

namespace game {

struct FrameSelectorData {
    std::vector<clsRequirement> requirement;
    eng::ObjRef frame;
};

// At each activation opens the first listed version whose requirement holds (an empty list
// holds), then closes its own parent.
class FrameSelector : public eng::Component {
  public:
    std::vector<FrameSelectorData> reqs;
    void OnEnable() override;
};

// A five-level selector: the highest level whose requirement holds wins, `frame1` when none
// does; then it closes its own object.
class FrameSelectorOLD : public eng::Component {
  public:
    std::vector<clsRequirement> requirement5;
    std::vector<clsRequirement> requirement4;
    std::vector<clsRequirement> requirement3;
    std::vector<clsRequirement> requirement2;
    eng::ObjRef frame5;
    eng::ObjRef frame4;
    eng::ObjRef frame3;
    eng::ObjRef frame2;
    eng::ObjRef frame1;
    void OnEnable() override;
};

// Opens `frame2` once "issSword" is 1, `frame1` before; then closes its own object.
class S_frameSelector : public eng::Component {
  public:
    eng::ObjRef frame1;
    eng::ObjRef frame2;
    void OnEnable() override;
};

}  // namespace game
