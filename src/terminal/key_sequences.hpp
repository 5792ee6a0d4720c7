// Function-key sequences: a tree of known byte sequences, each ending in one key
// code, and the reader that turns input bytes into key codes.
#pragma once
#include "base/key_code.hpp"

// Stores a sequence for a key. Texts shorter than two characters are ignored
// (FALSE, no message); a sequence already stored keeps its first key (TRUE).
int add_sequence(const char* text, KeyCode key);

// Reads input bytes (from the state's byte source, or the tty) and queues the key
// codes they make: a complete stored sequence gives its one key, anything else
// arrives byte by byte.
void read_key_sequence();

// The next byte of a sequence from the reader's source: TIMED_OUT when none
// arrives within half a second.
int read_sequence_byte_timed();

// The terminal's key queue.
bool key_queue_empty();
void queue_key(KeyCode key);  // a full queue drops the key with a beep
KeyCode take_queued_key();    // the queue must not be empty

// Interprets a $palette assignment: "KEYMAP <key> <sequence>" or "CLRMAP <n> <string>".
void palette_command(const char* text);

