// Bounded copying of NUL-terminated text into fixed fields.
#pragma once

// Copies at most n characters and always terminates: destination holds n + 1 bytes.
inline void copy_bounded(char* destination, const char* source, int n) {
    int i = 0;
    for (; i < n && source[i]; ++i) destination[i] = source[i];
    destination[i] = '\0';
}
