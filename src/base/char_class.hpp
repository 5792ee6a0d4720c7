// Character classes: letters and their case pairs, word characters. Table-driven
// rather than taken from the locale, so macro text can redefine both.
#pragma once
#include <array>
#include <cstdint>

using CharTable = std::array<uint8_t, 256>;

// The pairs every run starts with: 'a'..'z' and 0xE0..0xFD with the characters
// 0x20 below them.
constexpr CharTable default_lower_to_upper() {
    CharTable table{};
    for (int c = 0x61; c <= 0x7A; ++c) table[c] = static_cast<uint8_t>(c ^ 0x20);
    for (int c = 0xE0; c <= 0xFD; ++c) table[c] = static_cast<uint8_t>(c ^ 0x20);
    return table;
}
constexpr CharTable default_upper_to_lower() {
    CharTable table{};
    for (int c = 0x61; c <= 0x7A; ++c) table[c ^ 0x20] = static_cast<uint8_t>(c);
    for (int c = 0xE0; c <= 0xFD; ++c) table[c ^ 0x20] = static_cast<uint8_t>(c);
    return table;
}

struct CharClassState {
    CharTable lower_to_upper = default_lower_to_upper();  // non-zero: lower case, with its partner
    CharTable upper_to_lower = default_upper_to_lower();  // non-zero: upper case, with its partner
    CharTable word_char_set = {};                         // 1: a word character, while active
    int word_char_set_active = 0;
};

// Start-up: the default case pairs (the word set is left alone).
void init_char_tables();

// Each test reads only the low 8 bits of c, as an unsigned byte.
int is_lower(int c);
int is_upper(int c);
int is_letter(int c);
int to_upper(int c);
int to_lower(int c);
int flip_case(int c);
// Whether the case commands may change byte c: under UTF-8 only ASCII, a byte
// from 128 being part of a character the case tables do not describe.
bool case_command_may_change(int c);
void upcase_in_place(char* p);
void downcase_in_place(char* p);
// The &slower and &supper functions: one entry of a case table becomes b's first
// character (0 when b is empty); returns that character.
int set_lower_entry(const char* a, const char* b);
int set_upper_entry(const char* a, const char* b);
char* reverse_string(char* s);

int is_word_char(int c);
// A space or a tab.
inline bool is_blank(int c) { return c == ' ' || c == '\t'; }

// $wchars: a non-empty text makes exactly its characters word characters; the
// empty text brings back the default rule (letters, digits, '_').
void set_word_chars(const char* text);
// $wchars as read: the set's characters in ascending order, or empty while the
// default rule applies. out holds size bytes (257 hold every character).
void word_chars_text(char* out, int size);
