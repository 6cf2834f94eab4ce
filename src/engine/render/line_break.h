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
// - Japanese text breaks between characters, except that no line starts with closing
//   punctuation, a prolonged sound mark or a small kana (。、」』）！？ー, ぁ, ッ and the like), no
//   line ends with an opening bracket, and a katakana word moves whole to the next line when
//   it fits there.
std::vector<std::string> BreakLines(std::string_view text, float maxWidth,
                                    const std::function<float(std::string_view)>& width);

// True for a character of Japanese script: kana, kanji, CJK punctuation and full-width forms.
bool IsJapaneseChar(char32_t c);
// True when the text holds any such character.
bool HasJapanese(std::string_view text);

}  // namespace eng
