/*
 * Redraws a row of marks from one count, `lit_`: a press raises it, enabling sets it to zero, and
 * `Show` applies it to the marks and to `spent`.
 */
#include "game/room/press_marks.h"

#include "engine/reflect/registry.h"

namespace game {

void PressMarks::OnEnable() {
    lit_ = 0;
    Show();
}

void PressMarks::ButtonPress(int32_t) {
    if (marks.empty()) return;
    // With 3 marks the count runs 1, 2, 3; the fourth press goes back to 0 and then to 1, leaving
    // only the first mark lit.
    if (lit_ >= static_cast<int32_t>(marks.size())) lit_ = 0;
    ++lit_;
    Show();
}

void PressMarks::Show() {
    for (size_t i = 0; i < marks.size(); ++i)
        if (eng::GameObject* m = marks[i].get()) m->SetActive(static_cast<int32_t>(i) < lit_);
    // An empty row is ruled out because 0 >= 0 would count as spent.
    if (eng::GameObject* s = spent.get())
        s->SetActive(!marks.empty() && lit_ >= static_cast<int32_t>(marks.size()));
}

}  // namespace game

using game::PressMarks;

ENG_COMPONENT(PressMarks) {
    t.Doc(
        "Counts the presses of a sequence panel, which mirrors each press to its object as "
        "`ButtonPress`: each press lights the next mark; once all are lit the row is spent and "
        "the next press starts a new row. Leaving the view clears them.");
    t.Field("marks", &PressMarks::marks, "the marks, lit in this order")
        .Field("spent", &PressMarks::spent, "shown while the row is spent")
        .Handler("ButtonPress", &PressMarks::ButtonPress, "lights the next mark");
}
