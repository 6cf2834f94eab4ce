/*
 * Gives the item hot-spots one shared way to change views and to read an item's name, logging a
 * scene reference that was left unset.
 */
#include "game/items/view_move.h"

#include "engine/platform/log.h"
#include "engine/reflect/registry.h"
#include "game/views/frame_manager.h"

namespace game {

void MoveOrReport(const eng::Component& self, const eng::CompRef<eng::AudioSource>& sound,
                  eng::GameObject* from, eng::GameObject* to, const char* field) {
    // Tested before MoveToView, so a missing target neither plays the sound nor closes the current
    // view.
    if (!to) {
        eng::LogError(self.Type().name + " on " + self.gameObject().Path() + ": " + field +
                      " is not set");
        return;
    }
    MoveToView(sound, from, to);
}

std::string ItemNameOf(const eng::Component& self, const eng::ObjRef& item, const char* field) {
    if (auto* o = item.get()) return o->name();
    eng::LogError(self.Type().name + " on " + self.gameObject().Path() + ": " + field +
                  " is not set");
    return {};
}

}  // namespace game
