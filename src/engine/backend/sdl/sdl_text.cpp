#include "engine/backend/sdl/sdl_text.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <filesystem>

#include "engine/platform/log.h"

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

bool IsCjk(uint32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFFEF);
}

// Decodes one UTF-8 sequence at s[i]; advances i. Broken bytes count as one character each.
uint32_t NextCodepoint(const std::string& s, size_t& i) {
    auto b = static_cast<unsigned char>(s[i]);
    size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
    if (i + len > s.size()) len = 1;
    uint32_t cp = len == 1 ? b : (b & (0x7F >> len));
    for (size_t k = 1; k < len; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += len;
    return cp;
}

int Width(TTF_Font* font, const std::string& s) {
    int w = 0, h = 0;
    if (s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

}  // namespace

namespace {

std::string LookUpJapaneseFont(std::string& error) {
    if (!FcInit()) {
        error = "fontconfig could not be initialised";
        return {};
    }
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(":lang=ja"));
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    std::string found;
    FcResult result;
    if (FcPattern* best = FcFontMatch(nullptr, pat, &result)) {
        if (Covers(best)) found = FileOf(best);
        FcPatternDestroy(best);
    }
    if (found.empty()) {
        if (FcFontSet* all = FcFontSort(nullptr, pat, FcFalse, nullptr, &result)) {
            for (int i = 0; i < all->nfont && found.empty(); ++i)
                if (Covers(all->fonts[i])) found = FileOf(all->fonts[i]);
            FcFontSetDestroy(all);
        }
    }
    FcPatternDestroy(pat);
    // One look-up per process; fontconfig's memory is not needed after it.
    FcFini();
    if (found.empty()) error = "no installed font renders Japanese (install fonts-vlgothic)";
    return found;
}

}  // namespace

std::string FindJapaneseFont(std::string& error) {
    static std::string lookUpError;
    static const std::string file = LookUpJapaneseFont(lookUpError);
    error = lookUpError;
    return file;
}

std::vector<std::string> WrapText(TTF_Font* font, const std::string& text, int maxWidth) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        size_t end = text.find('\n', start);
        std::string para = text.substr(start, end == std::string::npos ? end : end - start);
        if (!para.empty() && para.back() == '\r') para.pop_back();
        if (maxWidth <= 0 || Width(font, para) <= maxWidth) {
            lines.push_back(para);
        } else {
            // Units that a line may not split: a word, or one CJK character.
            std::string line, unit;
            bool spaceBefore = false, unitSpace = false;
            auto place = [&] {
                if (unit.empty()) return;
                std::string candidate = line + (unitSpace && !line.empty() ? " " : "") + unit;
                if (!line.empty() && Width(font, candidate) > maxWidth) {
                    lines.push_back(line);
                    line = unit;
                } else {
                    line = std::move(candidate);
                }
                unit.clear();
            };
            for (size_t i = 0; i < para.size();) {
                size_t at = i;
                uint32_t cp = NextCodepoint(para, i);
                if (cp == ' ') {
                    place();
                    spaceBefore = true;
                    continue;
                }
                if (IsCjk(cp)) place();
                if (unit.empty()) {
                    unitSpace = spaceBefore;
                    spaceBefore = false;
                }
                unit += para.substr(at, i - at);
                if (IsCjk(cp)) place();
            }
            place();
            lines.push_back(line);
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

TextRasterizer::TextRasterizer(std::string fontFile) : fontFile_(std::move(fontFile)) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        LogError(std::string("Text: SDL_ttf could not start: ") + TTF_GetError());
        fontFile_.clear();
    }
}

TextRasterizer::~TextRasterizer() {
    for (auto& [size, font] : fonts_)
        if (font) TTF_CloseFont(font);
}

TTF_Font* TextRasterizer::Font(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 1000);
    auto it = fonts_.find(pixelSize);
    if (it != fonts_.end()) return it->second;
    TTF_Font* font = fontFile_.empty() ? nullptr : TTF_OpenFont(fontFile_.c_str(), pixelSize);
    if (!font && !reported_) {
        reported_ = true;
        LogError("Text: cannot open the font " + fontFile_ + ": " + TTF_GetError());
    }
    // Sizes change with the window; keep only a handful open.
    if (fonts_.size() >= 16) {
        for (auto& [size, f] : fonts_)
            if (f) TTF_CloseFont(f);
        fonts_.clear();
    }
    fonts_[pixelSize] = font;
    return font;
}

SDL_Surface* TextRasterizer::Render(const std::string& text, int pixelSize, int boxWidth,
                                    TextAlign align) {
    if (text.empty()) return nullptr;
    TTF_Font* font = Font(pixelSize);
    if (!font) return nullptr;
    std::vector<std::string> lines = WrapText(font, text, boxWidth);
    const SDL_Color white{255, 255, 255, 255};
    std::vector<SDL_Surface*> rendered;
    int width = boxWidth;
    for (auto& l : lines) {
        SDL_Surface* s = l.empty() ? nullptr : TTF_RenderUTF8_Blended(font, l.c_str(), white);
        rendered.push_back(s);
        if (s) width = std::max(width, s->w);
    }
    int skip = TTF_FontLineSkip(font);
    int height = skip * static_cast<int>(lines.size());
    SDL_Surface* block = nullptr;
    if (width > 0 && height > 0)
        block = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (block) {
        SDL_FillRect(block, nullptr, SDL_MapRGBA(block->format, 255, 255, 255, 0));
        for (size_t i = 0; i < rendered.size(); ++i) {
            SDL_Surface* s = rendered[i];
            if (!s) continue;
            int x = align == TextAlign::Left    ? 0
                    : align == TextAlign::Right ? width - s->w
                                                : (width - s->w) / 2;
            SDL_Rect dst{x, static_cast<int>(i) * skip, s->w, s->h};
            SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
            SDL_BlitSurface(s, nullptr, block, &dst);
        }
    }
    for (SDL_Surface* s : rendered)
        if (s) SDL_FreeSurface(s);
    return block;
}

}  // namespace eng::sdl
