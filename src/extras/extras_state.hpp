// Mutable state of the abbreviations and the tags lookup.
#pragma once
#include <cstdio>

constexpr int ABBREVIATION_NAME_LIMIT = 32;
constexpr int ABBREVIATION_WORD_LIMIT = 127;

struct Abbreviation {
    Abbreviation* next = nullptr;
    char name[ABBREVIATION_NAME_LIMIT + 1] = "";
    char* expansion = nullptr;  // owned
};

struct TagsFile;

struct ExtrasState {
    Abbreviation* abbreviation_list = nullptr;  // ascending byte order of names
    char abbreviation_word[ABBREVIATION_WORD_LIMIT + 1] = "";
    int abbreviation_word_length = 0;

    TagsFile* tags_files = nullptr;
    TagsFile* current_tags_file = nullptr;
    int tag_in_same_file = 0;
    int last_tag_found = 0;
};

// Frees the abbreviations and closes the tags files.
void release_extras_state();
