#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Splits a text into the lines it shows in a box `maxWidth` wide, as measured by `width`
// (the drawn width of a piece of text, in any unit; maxWidth 0 or less: no limit). Every
// backend's text drawing uses it, so lines break alike wherever the game runs.
// - Line breaks in the text always break ("\r\n" too).
// - Latin text breaks at spaces; the space at a break is dropped. A word wider than the whole
//   line is broken between characters, and only then.
// - Japanese text breaks where a phrase ends, as BudouX's phrase model scores it (so
//   「閉じて」 and 「タップすると」 stay whole), and never so that a line starts with closing
//   punctuation, a prolonged sound mark or a small kana (。、」』）！？ー, ぁ, ッ and the like) or
//   ends with an opening bracket. A phrase wider than the whole line breaks inside, between
//   characters: after the middle dot of a list (・) where it can, else outside a katakana word.
std::vector<std::string> BreakLines(std::string_view text, float maxWidth,
                                    const std::function<float(std::string_view)>& width);

// The text split where a Japanese phrase ends (the whole text when it has no Japanese).
std::vector<std::string_view> JapanesePhrases(std::string_view text);

// True for a character of Japanese script: kana, kanji, CJK punctuation and full-width forms.
bool IsJapaneseChar(char32_t c);
// True when the text holds any such character.
bool HasJapanese(std::string_view text);

}  // namespace eng
