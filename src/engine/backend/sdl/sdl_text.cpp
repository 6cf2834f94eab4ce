#include "engine/backend/sdl/sdl_text.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <filesystem>

#include "engine/platform/log.h"
#include "engine/render/line_break.h"

namespace eng::sdl {

namespace {

// Kana, a common kanji and a Latin letter: a font that lacks any of them draws boxes.
constexpr FcChar32 kNeeded[] = {0x3042, 0x30A2, 0x6F22, 0x5B57, 'A'};

bool Covers(FcPattern* font) {
    FcCharSet* cs = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &cs) != FcResultMatch || !cs) return false;
    for (FcChar32 c : kNeeded)
        if (!FcCharSetHasChar(cs, c)) return false;
    return true;
}

std::string FileOf(FcPattern* font) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) return {};
    return reinterpret_cast<const char*>(file);
}

// True when the font's family names include `family`.
bool IsFamily(FcPattern* font, const char* family) {
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        if (name && std::string(reinterpret_cast<const char*>(name)) == family) return true;
    return false;
}

// The file of the best match for `pattern` when it passes `accept`; empty otherwise.
template <class Accept>
std::string Match(const char* pattern, Accept accept) {
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!pat) return {};
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    std::string found;
    FcResult result;
    if (FcPattern* best = FcFontMatch(nullptr, pat, &result)) {
        if (accept(best)) found = FileOf(best);
        FcPatternDestroy(best);
    }
    FcPatternDestroy(pat);
    return found;
}

float Width(TTF_Font* font, std::string_view s) {
    int w = 0, h = 0;
    if (s.empty() || TTF_SizeUTF8(font, std::string(s).c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w);
}

// Any face that renders Japanese: the best match for the language, or the first of the
// fallbacks that covers kana, kanji and Latin.
std::string AnyJapaneseFont() {
    std::string found = Match(":lang=ja", Covers);
    if (!found.empty()) return found;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(":lang=ja"));
    if (!pat) return {};
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    if (FcFontSet* all = FcFontSort(nullptr, pat, FcFalse, nullptr, &result)) {
        for (int i = 0; i < all->nfont && found.empty(); ++i)
            if (Covers(all->fonts[i])) found = FileOf(all->fonts[i]);
        FcFontSetDestroy(all);
    }
    FcPatternDestroy(pat);
    return found;
}

FontFaces LookUpFonts(std::string& error) {
    if (!FcInit()) {
        error = "fontconfig could not be initialised";
        return {};
    }
    FontFaces faces;
    // Japanese reads best in the face whose kana and kanji all take the same square.
    faces.japanese =
        Match("VL Gothic", [](FcPattern* f) { return IsFamily(f, "VL Gothic") && Covers(f); });
    if (faces.japanese.empty()) faces.japanese = AnyJapaneseFont();
    faces.latin = Match("VL PGothic", [](FcPattern* f) { return IsFamily(f, "VL PGothic"); });
    if (faces.latin.empty())
        faces.latin = Match("sans-serif:spacing=proportional", [](FcPattern* f) {
            int spacing = FC_PROPORTIONAL;
            FcPatternGetInteger(f, FC_SPACING, 0, &spacing);
            FcCharSet* cs = nullptr;
            return spacing == FC_PROPORTIONAL &&
                   FcPatternGetCharSet(f, FC_CHARSET, 0, &cs) == FcResultMatch && cs &&
                   FcCharSetHasChar(cs, 'g');
        });
    // One look-up per process; fontconfig's memory is not needed after it.
    FcFini();
    if (faces.japanese.empty()) {
        error = "no installed font renders Japanese (install fonts-vlgothic)";
        return {};
    }
    if (faces.latin.empty()) faces.latin = faces.japanese;
    return faces;
}

}  // namespace

FontFaces FindFonts(std::string& error) {
    static std::string lookUpError;
    static const FontFaces faces = LookUpFonts(lookUpError);
    error = lookUpError;
    return faces;
}

std::string FindJapaneseFont(std::string& error) {
    return FindFonts(error).japanese;
}

std::vector<std::string> WrapText(TTF_Font* font, const std::string& text, int maxWidth) {
    return BreakLines(text, static_cast<float>(maxWidth),
                      [font](std::string_view s) { return Width(font, s); });
}

int LinePitch(TTF_Font* font) {
    // Fonts often give a descent that the deepest letters pass (VL Gothic: 6 of 48 pixels,
    // while its "g" reaches 12 below the baseline).
    int deepest = TTF_FontDescent(font);
    for (Uint32 c : {Uint32('g'), Uint32('j'), Uint32('p'), Uint32('q'), Uint32('y'), Uint32('Q'),
                     Uint32('_'), Uint32(')')}) {
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        if (TTF_GlyphIsProvided32(font, c) &&
            TTF_GlyphMetrics32(font, c, &minx, &maxx, &miny, &maxy, &advance) == 0)
            deepest = std::min(deepest, miny);
    }
    return std::max(TTF_FontLineSkip(font), TTF_FontAscent(font) - deepest + 1);
}

TextRasterizer::TextRasterizer(FontFaces faces) : faces_(std::move(faces)) {
    if (faces_.latin.empty()) faces_.latin = faces_.japanese;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        LogError(std::string("Text: SDL_ttf could not start: ") + TTF_GetError());
        faces_ = {};
    }
}

TextRasterizer::TextRasterizer(std::string fontFile)
    : TextRasterizer(FontFaces{fontFile, fontFile}) {}

TextRasterizer::~TextRasterizer() {
    for (auto& [key, font] : fonts_)
        if (font) TTF_CloseFont(font);
}

TTF_Font* TextRasterizer::Font(int pixelSize) {
    return Open(faces_.japanese, pixelSize);
}

TTF_Font* TextRasterizer::FontFor(const std::string& text, int pixelSize) {
    return Open(HasJapanese(text) ? faces_.japanese : faces_.latin, pixelSize);
}

TTF_Font* TextRasterizer::Open(const std::string& file, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 1000);
    auto key = std::pair{file, pixelSize};
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* font = file.empty() ? nullptr : TTF_OpenFont(file.c_str(), pixelSize);
    if (!font && !reported_) {
        reported_ = true;
        LogError("Text: cannot open the font " + file + ": " + TTF_GetError());
    }
    // Sizes change with the window; keep only a handful open.
    if (fonts_.size() >= 24) {
        for (auto& [k, f] : fonts_)
            if (f) TTF_CloseFont(f);
        fonts_.clear();
    }
    fonts_[key] = font;
    return font;
}

SDL_Surface* TextRasterizer::Render(const std::string& text, int pixelSize, int boxWidth,
                                    TextAlign align) {
    if (text.empty()) return nullptr;
    TTF_Font* font = FontFor(text, pixelSize);
    if (!font) return nullptr;
    std::vector<std::string> lines = WrapText(font, text, boxWidth);
    const SDL_Color white{255, 255, 255, 255};
    std::vector<SDL_Surface*> rendered;
    int width = boxWidth;
    int pitch = LinePitch(font), last = pitch;
    for (auto& l : lines) {
        SDL_Surface* s = l.empty() ? nullptr : TTF_RenderUTF8_Blended(font, l.c_str(), white);
        rendered.push_back(s);
        if (s) width = std::max(width, s->w);
    }
    // A glyph deeper than the letters LinePitch knows still shows whole on the last line.
    if (!rendered.empty() && rendered.back()) last = std::max(last, rendered.back()->h);
    int height = pitch * (static_cast<int>(lines.size()) - 1) + last;
    SDL_Surface* block = nullptr;
    if (width > 0 && height > 0)
        block = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (block) {
        SDL_FillRect(block, nullptr, SDL_MapRGBA(block->format, 255, 255, 255, 0));
        // Lines are blended in, so no line's transparent top wipes out the descenders of the
        // line above it.
        for (size_t i = 0; i < rendered.size(); ++i) {
            SDL_Surface* s = rendered[i];
            if (!s) continue;
            int x = align == TextAlign::Left    ? 0
                    : align == TextAlign::Right ? width - s->w
                                                : (width - s->w) / 2;
            SDL_Rect dst{x, static_cast<int>(i) * pitch, s->w, s->h};
            SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
            SDL_BlitSurface(s, nullptr, block, &dst);
        }
    }
    for (SDL_Surface* s : rendered)
        if (s) SDL_FreeSurface(s);
    return block;
}

}  // namespace eng::sdl
