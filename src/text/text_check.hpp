// A check of the text store's invariants: the line rings of every buffer, their
// line-number caches and hidden lines, and every view of them (window dots, marks
// and top lines, the positions a buffer keeps while no window shows it, the
// window counts). Slow, for tests and soaks.
#pragma once
#include <optional>
#include <string>

// A description of the first broken invariant, or nothing when all hold.
std::optional<std::string> check_text_store();
