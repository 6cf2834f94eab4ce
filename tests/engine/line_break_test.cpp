// Lines of text break where a reader expects: Latin at spaces, Japanese between characters but
// never before closing punctuation or small kana, never after an opening bracket, and with
// katakana words kept whole when they fit on a line.
#include <gtest/gtest.h>

#include "engine/render/line_break.h"

namespace {

// Every character one unit wide, spaces included: widths are counts of characters.
float Chars(std::string_view s) {
    float n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

std::vector<std::u32string> Decoded(const std::vector<std::string>& lines) {
    std::vector<std::u32string> out;
    for (const std::string& l : lines) {
        std::u32string s;
        for (size_t i = 0; i < l.size();) {
            auto b = static_cast<unsigned char>(l[i]);
            size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
            char32_t c = len == 1 ? b : (b & (0x7F >> len));
            for (size_t k = 1; k < len; ++k)
                c = (c << 6) | (static_cast<unsigned char>(l[i + k]) & 0x3F);
            s.push_back(c);
            i += len;
        }
        out.push_back(s);
    }
    return out;
}

TEST(LineBreak, BreaksWhereAReaderExpects) {
    struct Case {
        const char* why;
        std::string text;
        float width;
        std::vector<std::string> lines;
    } cases[] = {
        {"Japanese breaks between any two characters",
         "あいうえおかきくけ",
         3,
         {"あいう", "えおか", "きくけ"}},
        {"the full stop stays with its word; the katakana word moves whole",
         "これはゲームです。",
         4,
         {"これは", "ゲームで", "す。"}},
        {"the comma stays behind", "あいう、えお", 3, {"あい", "う、え", "お"}},
        {"small kana stay with the kana before them",
         "ちょっとまって",
         3,
         {"ちょっ", "とまっ", "て"}},
        {"an opening bracket stays with what follows, a closing one with what precedes",
         "彼は「はい」と言った",
         3,
         {"彼は", "「は", "い」と", "言った"}},
        {"the prolonged sound mark never starts a line", "コーヒー", 2, {"コー", "ヒー"}},
        {"a katakana word longer than a line breaks inside, not before its small letters",
         "スイッチオン",
         3,
         {"スイッ", "チオン"}},
        {"question marks stay with their sentence", "見ますか？はい", 4, {"見ます", "か？はい"}},
        {"Latin breaks at spaces and drops the space", "one two three", 7, {"one two", "three"}},
        {"a word wider than the line is broken, and only that word",
         "a supercalifragilistic b",
         5,
         {"a", "super", "calif", "ragil", "istic", "b"}},
        {"Latin and Japanese mixed", "Tap the ゲーム button", 8, {"Tap the", "ゲーム", "button"}},
        {"what fits stays exactly as written", "two  spaces", 11, {"two  spaces"}},
        {"line breaks in the text always break",
         "first\r\nsecond\n\nthird",
         0,
         {"first", "second", "", "third"}},
        {"no limit: one line",
         "a long line that is never broken",
         0,
         {"a long line that is never broken"}},
        {"a single character wider than the line still shows", "漢字", 0.5f, {"漢", "字"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(eng::BreakLines(c.text, c.width, Chars), c.lines) << c.why;
}

// The room's longer Japanese texts at every width a box may have.
TEST(LineBreak, NoLineOfTheGamesTextsStartsOrEndsAgainstTheRules) {
    const std::u32string closing = U"。、，．」』）！？ーぁぃぅぇぉっゃゅょァィゥェォッャュョ・";
    const std::u32string opening = U"「『（";
    const char* texts[] = {
        "部屋のあちこちをタップして調べよう。アイテムはタップで手に入る。下の枠をタップして選び、"
        "使いたい場所をタップ。",
        "ピースを選んで同じ形のくぼみをタップしましょう（星・丸・月・三角）。はめたピースはもう一度"
        "タップすると戻せます。",
        "ネットワークにつながっていません。ヒントを見るにはインターネットに接続してください。",
        "キッチンの棚のスパイスのビンのふたは、緑・赤・白・黄です。ビンのふたを同じ色に合わせましょ"
        "う"
        "。",
        "扉が開きました。はしごを下りて脱出しましょう！",
    };
    for (const char* text : texts) {
        for (float width = 6; width <= 20; ++width) {
            SCOPED_TRACE(std::string(text) + " at " + std::to_string(width));
            auto lines = eng::BreakLines(text, width, Chars);
            std::string joined;
            for (const std::string& l : lines) {
                EXPECT_LE(Chars(l), width) << l;
                joined += l;
            }
            EXPECT_EQ(joined, text) << "nothing lost or added";
            auto decoded = Decoded(lines);
            for (size_t i = 0; i < decoded.size(); ++i) {
                ASSERT_FALSE(decoded[i].empty());
                if (i > 0) {
                    EXPECT_EQ(closing.find(decoded[i].front()), std::u32string::npos) << lines[i];
                }
                if (i + 1 < decoded.size()) {
                    EXPECT_EQ(opening.find(decoded[i].back()), std::u32string::npos) << lines[i];
                }
            }
            // Katakana words of the text that fit a line are never split.
            for (const char* word : {"タップ", "アイテム", "ネットワーク", "インターネット",
                                     "キッチン", "スパイス", "ピース"}) {
                if (Chars(word) > width) continue;
                for (size_t i = 0; i + 1 < lines.size(); ++i) {
                    std::string across = lines[i] + lines[i + 1];
                    size_t at = across.find(word);
                    EXPECT_FALSE(at != std::string::npos && at < lines[i].size() &&
                                 at + std::string(word).size() > lines[i].size())
                        << word << " split between \"" << lines[i] << "\" and \"" << lines[i + 1]
                        << "\"";
                }
            }
        }
    }
}

TEST(LineBreak, JapaneseIsToldFromLatin) {
    EXPECT_TRUE(eng::HasJapanese("ヒント"));
    EXPECT_TRUE(eng::HasJapanese("LINEで送る"));
    EXPECT_TRUE(eng::HasJapanese("？"));
    EXPECT_FALSE(eng::HasJapanese("More games ×"));
    EXPECT_FALSE(eng::HasJapanese("\xff\xfe broken bytes"));
}

}  // namespace
