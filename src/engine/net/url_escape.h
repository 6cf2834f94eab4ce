#pragma once

#include <string>
#include <string_view>

namespace eng {

// The engine's URL escaping of a text's UTF-8 bytes: a space becomes "+"; every byte below 32
// or above 126 and each of  @ & ; : < > = ? ' / \ ! # % + $ , { } | ^ [ ] " `  becomes "%"
// and two lowercase hexadecimal digits; every other byte is kept.
std::string EscapeURL(std::string_view text);

}  // namespace eng
