// Mutable state of the message line.
#pragma once

struct MessageState {
    int message_present = 0;
    int cursor_row = 1000;  // 1000: unknown, so the first move is always sent
    int cursor_column = 1000;
    char lastmesg[128] = "";
    int lastmesg_length = 0;
};
