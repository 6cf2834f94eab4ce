#include <emscripten/emscripten.h>

#include <string>
#include <string_view>

#include "engine/backend/web/web_js.h"
#include "engine/render/line_break.h"

// The page's text layout: the lines of a text in the canvas's current font, broken by the
// engine's own rules, so the browser breaks lines as the desktop does. The lines come back
// joined by line breaks (none is in a line); the text is valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* ml_break_lines(const char* text, double maxWidth) {
    static std::string joined;
    joined.clear();
    auto lines =
        eng::BreakLines(text ? text : "", static_cast<float>(maxWidth), [](std::string_view s) {
            return static_cast<float>(ml_js_text_width(s.data(), static_cast<int>(s.size())));
        });
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) joined += '\n';
        joined += lines[i];
    }
    return joined.c_str();
}
