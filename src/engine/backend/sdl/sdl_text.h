#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <vector>

#include "engine/render/sprite.h"

namespace eng::sdl {

// The file of a font that renders Japanese (kana and kanji) and Latin text, found through
// fontconfig; empty with `error` set when the system has none.
std::string FindJapaneseFont(std::string& error);

// Splits text into the lines it shows: at line breaks, and where a line would grow wider than
// maxWidth pixels (0: no limit), between words or between any two CJK characters.
std::vector<std::string> WrapText(TTF_Font* font, const std::string& text, int maxWidth);

// Renders text blocks in white (tinted when drawn) with one font file at any pixel size.
class TextRasterizer {
  public:
    explicit TextRasterizer(std::string fontFile);
    ~TextRasterizer();
    TextRasterizer(const TextRasterizer&) = delete;
    TextRasterizer& operator=(const TextRasterizer&) = delete;

    const std::string& fontFile() const { return fontFile_; }
    bool ok() const { return !fontFile_.empty(); }
    // A surface holding every line, each aligned within the block; null for empty text or
    // when no font could be opened. boxWidth 0 makes the block as wide as its widest line.
    SDL_Surface* Render(const std::string& text, int pixelSize, int boxWidth, TextAlign align);
    TTF_Font* Font(int pixelSize);

  private:
    std::string fontFile_;
    std::map<int, TTF_Font*> fonts_;
    bool reported_ = false;
};

}  // namespace eng::sdl
