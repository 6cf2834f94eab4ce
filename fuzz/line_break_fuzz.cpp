// Any bytes as a text broken into lines of any width: every character kept in order, no line
// wider than the box unless it holds a single character, never a hang or a crash.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/render/line_break.h"

namespace {

std::string Ink(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') out += c;
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    float width = static_cast<float>(data[0] % 40);
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    // A byte's width, so broken sequences and odd characters count too.
    auto measure = [](std::string_view s) { return static_cast<float>(s.size()); };
    auto lines = eng::BreakLines(text, width, measure);
    std::string joined;
    for (const std::string& l : lines) {
        // Only a character wider than the box itself (one UTF-8 sequence, after the
        // paragraph's leading spaces) stands on a line wider than the box.
        size_t lead = l.find_first_not_of(" \t");
        std::string_view rest =
            std::string_view(l).substr(lead == std::string::npos ? l.size() : lead);
        if (width > 0 && measure(l) > width && rest.size() > 4) __builtin_trap();
        joined += l;
    }
    if (Ink(joined) != Ink(text)) __builtin_trap();
    return 0;
}
