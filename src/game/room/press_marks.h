#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/game_object.h"

namespace game {

// Marks that count the presses of a sequence panel, which mirrors each press to their object
// as "ButtonPress". Each press lights the next of `marks`; once all are lit the row is spent
// (`spent` shows) and the next press starts a new row with the first mark. Leaving the view
// clears them, as the panel forgets its presses.
class PressMarks : public eng::Component {
  public:
    std::vector<eng::ObjRef> marks;
    eng::ObjRef spent;

    void OnEnable() override;
    void ButtonPress(int32_t no);

  private:
    void Show();
    int32_t lit_ = 0;
};

}  // namespace game
