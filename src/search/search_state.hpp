// Mutable state of patterns, matching and replacement.
#pragma once
#include <cstdint>

#include "editing/region.hpp"

constexpr uint16_t PAT_END = 0;
constexpr uint16_t PAT_SKIP_LITERAL = 1;
constexpr uint16_t PAT_LITERAL = 2;
constexpr uint16_t PAT_CHAR = 3;
constexpr uint16_t PAT_ANY = 4;
constexpr uint16_t PAT_CLASS = 5;
constexpr uint16_t PAT_NOT_CLASS = 6;
constexpr uint16_t PAT_BOL = 7;
constexpr uint16_t PAT_EOL = 8;
constexpr uint16_t PAT_BOW = 9;
constexpr uint16_t PAT_EOW = 10;
constexpr uint16_t PAT_GROUP_BEGIN = 11;
constexpr uint16_t PAT_GROUP_END = 12;
// Elements of a compiled replacement.
constexpr uint16_t REPL_GROUP = 13;
constexpr uint16_t REPL_MATCH = 14;
constexpr uint16_t PAT_KIND_MASK = 0x00FF;
constexpr uint16_t PAT_STAR = 0x100;
constexpr uint16_t PAT_PLUS = 0x200;
constexpr uint16_t PAT_OPTIONAL = 0x400;
constexpr uint16_t PAT_CLOSURE_MASK = PAT_STAR | PAT_PLUS | PAT_OPTIONAL;

constexpr int PATTERN_SIZE = 128;  // pattern texts and element arrays
constexpr int CLASS_SET_BYTES = 32;
constexpr int GROUP_LIMIT = 9;

struct SkipTable {
    int32_t retry_shift = 0;
    int32_t last_index = 0;
    int32_t skip[256] = {};
    char text[PATTERN_SIZE] = "";
};

struct PatternElement {
    uint16_t kind = PAT_END;
    int character = 0;             // PAT_CHAR; the group number for the group markers
    char* text = nullptr;          // PAT_LITERAL, owned
    unsigned char* set = nullptr;  // PAT_CLASS, PAT_NOT_CLASS: owned by the forward array
    SkipTable* table = nullptr;    // PAT_SKIP_LITERAL: owned, or one of the plain tables
};

struct SearchState {
    char search_pattern[PATTERN_SIZE] = "";
    char reverse_pattern[PATTERN_SIZE] = "";
    PatternElement compiled_pattern[PATTERN_SIZE] = {};
    PatternElement compiled_reverse[PATTERN_SIZE] = {};
    SkipTable forward_skip_table;
    SkipTable backward_skip_table;
    PatternElement plain_forward[2] = {};
    PatternElement plain_reverse[2] = {};
    int pattern_is_magic = 0;
    int group_count = 0;
    char* group_text[GROUP_LIMIT + 1] = {};  // texts of the last match's groups (0: the whole match)
    char* match_text = nullptr;              // $match

    // The last match: its leftmost position and length (a line break counts one),
    // and where each group began and how far the match had got at its end.
    Line* match_line = nullptr;
    int32_t match_offset = 0;
    long match_length = 0;
    Region group_region[GROUP_LIMIT + 1] = {};
    long group_end_length[GROUP_LIMIT + 1] = {};
    int match_groups = 0;  // groups the last match recorded (0 for a plain search)

    // Replacement.
    char replace_pattern[PATTERN_SIZE] = "";
    PatternElement compiled_replacement[PATTERN_SIZE] = {};
    int replacement_is_magic = 0;
    char* undo_text = nullptr;  // what the last query replacement removed
    long undo_length = 0;
    long last_inserted_length = 0;
};

// Releases everything the search state owns (patterns, match and group texts,
// the compiled replacement).
void free_search_state();
