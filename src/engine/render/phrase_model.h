#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace eng {

// A phrase model in BudouX's form: weights for the characters around each gap between two
// characters, taken one, two and three at a time. A phrase ends at a gap where the weights of
// what is found there add up to more than half of all the model's weights.
struct PhraseWeight {
    std::string_view key;  // one to three characters, UTF-8
    std::int32_t weight;
};

struct PhraseFeature {
    const PhraseWeight* weights;  // sorted by key, bytewise
    std::size_t size;
};

struct PhraseModel {
    // By the characters each looks at, for the gap before character i: one character at
    // i-3, i-2, i-1, i, i+1, i+2; two from i-2, i-1, i; three from i-3, i-2, i-1, i.
    PhraseFeature features[13];
    std::int64_t total;  // the sum of every weight
};

// BudouX's Japanese model (phrase_model_ja.cpp, written by tools/make_phrase_model.py).
extern const PhraseModel kJapanesePhrases;

// The gaps of a text where a phrase ends. `starts` holds the byte offset of each character of
// `text` (in order, the first at 0); the result has one flag per character, true where a phrase
// ends just before it (never before the first).
std::vector<bool> PhraseEnds(const PhraseModel& model, std::string_view text,
                             const std::vector<std::size_t>& starts);

}  // namespace eng
