// The matcher: an element array run as a machine of ordered threads over the
// character view, so that its work grows with the text times the pattern.
#pragma once
#include "search/match.hpp"
#include "search/search_state.hpp"

struct FoundMatch {
    Position start;  // where the scan met the match
    Position far;    // its far end in the scan direction
    long length = 0;
    int groups = 0;  // groups the pattern numbers
    Region group_region[GROUP_LIMIT + 1] = {};
    long group_end_length[GROUP_LIMIT + 1] = {};
};

// The first match met scanning from `from` in the direction: the nearest start
// (never one where at_scan_end holds), and for it the match that greedy closures
// giving back one character at a time produce, with the same groups. A first
// PAT_SKIP_LITERAL finds the starts through its skip table. TRUE, FALSE, or
// ABORT when the user stops the scan.
int find_match(const PatternElement* pattern, int direction, const Position& from, FoundMatch& found);
