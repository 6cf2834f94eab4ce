#pragma once

#include "engine/audio/audio_source.h"
#include "engine/scene/game_object.h"

namespace game {

// The move of a hot-spot whose target view the scene must set: the optional sound, then
// `from` out and `to` in. A missing `to` is reported and nothing moves, so the player is not
// left without a view.
void MoveOrReport(const eng::Component& self, const eng::CompRef<eng::AudioSource>& sound,
                  eng::GameObject* from, eng::GameObject* to, const char* field);

// The object name of an item reference, or empty text (reported) when the scene left it unset.
std::string ItemNameOf(const eng::Component& self, const eng::ObjRef& item, const char* field);

}  // namespace game
