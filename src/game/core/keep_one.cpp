/*
 * Uses the caller's reference as the mark: empty means keep this object, filled means destroy it.
 */
#include "game/core/keep_one.h"

#include "engine/scene/world.h"

namespace game {

bool KeepOneInstance(eng::Component& self, eng::ObjRef& instance) {
    if (instance.get()) {
        self.world().Destroy(self.gameObject());
        return false;
    }
    instance = &self.gameObject();
    self.gameObject().MarkSurviveLoads();
    return true;
}

}  // namespace game
