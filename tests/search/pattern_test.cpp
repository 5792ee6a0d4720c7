/*
 * Checks how compile_pattern turns the search pattern into a forward and a reverse element array,
 * and how errors and pattern changes clear them. Most tests write the pattern straight into the
 * editor state through compile, then inspect the arrays, either as text from describe or field by
 * field. The remaining ones cover set_search_pattern, which replaces the pattern and discards all
 * that was derived from the old one, and the distances in the skip table.
 */
#include "search/pattern.hpp"

#include <cstring>

#include "editor_fixture.hpp"
#include "text/allocator.hpp"

namespace {

class PatternTest : public EditorTest {
protected:
    // The compiled arrays hold heap-allocated class sets, so they are released while the base
    // fixture's state still stands.
    void TearDown() override {
        free_compiled_pattern();
        EditorTest::TearDown();
    }
    int compile(const char* pattern) {
        std::strcpy(editor.search.search_pattern, pattern);
        return compile_pattern();
    }
    // One word per element: kind name, its closure, and its character or text.
    static std::string describe(const PatternElement* array) {
        // Indexed by the element's kind with the closure bits masked off, so the names must stay
        // in the order of the PAT_ kind values.
        static const char* names[] = {"END", "SKIP", "LIT", "CHAR", "ANY", "CLASS", "NCLASS",
                                      "BOL", "EOL", "BOW", "EOW", "GB", "GE"};
        std::string out;
        for (const PatternElement* e = array; e->kind != PAT_END; ++e) {
            if (!out.empty()) out += ' ';
            out += names[e->kind & PAT_KIND_MASK];
            if (e->kind & PAT_STAR) out += '*';
            if (e->kind & PAT_PLUS) out += '+';
            if (e->kind & PAT_OPTIONAL) out += '?';
            switch (e->kind & PAT_KIND_MASK) {
            case PAT_CHAR: out += std::string(":") + static_cast<char>(e->character); break;
            case PAT_LITERAL: out += std::string(":") + e->text; break;
            case PAT_SKIP_LITERAL: out += std::string(":") + e->table->text; break;
            case PAT_GROUP_BEGIN:
            // For a group element the character field holds the group's number, so it is printed
            // as a decimal and not as a character.
            case PAT_GROUP_END: out += std::string(":").append(std::to_string(e->character)); break;
            }
        }
        return out;
    }
};

TEST_F(PatternTest, CompiledForms) {
    struct Case { const char* pattern; const char* forward; const char* reverse; };
    // The rows show when a metacharacter is literal: "^" away from the start, "$" away from the
    // end, and a closure with nothing before it or straight after another closure. A run of plain
    // characters becomes SKIP if it is the first element and LIT later on, and a single one
    // becomes CHAR. A closure binds only to the last character, which splits the run in "ab*c".
    // The reverse array turns round both the elements and the text within them, so a group's end
    // comes before its beginning.
    const Case cases[] = {
        {"a^b", "SKIP:a^b", "SKIP:b^a"},
        {"^ab", "BOL LIT:ab", "SKIP:ba BOL"},
        {"ab$", "SKIP:ab EOL", "EOL LIT:ba"},
        {"a$b", "SKIP:a$b", "SKIP:b$a"},
        {"*a", "SKIP:*a", "SKIP:a*"},
        {"a**", "CHAR*:a CHAR:*", "CHAR:* CHAR*:a"},
        {"ab*c", "CHAR:a CHAR*:b CHAR:c", "CHAR:c CHAR*:b CHAR:a"},
        {"abc.d", "SKIP:abc ANY CHAR:d", "CHAR:d ANY LIT:cba"},
        {"x\\(a*\\)y", "CHAR:x GB:1 CHAR*:a GE:1 CHAR:y", "CHAR:y GE:1 CHAR*:a GB:1 CHAR:x"},
        {"\\(\\(a\\)\\)", "GB:1 GB:2 CHAR:a GE:2 GE:1", "GE:1 GE:2 CHAR:a GB:2 GB:1"},
        {"\\<the\\>", "BOW LIT:the EOW", "EOW LIT:eht BOW"},
        {"a\\.b", "SKIP:a.b", "SKIP:b.a"},
        {"ab\\", "SKIP:ab\\", "SKIP:\\ba"},
        {"[ab]+c", "CLASS+ CHAR:c", "CHAR:c CLASS+"},
        {"\\)x", "SKIP:)x", "SKIP:x)"},
        // An escaped backslash is a literal backslash, also at the start of a run.
        {"\\\\n", "SKIP:\\n", "SKIP:n\\"},
        {"\\\\*", "CHAR*:\\", "CHAR*:\\"},
        {"\\\\(", "SKIP:\\(", "SKIP:(\\"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(compile(c.pattern), TRUE) << c.pattern;
        EXPECT_EQ(describe(editor.search.compiled_pattern), c.forward) << c.pattern;
        EXPECT_EQ(describe(editor.search.compiled_reverse), c.reverse) << c.pattern;
    }
}

TEST_F(PatternTest, MagicFlagOnlyForMetacharacters) {
    compile("plain");
    EXPECT_EQ(editor.search.pattern_is_magic, 0);
    // "a\.b" compiles to a single literal, yet it counts as magic: the raw pattern still holds the
    // backslash, which a plain search would look for in the text.
    compile("a\\.b");
    EXPECT_EQ(editor.search.pattern_is_magic, 1);
}

TEST_F(PatternTest, ClassMembers) {
    struct Case { const char* pattern; const char* members; };
    // A "-" is literal when it comes first, last or escaped, and a descending range such as [c-a]
    // falls back to its three characters. Members are listed in byte order, which puts "-" before
    // the letters.
    const Case cases[] = {
        {"[a-c]", "abc"}, {"[a-a]", "a"}, {"[c-a]", "-ac"}, {"[-a]", "-a"},
        {"[a-]", "-a"},   {"[\\]]", "]"}, {"[\\-x]", "-x"}, {"[\xE9]", "\xE9"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(compile(c.pattern), TRUE) << c.pattern;
        const unsigned char* set = editor.search.compiled_pattern[0].set;
        std::string members;
        // The counter is an int because an unsigned char could never reach 256 and the loop would
        // not end.
        for (int v = 0; v < 256; ++v)
            if (class_has(set, v)) members += static_cast<char>(v);
        EXPECT_EQ(members, c.members) << c.pattern;
    }
    ASSERT_EQ(compile("[^x]"), TRUE);
    // Negation is carried by the element's kind.
    EXPECT_EQ(editor.search.compiled_pattern[0].kind, PAT_NOT_CLASS);
}

TEST_F(PatternTest, CompileErrorsLeaveNothingCompiled) {
    struct Case { const char* pattern; const char* message; };
    // A "]" directly after "[" or "[^" closes the class, which leaves it empty. In "[ab\" the
    // trailing backslash does not close it. The long row of open groups is reported for its
    // number, not for the missing ends.
    const Case cases[] = {
        {"\\(a", "Group not ended"},
        {"[]a", "%No characters in character class"},
        {"[^]", "%No characters in character class"},
        {"[ab", "%Character class not ended"},
        {"[ab\\", "%Character class not ended"},
        {"\\(\\(\\(\\(\\(\\(\\(\\(\\(\\(a", "Too many groups"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compile(c.pattern), FALSE) << c.pattern;
        EXPECT_EQ(lastmesg(), c.message) << c.pattern;
        // PAT_END in the first slot makes each array read as empty, so no half-built pattern can
        // be run.
        EXPECT_EQ(editor.search.compiled_pattern[0].kind, PAT_END);
        EXPECT_EQ(editor.search.compiled_reverse[0].kind, PAT_END);
        EXPECT_EQ(editor.search.group_count, 0);
    }
    editor.text.failing_heap_requests = 1;  // the class set
    EXPECT_EQ(compile("a[bc]"), FALSE);
    EXPECT_EQ(lastmesg(), "%Out of memory");
    // The "a" ahead of the class needs no heap and was compiled before the failure, yet it must be
    // discarded as well.
    EXPECT_EQ(editor.search.compiled_pattern[0].kind, PAT_END);
}

TEST_F(PatternTest, SettingThePatternDiscardsTheCompiledOne) {
    // The group and the class give the old pattern a group count and a heap-held set, so there is
    // something to clear.
    ASSERT_EQ(compile("\\(a\\)[bc]"), TRUE);
    editor.search.match_text = duplicate_text("ab");
    set_search_pattern("xyz");
    EXPECT_STREQ(editor.search.search_pattern, "xyz");
    EXPECT_EQ(editor.search.compiled_pattern[0].kind, PAT_END);
    EXPECT_EQ(editor.search.compiled_reverse[0].kind, PAT_END);
    EXPECT_EQ(editor.search.group_count, 0);
    EXPECT_EQ(editor.search.pattern_is_magic, 0);
    EXPECT_EQ(editor.search.match_text, nullptr);  // $match reads as empty
    // set_search_pattern also rebuilds both skip tables, the backward one from the reversed text.
    EXPECT_STREQ(editor.search.forward_skip_table.text, "xyz");
    EXPECT_STREQ(editor.search.backward_skip_table.text, "zyx");
}

TEST_F(PatternTest, SkipTableGivesCasePartnersTheSameSkips) {
    SkipTable t;
    fill_skip_table("abca", &t);
    // A character's skip is the distance from its last occurrence to the pattern's last index: "b"
    // at 1 gives 3 - 1 = 2, and the final "a" gives 0. A character not in the pattern skips its
    // whole length, 4.
    EXPECT_EQ(t.last_index, 3);
    EXPECT_EQ(t.skip['a'], 0);
    EXPECT_EQ(t.skip['A'], 0);
    EXPECT_EQ(t.skip['b'], 2);
    EXPECT_EQ(t.skip['B'], 2);
    EXPECT_EQ(t.skip['c'], 1);
    EXPECT_EQ(t.skip['z'], 4);
    EXPECT_EQ(t.retry_shift, 3 + 3);  // the last 'a' had skip 3 (from position 0) before it was zeroed
}

}  // namespace
