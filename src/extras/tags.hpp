// The tags file: its per-folder records, the initial-letter index and the reading
// of entries. Everything here only reads the file.
#pragma once
#include <cstdio>

constexpr int TAG_INDEX_SLOTS = 53;  // '_', 'A'..'Z', 'a'..'z'
constexpr int TAG_WORD_LIMIT = 29;
constexpr int TAG_LINE_LIMIT = 255;
constexpr int TAG_PATH_LIMIT = 255;
constexpr int TAG_PATTERN_LIMIT = 64;

struct TagsFile {
    TagsFile* next = nullptr;
    char directory[TAG_PATH_LIMIT + 1] = "";  // ends in '/'; "./" for the current folder
    FILE* file = nullptr;                     // open for reading until the editor ends
    char tag_word[TAG_WORD_LIMIT + 1] = "";
    char return_file[TAG_PATH_LIMIT + 1] = "";  // empty: nothing to go back to
    int indexed = 0;
    long index[TAG_INDEX_SLOTS] = {};
};

// What a tags line held for one name.
struct TagEntry {
    char file[TAG_PATH_LIMIT + 1] = "";           // completed with the tags file's folder
    char pattern[TAG_PATTERN_LIMIT + 1] = "";    // plain text of the defining line
};

enum TagEntryStatus {
    TAG_ENTRY_OK,
    TAG_ENTRY_MALFORMED,     // fields missing, or no pattern of the form /^text/
    TAG_ENTRY_PATH_TOO_LONG, // folder and file name together exceed TAG_PATH_LIMIT
    TAG_ENTRY_CLIMBS_OUT,    // the file name has a ".." component
};

// The index slot of a name's first character, or -1 for any other character.
int tag_index_slot(int c);
// Fills index (every slot -1 first) with the offset of the first line of each run
// of lines sharing an initial slot, reading the whole file from its start.
void index_tags(FILE* file, long index[TAG_INDEX_SLOTS]);
// Reads lines on from the file's position for the entry of word (its name followed
// by a tab); line receives it, cut to TAG_LINE_LIMIT characters. False when a line
// sorting after word, a longer name, or the end of the file comes first.
bool next_tag_line(FILE* file, const char* word, char (&line)[TAG_LINE_LIMIT + 1]);
// Splits an entry line into its file, completed with directory when it has no
// '/', and the plain text of its pattern, with its backslash escapes undone.
TagEntryStatus parse_tag_line(const char* line, const char* directory, TagEntry& entry);
// The record of a tags file opened for the folder, or null when it cannot be
// opened (or memory is exhausted, when out_of_memory is set).
TagsFile* open_tags_file(const char* directory, bool* out_of_memory);
void close_tags_files(TagsFile* list);
