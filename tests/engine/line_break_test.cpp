// Lines of text break where a reader expects: Latin at spaces, Japanese where a phrase ends (by
// BudouX's model), never before closing punctuation or small kana nor after an opening bracket,
// and a phrase or katakana word wider than a line by character, never past the box.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/render/line_break.h"

namespace {

// Every character one unit wide, spaces included: widths are counts of characters.
float Chars(std::string_view s) {
    float n = 0;
    // Counts the bytes that do not continue a UTF-8 character (10xxxxxx): "缶は" is six bytes and
    // counts 2.
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

// Turns UTF-8 into code points, so tests can look at whole characters. The first byte gives the
// length, and its mask drops the length bits: 月 is E6 9C 88, giving 6, 1C and 08, together U+6708.
// The text must be valid UTF-8, as nothing checks that a character's last bytes are there.
std::u32string Decoded(std::string_view l) {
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
    return s;
}

// Widths in ems as VL Gothic draws a text with Japanese: kana, kanji and full-width signs one
// em, ASCII half.
float Ems(std::string_view s) {
    float n = 0;
    // "缶は8つ。" comes to 4.5: four full-width characters and one digit. The caller multiplies by the
    // font size to get pixels.
    for (char32_t c : Decoded(s))
        n += c < 0x80 ? 0.5f : 1.0f;
    return n;
}

// With "|" the breaks show in a message or an expected string; with "" the lines give back the
// text, provided no spaces were dropped at the breaks. An empty first line leaves no separator.
std::string Joined(const std::vector<std::string>& lines, const char* between = "|") {
    std::string out;
    for (const std::string& l : lines)
        out += (out.empty() ? "" : between) + l;
    return out;
}

TEST(LineBreak, BreaksWhereAReaderExpects) {
    struct Case {
        const char* why;
        std::string text;
        // In characters, as Chars measures; 0 means no limit, and then only line breaks in the
        // text divide it.
        float width;
        // Two rows show a break moving back. "「はい" would fill a width of 3, but then 」 would start
        // the next line, so い goes down with it. "見ますか" would fill 4, but ？ may not start a line,
        // so か goes along.
        std::vector<std::string> lines;
    } cases[] = {
        {"Japanese breaks where a phrase ends", "机の上の紫の箱", 5, {"机の上の", "紫の箱"}},
        {"a verb keeps its ending",
         "広告を閉じて続けてください。",
         8,
         {"広告を閉じて", "続けてください。"}},
        {"a katakana word and its particle move whole",
         "缶は8つ。タップすると色が変わる",
         7,
         {"缶は8つ。", "タップすると", "色が変わる"}},
        {"a phrase wider than the line breaks by character, never past the box",
         "できています。",
         4,
         {"できてい", "ます。"}},
        {"a list wider than the line breaks after its dots",
         "満月・三日月・半月です。",
         8,
         {"満月・三日月・", "半月です。"}},
        {"the full stop stays with its word; the katakana word stays whole inside its phrase",
         "これはゲームです。",
         4,
         {"これは", "ゲームで", "す。"}},
        {"small kana never start a line, even inside a phrase broken by character",
         "ちょっとまって",
         3,
         {"ちょっ", "と", "まって"}},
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

// The texts the players met broken inside a word, in the boxes that show them (world units
// wide, at a font size in design pixels of 100 to a unit), drawn at every scale a window or a
// phone gives: the splits they saw never happen. `lines` is how they read at 100 pixels to a
// unit (the 1080-pixel-wide design).
TEST(LineBreak, TheRoomsJapaneseTextsBreakBetweenPhrases) {
    // The width is in world units and the font size in design pixels; the loop below scales both
    // to real pixels.
    struct Box {
        float width;
        int fontSize;
    };
    // At 100 pixels to a unit a hint page is 820 pixels wide with 54-pixel characters, so 15
    // full-width ones fit; "左から満月・三日月・半月です。" is exactly 15.
    const Box hintPage{8.2f, 54}, aboutText{8.6f, 52}, adScreen{9.6f, 60}, howTo{8.6f, 46};
    struct Case {
        Box box;
        std::string text;
        std::vector<std::string> neverSplit;  // "閉じ|て": never a line ending 閉じ before て
        std::string lines;                    // at 100 pixels to a unit, "|" between lines
    } cases[] = {
        {adScreen,
         "報酬を獲得しました。広告を閉じて続けてください。",
         {"閉じ|て"},
         "報酬を獲得しました。広告を閉じて|続けてください。"},
        {hintPage,
         "絵は回転する4枚のタイルでできています。",
         {"でき|ています", "タイル|で"},
         "絵は回転する4枚のタイルで|できています。"},
        {hintPage,
         "図の蛾と同じように、蛾がまっすぐ立つまで各タイルを回しましょう。",
         {"まっす|ぐ", "しょ|う。", "ましょ|う", "タイ|ル"},
         "図の蛾と同じように、蛾が|まっすぐ立つまで各タイルを|回しましょう。"},
        {hintPage,
         "机の上の紫の箱には、月の満ち欠けのダイヤルが3つあります。",
         {"満ち欠|け", "ありま|す。"},
         "机の上の紫の箱には、月の|満ち欠けのダイヤルが|3つあります。"},
        {hintPage,
         "窓の横の蛾の図を見てみましょう。羽の模様は左から満月・三日月・半月です。"
         "箱のダイヤルを同じ順に合わせましょう。",
         {"左か|ら", "合わせましょ|う"},
         "窓の横の蛾の図を|見てみましょう。羽の模様は|左から満月・三日月・半月です。|"
         "箱のダイヤルを同じ順に|合わせましょう。"},
        {hintPage,
         "キッチンの棚の缶は8つ。タップするとラベルの色が変わります。",
         {"タップ|する", "ラベル|の"},
         "キッチンの棚の缶は8つ。|タップするとラベルの色が|変わります。"},
        {aboutText,
         "ランプ職人の屋根裏からの脱出ゲーム。",
         {"脱出|ゲーム"},
         "ランプ職人の屋根裏からの|脱出ゲーム。"},
        {aboutText,
         "絵・謎・音はすべてこのゲームのために作りました。",
         {"た|めに"},
         "絵・謎・音はすべてこのゲームの|ために作りました。"},
        {howTo,
         "部屋のあちこちをタップして調べよう。",
         {"調べよ|う"},
         "部屋のあちこちをタップして調べよう。"},
    };
    for (const Case& c : cases) {
        // Font size and box are rounded to whole pixels separately, so the room in a line changes
        // with the scale. For a hint page, 30 gives 246 / 16 and fits 15 full-width characters,
        // while 31 gives 254 / 17 and fits only 14. A text that reads well at one scale can
        // therefore break elsewhere at the next.
        for (int perUnit = 30; perUnit <= 120; ++perUnit) {
            int px = static_cast<int>(std::lround(c.box.fontSize * perUnit / 100.0));
            auto box = static_cast<float>(std::lround(c.box.width * static_cast<float>(perUnit)));
            auto lines = eng::BreakLines(
                c.text, box, [px](std::string_view s) { return Ems(s) * static_cast<float>(px); });
            SCOPED_TRACE(c.text + " at " + std::to_string(perUnit) +
                         " pixels to a unit: " + Joined(lines));
            // Nothing lost or added: these texts have no spaces that a break could drop.
            EXPECT_EQ(Joined(lines, ""), c.text);
            // Looks at each pair of neighbouring lines; writing i + 1 < size keeps the bound right
            // for an empty result too, where size - 1 would wrap.
            for (size_t i = 0; i + 1 < lines.size(); ++i) {
                for (const std::string& split : c.neverSplit) {
                    std::string before = split.substr(0, split.find('|'));
                    std::string after = split.substr(split.find('|') + 1);
                    const std::string& l = lines[i];
                    // A forbidden split is there when this line ends with the part before the bar
                    // and the next begins with the part after it. The size check comes first
                    // because the subtraction would wrap on a line shorter than that part; rfind
                    // from position 0 asks only whether the line starts so.
                    EXPECT_FALSE(l.size() >= before.size() &&
                                 l.compare(l.size() - before.size(), before.size(), before) == 0 &&
                                 lines[i + 1].rfind(after, 0) == 0)
                        << split;
                }
            }
            for (const std::string& l : lines) {
                EXPECT_LE(Ems(l) * static_cast<float>(px), box) << l;
                // Counted in characters, since a single kana is already three bytes long. The last
                // line is held to this as well.
                EXPECT_GT(Decoded(l).size(), 2u) << "a line of a character or two: " << l;
            }
            // The exact lines are fixed for this one scale; at the others only the rules above
            // have to hold.
            if (perUnit == 100) {
                EXPECT_EQ(Joined(lines), c.lines);
            }
        }
    }
}

// The engine's scorer splits every Japanese text of the game as BudouX's own parser does
// (tests/fixtures/phrases/ja.txt, written by tools/make_phrase_model.py with the package).
TEST(LineBreak, PhrasesAreBudouXs) {
    std::ifstream in(std::filesystem::path(MOTHLIGHT_TEST_DIR) / "fixtures" / "phrases" / "ja.txt");
    ASSERT_TRUE(in) << "tests/fixtures/phrases/ja.txt is missing";
    int texts = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        // Views into the line just read, so they are good only until the next getline.
        std::vector<std::string_view> want;
        std::string text;
        // Phrases are separated by tabs. On the last one find gives npos, and substr cuts the
        // oversized count at the end of the line, so it needs no case of its own.
        for (size_t from = 0;;) {
            size_t tab = line.find('\t', from);
            want.push_back(std::string_view(line).substr(from, tab - from));
            if (tab == std::string::npos) break;
            from = tab + 1;
        }
        // The fixture holds only the phrases; joined again they are the text to split.
        for (std::string_view p : want)
            text += p;
        auto got = eng::JapanesePhrases(text);
        EXPECT_EQ(std::vector<std::string>(got.begin(), got.end()),
                  std::vector<std::string>(want.begin(), want.end()))
            << text;
        ++texts;
    }
    // Without this, a fixture with nothing but comments would pass without comparing anything.
    EXPECT_GT(texts, 0);
}

// The room's longer Japanese texts at every width a box may have.
TEST(LineBreak, NoLineOfTheGamesTextsStartsOrEndsAgainstTheRules) {
    // Characters that may not start a line, and below them those that may not end one. They are
    // 32-bit strings so that find compares whole characters and not single bytes.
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
            for (size_t i = 0; i < lines.size(); ++i) {
                std::u32string line = Decoded(lines[i]);
                // Stops the test here, because front() and back() below may not be called on an
                // empty string.
                ASSERT_FALSE(line.empty());
                // The start of the first line and the end of the last come from the text itself,
                // not from a break, so they are not judged.
                if (i > 0) {
                    EXPECT_EQ(closing.find(line.front()), std::u32string::npos) << lines[i];
                }
                if (i + 1 < lines.size()) {
                    EXPECT_EQ(opening.find(line.back()), std::u32string::npos) << lines[i];
                }
            }
            // Katakana words of the text that fit a line are never split.
            for (const char* word : {"タップ", "アイテム", "ネットワーク", "インターネット",
                                     "キッチン", "スパイス", "ピース"}) {
                // "インターネット" has seven characters, so at width 6 it has to be broken and is passed
                // over; from 7 on it must stay whole.
                if (Chars(word) > width) continue;
                for (size_t i = 0; i + 1 < lines.size(); ++i) {
                    // The two lines are put together again to look for the word across the break.
                    // It is split if it begins before the end of the first line and ends after it:
                    // at 24 in a line of 30 bytes, the nine bytes of "タップ" reach 33 and are cut,
                    // while at 21 they end right at the break.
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

// One Japanese character among Latin ones is enough, and a full-width question mark counts as one.
// Being outside ASCII is not: × stays Latin, and bytes that are no valid UTF-8 must give false.
// English text comes back from the phrase splitter as one piece, spaces and all.
TEST(LineBreak, JapaneseIsToldFromLatin) {
    EXPECT_TRUE(eng::HasJapanese("ヒント"));
    EXPECT_TRUE(eng::HasJapanese("LINEで送る"));
    EXPECT_TRUE(eng::HasJapanese("？"));
    EXPECT_FALSE(eng::HasJapanese("More games ×"));
    EXPECT_FALSE(eng::HasJapanese("\xff\xfe broken bytes"));
    EXPECT_EQ(eng::JapanesePhrases("a plain English line").size(), 1u);
}

}  // namespace
