#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/game_object.h"

namespace game {

// A line of the room's messages, on an object whose Animator has the states "Say" (the line
// shows) and "Rest" (hidden). One line shows at a time: a strip that starts saying something
// sends the one shown to "Rest", so two lines are never drawn over each other. In the frame in
// which the selected item is refused, the refusal is the line that shows; with
// `refuseSelected`, a strip asked to speak while an item is selected says the refusal instead,
// so an item tried on something says each time that it does not fit there; an item named in
// `welcomes` hears the strip's own line instead, for a thing the item is meant for in another way.
class MessageStrip : public eng::Component {
  public:
    static constexpr const char* kSay = "Say";
    static constexpr const char* kRest = "Rest";
    bool refuseSelected = false;
    std::vector<std::string> welcomes;

    // A strip whose first state is "Say" speaks when it first becomes active.
    void OnEnable() override;
    void Play(const std::string& state);

    // The refusal of the selected item: `strip` speaks, and no other line of this frame does.
    static void SayRefusal(eng::GameObject& strip);
    // The strip now showing, if any.
    static eng::GameObject* Shown();
    static void ResetStatics();

  private:
    void Said();
};

}  // namespace game
