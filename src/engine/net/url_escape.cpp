/*
 * Turns text into its escaped form for form bodies, and takes the host out of an address so that
 * it can be checked for naming this machine. UrlHost leaves its result lowercased and without a
 * port, the form IsLoopbackHost compares with.
 */
#include "engine/net/url_escape.h"

#include <arpa/inet.h>

#include <cctype>

namespace eng {

std::string EscapeURL(std::string_view text) {
    static constexpr std::string_view kReserved = "@&;:<>=?'/\\!#%+$,{}|^[]\"`";
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() * 3);
    for (char ch : text) {
        // Plain char may be signed; without the cast a byte above 127 could turn negative and
        // index outside kHex. With it, the two bytes of "é" give "%c3%a9".
        auto b = static_cast<unsigned char>(ch);
        if (b == ' ') {
            out += '+';
        } else if (b < 32 || b > 126 || kReserved.find(ch) != std::string_view::npos) {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 0xf];
        } else {
            out += ch;
        }
    }
    return out;
}

std::string UrlHost(std::string_view url) {
    size_t start = url.find("://");
    if (start == std::string_view::npos) return {};
    std::string_view rest = url.substr(start + 3);
    // Cut before looking for '@', so one in the path or query is not taken for the end of the user
    // part.
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    std::string_view host = authority;
    // An IPv6 address holds colons itself, so it ends at its bracket, not at the first colon.
    if (!host.empty() && host[0] == '[') {
        size_t close = host.find(']');
        host = host.substr(0, close == std::string_view::npos ? host.size() : close + 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    std::string out(host);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool IsLoopbackHost(std::string_view host) {
    if (host == "localhost" || host == "[::1]") return true;
    std::string text(host);
    in_addr v4{};
    if (inet_pton(AF_INET, text.c_str(), &v4) != 1) return false;
    return (ntohl(v4.s_addr) >> 24) == 127;
}

}  // namespace eng
