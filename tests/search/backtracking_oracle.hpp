// The backtracking matcher the thread matcher replaced, kept as the reference the
// differential test compares it with: each start tried in turn, closures greedy
// and giving back one character at a time. Its work can grow exponentially with
// the closures, so it is only fit for short texts and patterns.
#pragma once
#include "search/thread_matcher.hpp"

// The first match met scanning from `from` in the direction, as find_match reports it.
bool oracle_find_match(PatternElement* pattern, int direction, const Position& from, FoundMatch& found);
