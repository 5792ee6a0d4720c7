// Mutable state of the editing commands and character classes.
#pragma once

struct EditingState {
};
