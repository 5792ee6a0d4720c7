#include "search/thread_matcher.hpp"

#include <cstring>
#include <random>
#include <string>

#include "backtracking_oracle.hpp"
#include "editor_fixture.hpp"
#include "search/pattern.hpp"
#include "text/line_number.hpp"

namespace {

class ThreadMatcherTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        init_plain_patterns();
    }
    // The pattern as a typed one is prepared; false when it does not compile.
    static bool use_pattern(const std::string& pattern, bool magic) {
        free_compiled_pattern();
        std::strcpy(editor.search.search_pattern, pattern.c_str());
        build_skip_tables();
        return !magic || compile_pattern() == TRUE;
    }
    // The array a hunt in the direction would use.
    static PatternElement* array(int direction) {
        SearchState& s = editor.search;
        bool magic = s.pattern_is_magic && (current_buffer->modes & MODE_MAGIC);
        if (direction == FORWARD) return magic ? s.compiled_pattern : s.plain_forward;
        return magic ? s.compiled_reverse : s.plain_reverse;
    }
    // Line breaks and carriage returns shown as \n and \r.
    static std::string visible(const std::string& text) {
        std::string out;
        for (char c : text) out += c == '\n' ? "\\n" : c == '\r' ? "\\r" : std::string(1, c);
        return out;
    }
    static std::string where(const Position& p) {
        return std::to_string(line_number_of(current_buffer, p.line)) + ":" + std::to_string(p.offset);
    }
};

// Pieces of patterns over a small alphabet, so that matches are frequent and
// the closures have choices to make.
const char* const PIECES[] = {"a",   "b",  "A",  "ab", "ba",  "\r", ".",   "[ab]", "[^a]", "[a-b\r]", "*",   "+",
                              "?",   "*",  "*",  "+",  "^",   "$",   "\\<", "\\>",  "\\.",  " ",       "B",   "a*",
                              "b+",  ".*", "b*", "[^b]*", "a?", "[ab]*"};
constexpr int PIECE_COUNT = sizeof PIECES / sizeof PIECES[0];
const char TEXT_CHARS[] = "aaabbbAB .\n";

std::string random_pattern(std::mt19937& random) {
    std::uniform_int_distribution<int> pieces(1, 4), piece(0, PIECE_COUNT - 1), coin(0, 3);
    std::string pattern;
    int n = pieces(random);
    int open = 0;
    for (int i = 0; i < n; ++i) {
        if (coin(random) == 0 && open < 3) {
            pattern += "\\(";
            ++open;
        }
        pattern += PIECES[piece(random)];
        if (open > 0 && coin(random) == 0) {
            pattern += "\\)";
            --open;
        }
    }
    while (open-- > 0) pattern += "\\)";
    return pattern;
}

// Mostly short texts; one in eight longer, so that closures meet long runs.
std::string random_text(std::mt19937& random) {
    std::uniform_int_distribution<int> length(0, random() % 8 ? 16 : 48), character(0, sizeof TEXT_CHARS - 2);
    std::string text;
    for (int n = length(random); n > 0; --n) text += TEXT_CHARS[character(random)];
    return text;
}

// Seeded random patterns and texts: the thread matcher must find exactly what
// the backtracking matcher finds, start, far end, length and every group.
TEST_F(ThreadMatcherTest, FindsWhatBacktrackingFindsOnRandomPatternsAndTexts) {
    std::mt19937 random(20261224);
    long compared = 0;
    long matched = 0;
    while (compared < 100000) {
        std::string pattern = random_pattern(random);
        const bool magic = random() % 4 != 0;
        const bool exact = random() % 2 == 0;
        current_buffer->modes = (magic ? MODE_MAGIC : 0) | (exact ? MODE_EXACT : 0);
        if (!use_pattern(pattern, magic)) continue;
        for (int t = 0; t < 8; ++t) {
            std::string text = random_text(random);
            set_text(text);
            // Any place in the buffer, the end (the header) included.
            int lines = line_number_of(current_buffer, current_buffer->header);
            Line* lp = line_at_number(current_buffer, 1 + static_cast<int>(random() % lines));
            Position from{lp, lp == current_buffer->header ? 0 : static_cast<int32_t>(random() % (lp->used + 1))};
            for (int direction : {FORWARD, REVERSE}) {
                FoundMatch expected, got;
                bool want = oracle_find_match(array(direction), direction, from, expected);
                bool have = find_match(array(direction), direction, from, got) == TRUE;
                ++compared;
                std::string trace = "pattern \"" + visible(pattern) + "\" text \"" + visible(text) + "\" from " + where(from) +
                                    (direction ? " backward" : " forward") + (magic ? " MAGIC" : "") +
                                    (exact ? " EXACT" : "");
                ASSERT_EQ(have, want) << trace;
                if (!want) continue;
                ++matched;
                ASSERT_EQ(where(got.start), where(expected.start)) << trace;
                ASSERT_EQ(where(got.far), where(expected.far)) << trace;
                ASSERT_EQ(got.length, expected.length) << trace;
                ASSERT_EQ(got.groups, expected.groups) << trace;
                for (int n = 1; n <= expected.groups; ++n) {
                    const Region& g = got.group_region[n];
                    const Region& e = expected.group_region[n];
                    ASSERT_EQ(where({g.line, g.offset}), where({e.line, e.offset})) << trace << " group " << n;
                    ASSERT_EQ(g.size, e.size) << trace << " group " << n;
                    ASSERT_EQ(got.group_end_length[n], expected.group_end_length[n]) << trace << " group " << n;
                }
            }
        }
    }
    // The cases must exercise matching, not only failure (about a fifth match).
    EXPECT_GT(matched, compared / 8);
}

}  // namespace
