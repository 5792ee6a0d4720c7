// Mutable state of the message line.
#pragma once

// The cursor's place is not known, so the next move is always sent.
constexpr int CURSOR_UNKNOWN = 1000;

struct MessageState {
    int message_present = 0;
    int cursor_row = CURSOR_UNKNOWN;
    int cursor_column = CURSOR_UNKNOWN;
    char lastmesg[128] = "";
    int lastmesg_length = 0;
    // Under UTF-8, the first bytes of a character not yet whole (an echo gets
    // them a key at a time): it is sent when its last byte comes.
    char pending[4] = {};
    int pending_length = 0;
};
