#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace eng {

// The elements an SVG picture may use and have drawn: the document, groups, the shapes and
// paths, and gradients with their stops inside `<defs>`. Titles, descriptions, metadata and
// elements of an editor's own namespace (`inkscape:...`) draw nothing anywhere and are let be.
bool SvgElementDrawn(std::string_view name);

// The elements of an SVG text the picture reader leaves out (`<text>`, `<image>`, `<use>`,
// `<clipPath>`, ...), each name once, in the order first met. Comments are skipped.
std::vector<std::string> SvgElementsNotDrawn(std::string_view text);

// The same as a line for an author: "<text> and <image> are not drawn"; empty when all is drawn.
std::string SvgNotDrawnText(std::string_view text);

}  // namespace eng
