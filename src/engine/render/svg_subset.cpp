/*
 * Finds the elements of an SVG text that are not in the drawn set, and words them as a message.
 * SvgElementsNotDrawn hops from one '<' to the next without building a tree and asks
 * SvgElementDrawn about each opening tag outside metadata; SvgNotDrawnText joins the names it
 * gives. Nothing is kept between calls.
 */
#include "engine/render/svg_subset.h"

#include <algorithm>
#include <array>

namespace eng {

bool SvgElementDrawn(std::string_view name) {
    static constexpr std::array<std::string_view, 16> kDrawn = {
        "svg",  "g",        "path",    "rect",    "circle",         "ellipse",
        "line", "polyline", "polygon", "defs",    "linearGradient", "radialGradient",
        "stop", "title",    "desc",    "metadata"};
    // A name with a namespace prefix counts as drawn whatever the prefix, so it is never reported.
    if (name.find(':') != std::string_view::npos) return true;
    return std::find(kDrawn.begin(), kDrawn.end(), name) != kDrawn.end();
}

std::vector<std::string> SvgElementsNotDrawn(std::string_view text) {
    std::vector<std::string> out;
    // What is inside <metadata> belongs to editors and is never drawn.
    int metadata = 0;
    for (size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
        if (text.substr(at, 4) == "<!--") {
            size_t end = text.find("-->", at + 4);
            if (end == std::string_view::npos) break;
            // Leaves `at` on the comment's final '>', since the loop searches on from at + 1. A
            // comment that never closes ends the scan with the names found so far.
            at = end + 2;
            continue;
        }
        if (text.substr(at, 9) == "<![CDATA[") {
            size_t end = text.find("]]>", at + 9);
            if (end == std::string_view::npos) break;
            at = end + 2;
            continue;
        }
        size_t start = at + 1;
        bool closing = start < text.size() && text[start] == '/';
        if (closing) ++start;
        size_t end = start;
        // The name stops at white space, '>' or '/', so "<text/>" and "<text x='1'>" both give
        // "text".
        while (end < text.size() && text[end] != ' ' && text[end] != '>' && text[end] != '/' &&
               text[end] != '\t' && text[end] != '\n' && text[end] != '\r')
            ++end;
        std::string_view name = text.substr(start, end - start);
        if (name.empty() || name[0] == '?' || name[0] == '!') continue;
        if (name == "metadata") {
            size_t close = text.find('>', end);
            // A self-closing "<metadata/>" has no closing tag to lower the depth again; counting
            // it would hide every later element.
            bool empty = close != std::string_view::npos && close > 0 && text[close - 1] == '/';
            if (closing)
                metadata = std::max(0, metadata - 1);
            else if (!empty)
                ++metadata;
            continue;
        }
        if (closing || metadata > 0 || SvgElementDrawn(name)) continue;
        // Each name is listed once, in the order of first appearance.
        if (std::find(out.begin(), out.end(), name) == out.end()) out.emplace_back(name);
    }
    return out;
}

std::string SvgNotDrawnText(std::string_view text) {
    std::vector<std::string> names = SvgElementsNotDrawn(text);
    std::string out;
    // Three names become "<a>, <b> and <c> are not drawn", one becomes "<a> is not drawn", and
    // none leaves the string empty.
    for (size_t i = 0; i < names.size(); ++i)
        out += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + ("<" + names[i] + ">");
    if (!out.empty()) out += names.size() == 1 ? " is not drawn" : " are not drawn";
    return out;
}

}  // namespace eng
