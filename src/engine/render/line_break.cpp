#include "engine/render/line_break.h"

#include <algorithm>
#include <array>

#include "engine/render/phrase_model.h"

namespace eng {

namespace {

// How readily a line may break between two characters, from never to freely.
enum Level : int {
    kProhibited = 0,  // before closing punctuation or small kana, after an opening bracket
    kLastResort = 1,  // inside a Latin word
    kInWord = 2,      // inside a katakana word
    kInPhrase = 3,    // inside a Japanese phrase
    kInList = 4,      // after the middle dot between the items of a list in a phrase
    kAllowed = 5,     // at a space, where a Japanese phrase ends
};

struct Char {
    char32_t code;
    size_t begin, end;  // bytes in the paragraph
};

// Decodes UTF-8; a byte that does not start a whole, valid sequence is a character of its own
// (so an overlong form of a space is no space to break at).
std::vector<Char> Decode(std::string_view s) {
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    std::vector<Char> out;
    for (size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
        if (i + len > s.size()) len = 1;
        char32_t cp = len == 1 ? b : (b & (0x7F >> len));
        for (size_t k = 1; k < len && len > 1; ++k) {
            auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) len = 1;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (len > 1 && (cp < kLeast[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
            len = 1;
        if (len == 1) cp = b;
        out.push_back({cp, i, i + len});
        i += len;
    }
    return out;
}

bool IsSpace(char32_t c) {
    return c == ' ' || c == '\t';
}

template <size_t N>
bool In(const std::array<char32_t, N>& set, char32_t c) {
    return std::find(set.begin(), set.end(), c) != set.end();
}

// Characters a line may not start with.
bool IsClosing(char32_t c) {
    static constexpr std::array<char32_t, 60> kSet = {
        U'。', U'、', U'，', U'．', U'」', U'』', U'）', U'］', U'｝', U'〕', U'】', U'》',
        U'〉', U'〙', U'〗', U'！', U'？', U'：', U'；', U'・', U'ー', U'〜', U'～', U'…',
        U'‥',  U'ゝ', U'ゞ', U'ヽ', U'ヾ', U'々', U'〻', U'’',  U'”',  U'ぁ', U'ぃ', U'ぅ',
        U'ぇ', U'ぉ', U'っ', U'ゃ', U'ゅ', U'ょ', U'ゎ', U'ゕ', U'ゖ', U'ァ', U'ィ', U'ゥ',
        U'ェ', U'ォ', U'ッ', U'ャ', U'ュ', U'ョ', U'ヮ', U'ヵ', U'ヶ', U'｡',  U'､',  U'ｰ'};
    static constexpr std::array<char32_t, 9> kAscii = {'.', ',', '!', '?', ')', ']', '}', ':', ';'};
    // Small katakana of the phonetic extensions, combining marks and selectors never lead.
    return In(kSet, c) || In(kAscii, c) || (c >= 0x31F0 && c <= 0x31FF) ||
           (c >= 0x0300 && c <= 0x036F) || c == 0x3099 || c == 0x309A ||
           (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFF67 && c <= 0xFF6F);
}

// Characters a line may not end with.
bool IsOpening(char32_t c) {
    static constexpr std::array<char32_t, 17> kSet = {U'「', U'『', U'（', U'［', U'｛', U'〔',
                                                      U'【', U'《', U'〈', U'〘', U'〖', U'‘',
                                                      U'“',  '(',   '[',   '{',   U'＜'};
    return In(kSet, c);
}

// Letters of a katakana word (the prolonged sound mark and small letters included).
bool IsKatakanaWord(char32_t c) {
    return (c >= 0x30A1 && c <= 0x30FA) || c == 0x30FC || c == 0x30FD || c == 0x30FE ||
           (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF66 && c <= 0xFF9F);
}

Level Between(char32_t before, char32_t after, bool phraseEnds) {
    if (IsClosing(after) || IsOpening(before)) return kProhibited;
    if (IsKatakanaWord(before) && IsKatakanaWord(after)) return phraseEnds ? kInPhrase : kInWord;
    if (phraseEnds && (IsJapaneseChar(before) || IsJapaneseChar(after))) return kAllowed;
    if (before == U'・' || before == U'･') return kInList;
    if (IsJapaneseChar(before) || IsJapaneseChar(after)) return kInPhrase;
    return kLastResort;
}

// Where a phrase ends before each character, by the Japanese phrase model; nowhere in a text
// without Japanese.
std::vector<bool> PhraseEndsOf(std::string_view text, const std::vector<Char>& chars) {
    bool japanese = std::any_of(chars.begin(), chars.end(),
                                [](const Char& c) { return IsJapaneseChar(c.code); });
    if (!japanese) return std::vector<bool>(chars.size(), false);
    std::vector<size_t> starts;
    starts.reserve(chars.size());
    for (const Char& c : chars)
        starts.push_back(c.begin);
    return PhraseEnds(kJapanesePhrases, text, starts);
}

void BreakParagraph(std::string_view para, float maxWidth,
                    const std::function<float(std::string_view)>& width,
                    std::vector<std::string>& lines) {
    std::vector<Char> all = Decode(para);
    std::vector<bool> phraseEnds = PhraseEndsOf(para, all);
    // The characters other than spaces, and before each the level of a break there.
    std::vector<Char> cs;
    std::vector<int> level;  // level[i]: a break before cs[i]
    bool spaceBefore = false;
    for (size_t i = 0; i < all.size(); ++i) {
        const Char& c = all[i];
        if (IsSpace(c.code)) {
            spaceBefore = !cs.empty();
            continue;
        }
        int l = kAllowed;
        if (!cs.empty()) {
            l = Between(cs.back().code, c.code, phraseEnds[i]);
            if (spaceBefore) l = IsClosing(c.code) ? kProhibited : kAllowed;
        }
        cs.push_back(c);
        level.push_back(l);
        spaceBefore = false;
    }
    if (cs.empty()) {
        lines.emplace_back();
        return;
    }
    size_t n = cs.size();
    auto text = [&](size_t from, size_t to) {
        size_t b = from == 0 ? 0 : cs[from].begin;
        return para.substr(b, cs[to - 1].end - b);
    };
    auto fits = [&](size_t from, size_t to) { return width(text(from, to)) <= maxWidth; };
    auto breakable = [&](size_t at, int atLeast) { return at == n || level[at] >= atLeast; };
    for (size_t start = 0; start < n;) {
        size_t best = 0;
        for (size_t b = start + 1; b <= n; ++b) {
            if (!breakable(b, kAllowed)) continue;
            if (!fits(start, b)) break;
            best = b;
        }
        if (best == 0) {
            // The first phrase or word alone is wider than the line: it breaks inside, as
            // gently as it can, and at worst after a single character.
            size_t wordEnd = start + 1;
            while (!breakable(wordEnd, kAllowed))
                ++wordEnd;
            for (int atLeast : {kInList, kInPhrase, kInWord, kLastResort, kProhibited}) {
                for (size_t b = start + 1; b < wordEnd; ++b) {
                    if (!breakable(b, atLeast)) continue;
                    if (!fits(start, b)) break;
                    best = b;
                }
                if (best) break;
            }
            if (!best) best = start + 1;
        }
        lines.emplace_back(text(start, best));
        start = best;
    }
}

}  // namespace

bool IsJapaneseChar(char32_t c) {
    return (c >= 0x2E80 && c <= 0x2FDF) || (c >= 0x3000 && c <= 0x30FF) ||
           (c >= 0x31F0 && c <= 0x31FF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF);
}

bool HasJapanese(std::string_view text) {
    for (const Char& c : Decode(text))
        if (IsJapaneseChar(c.code)) return true;
    return false;
}

std::vector<std::string_view> JapanesePhrases(std::string_view text) {
    std::vector<Char> chars = Decode(text);
    std::vector<bool> ends = PhraseEndsOf(text, chars);
    std::vector<std::string_view> phrases;
    size_t from = 0;
    for (size_t i = 1; i < chars.size(); ++i)
        if (ends[i]) {
            phrases.push_back(text.substr(from, chars[i].begin - from));
            from = chars[i].begin;
        }
    if (from < text.size()) phrases.push_back(text.substr(from));
    return phrases;
}

std::vector<std::string> BreakLines(std::string_view text, float maxWidth,
                                    const std::function<float(std::string_view)>& width) {
    std::vector<std::string> lines;
    for (size_t start = 0;;) {
        size_t end = text.find('\n', start);
        std::string_view para =
            text.substr(start, end == std::string_view::npos ? end : end - start);
        if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
        if (maxWidth <= 0 || !width || width(para) <= maxWidth)
            lines.emplace_back(para);
        else
            BreakParagraph(para, maxWidth, width, lines);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

}  // namespace eng
