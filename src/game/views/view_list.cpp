#include "game/views/view_list.h"

#include "game/views/frame_manager.h"

namespace game {

bool IsViewManager(const eng::GameObject& o) {
    return o.GetComponent<FrameManager>() != nullptr;
}

std::vector<eng::GameObject*> ActiveViews(const eng::World& world) {
    std::vector<eng::GameObject*> out;
    world.ForEachActive([&](eng::GameObject& o) {
        if (!IsViewManager(o)) return;
        for (auto& group : o.children())
            if (group->activeInHierarchy())
                for (auto& v : group->children())
                    if (v->activeSelf()) out.push_back(v.get());
    });
    return out;
}

std::vector<eng::GameObject*> AllViews(const eng::World& world) {
    std::vector<eng::GameObject*> out;
    world.ForEachActive([&](eng::GameObject& o) {
        if (!IsViewManager(o)) return;
        for (auto& group : o.children())
            for (auto& v : group->children())
                out.push_back(v.get());
    });
    return out;
}

}  // namespace game
