// Mutable state of patterns, matching and replacement.
#pragma once

struct SearchState {
};
