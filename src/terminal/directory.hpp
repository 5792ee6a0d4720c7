// The directory reader behind file-name completion and the file listing: one
// directory at a time, entries one by one as paths, only regular files and
// directories, directories marked by a trailing '/'.
#pragma once
#include <dirent.h>

constexpr int DIRECTORY_PATH_SIZE = 257;  // 256 characters and the NUL

struct DirectoryState {
    DIR* stream = nullptr;
    char directory[DIRECTORY_PATH_SIZE] = "";  // the pattern's directory part, '/' included
    int directory_length = 0;
    char path[DIRECTORY_PATH_SIZE] = "";  // the entry last returned
};

// Starts listing the directory part of pattern (up to its last '/'; the current
// directory without one) and returns its first entry, or null.
const char* first_file(const char* pattern);
// The next entry as directory part plus name ('/' appended to directories), valid
// until the next call; null at the end.
const char* next_file();
// Closes a listing left open.
void close_directory();
