#pragma once

#include <string>
#include <string_view>

namespace game {

// An address on the maker's web server: the base the engine's web client was given (the
// --server option), otherwise the built-in one, followed by `path`.
std::string ServerUrl(std::string_view path);

}  // namespace game
