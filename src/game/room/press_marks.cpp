#include "game/room/press_marks.h"

#include "engine/reflect/registry.h"

namespace game {

void PressMarks::OnEnable() {
    lit_ = 0;
    Show();
}

void PressMarks::ButtonPress(int32_t) {
    if (marks.empty()) return;
    if (lit_ >= static_cast<int32_t>(marks.size())) lit_ = 0;
    ++lit_;
    Show();
}

void PressMarks::Show() {
    for (size_t i = 0; i < marks.size(); ++i)
        if (eng::GameObject* m = marks[i].get()) m->SetActive(static_cast<int32_t>(i) < lit_);
    if (eng::GameObject* s = spent.get())
        s->SetActive(!marks.empty() && lit_ >= static_cast<int32_t>(marks.size()));
}

}  // namespace game

using game::PressMarks;

ENG_COMPONENT(PressMarks) {
    t.Field("marks", &PressMarks::marks)
        .Field("spent", &PressMarks::spent)
        .Handler("ButtonPress", &PressMarks::ButtonPress);
}
