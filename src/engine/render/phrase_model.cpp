/*
 * Decides where phrases end by scoring each gap between characters. PhraseEnds cuts thirteen small
 * windows of text around the gap, using the byte offsets in `starts`, and Weight finds each one's
 * weight by binary search, which works only on tables sorted bytewise. The gap ends a phrase when
 * the sum passes half the model's total.
 */
#include "engine/render/phrase_model.h"

#include <algorithm>

namespace eng {

namespace {

std::int64_t Weight(const PhraseFeature& f, std::string_view key) {
    const PhraseWeight* end = f.weights + f.size;
    const PhraseWeight* it = std::lower_bound(
        f.weights, end, key, [](const PhraseWeight& w, std::string_view k) { return w.key < k; });
    return it != end && it->key == key ? it->weight : 0;
}

}  // namespace

std::vector<bool> PhraseEnds(const PhraseModel& model, std::string_view text,
                             const std::vector<std::size_t>& starts) {
    // The windows of the features, as [first, first + length) around the gap before i.
    static constexpr struct {
        int first, length;
    } kWindows[13] = {{-3, 1}, {-2, 1}, {-1, 1}, {0, 1},  {1, 1},  {2, 1}, {-2, 2},
                      {-1, 2}, {0, 2},  {-3, 3}, {-2, 3}, {-1, 3}, {0, 3}};
    const auto n = static_cast<long>(starts.size());
    auto at = [&](long i) { return i < n ? starts[static_cast<size_t>(i)] : text.size(); };
    std::vector<bool> ends(starts.size(), false);
    for (long i = 1; i < n; ++i) {
        std::int64_t sum = 0;
        for (int f = 0; f < 13; ++f) {
            long from = i + kWindows[f].first, to = from + kWindows[f].length;
            // A window reaching past either end of the text adds nothing: at i = 1, the one
            // starting at i - 3 is skipped.
            if (from < 0 || to > n) continue;
            sum += Weight(model.features[f], text.substr(at(from), at(to) - at(from)));
        }
        // Doubling the sum avoids halving an odd total: with total 7, a sum of 4 ends a phrase and
        // 3 does not.
        ends[static_cast<size_t>(i)] = 2 * sum > model.total;
    }
    return ends;
}

}  // namespace eng
