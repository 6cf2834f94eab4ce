#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <vector>

#include "engine/render/sprite.h"

namespace eng::sdl {

// The font files text is drawn with: a proportional face for Latin text, and a face for text
// that holds Japanese (VL PGothic and VL Gothic of fonts-vlgothic when installed).
struct FontFaces {
    std::string latin;
    std::string japanese;
};

// The faces found through fontconfig, looked up once per process. The Japanese face renders
// kana, kanji and Latin; the Latin one falls back to it. Both empty with `error` set when the
// system has no font that renders Japanese.
FontFaces FindFonts(std::string& error);
// The Japanese face of FindFonts.
std::string FindJapaneseFont(std::string& error);

// Splits text into the lines it shows in maxWidth pixels (0: no limit), by the engine's line
// breaking rules (line_break.h).
std::vector<std::string> WrapText(TTF_Font* font, const std::string& text, int maxWidth);

// The distance from one line's top to the next one's: the font's line skip, or more when its
// descenders reach lower, so no line's descenders are cut by the next line or the block's edge.
int LinePitch(TTF_Font* font);

// Renders text blocks in white (tinted when drawn) at any pixel size: text that holds Japanese
// in the Japanese face, other text in the Latin face.
class TextRasterizer {
  public:
    explicit TextRasterizer(FontFaces faces);
    // One face for every text.
    explicit TextRasterizer(std::string fontFile);
    ~TextRasterizer();
    TextRasterizer(const TextRasterizer&) = delete;
    TextRasterizer& operator=(const TextRasterizer&) = delete;

    // The Japanese face's file.
    const std::string& fontFile() const { return faces_.japanese; }
    const FontFaces& faces() const { return faces_; }
    bool ok() const { return !faces_.japanese.empty(); }
    // A surface holding every line, each aligned within the block; null for empty text or
    // when no font could be opened. boxWidth 0 makes the block as wide as its widest line.
    // Lines stand LinePitch apart, and the block holds the last line's descenders.
    SDL_Surface* Render(const std::string& text, int pixelSize, int boxWidth, TextAlign align);
    // The Japanese face at that size.
    TTF_Font* Font(int pixelSize);
    // The face the text is drawn in, at that size.
    TTF_Font* FontFor(const std::string& text, int pixelSize);

  private:
    TTF_Font* Open(const std::string& file, int pixelSize);

    FontFaces faces_;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    bool reported_ = false;
};

}  // namespace eng::sdl
