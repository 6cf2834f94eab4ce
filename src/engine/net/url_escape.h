#pragma once

#include <string>
#include <string_view>

namespace eng {

// The engine's URL escaping of a text's UTF-8 bytes: a space becomes "+"; every byte below 32
// or above 126 and each of  @ & ; : < > = ? ' / \ ! # % + $ , { } | ^ [ ] " `  becomes "%"
// and two lowercase hexadecimal digits; every other byte is kept.
std::string EscapeURL(std::string_view text);

// The host of an address ("http://user@host:port/path" gives "host"; an IPv6 one keeps its
// brackets), lowercased; empty when the address has no "://".
std::string UrlHost(std::string_view url);
// Whether a host names this machine without a lookup: "localhost", an IPv4 address in
// 127.0.0.0/8 written as four numbers, or [::1].
bool IsLoopbackHost(std::string_view host);

}  // namespace eng
