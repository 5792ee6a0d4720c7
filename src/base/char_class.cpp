/*
 * Classifies and converts single bytes through tables kept in the shared editor state, so a
 * changed entry affects every later lookup. A nonzero entry in a case table both marks the byte as
 * a letter of that case and gives its counterpart. Word characters come from a user-set table
 * while one is active, otherwise from the letter tables, digits and underscore.
 */
#include "base/char_class.hpp"

#include <cstring>

#include "base/editor_state.hpp"

namespace {
CharClassState& cs() { return editor.editing.char_class; }
// Keeps table indexes in 0 to 255 even for a negative char: -1 becomes 255.
unsigned byte(int c) { return static_cast<unsigned>(c) & 0xFF; }
}  // namespace

void init_char_tables() {
    cs().lower_to_upper = default_lower_to_upper();
    cs().upper_to_lower = default_upper_to_lower();
}

int is_lower(int c) { return cs().lower_to_upper[byte(c)] != 0; }
int is_upper(int c) { return cs().upper_to_lower[byte(c)] != 0; }
int is_letter(int c) { return is_lower(c) || is_upper(c); }
// Changing one byte of a UTF-8 sequence can corrupt it: 0xC3 to 0xE3 turns a two-byte lead into a
// three-byte one.
bool case_command_may_change(int c) { return !editor.text.utf8 || byte(c) < 0x80; }

int to_upper(int c) { return is_lower(c) ? cs().lower_to_upper[byte(c)] : static_cast<int>(byte(c)); }
int to_lower(int c) { return is_upper(c) ? cs().upper_to_lower[byte(c)] : static_cast<int>(byte(c)); }

int flip_case(int c) {
    if (is_lower(c)) return cs().lower_to_upper[byte(c)];
    if (is_upper(c)) return cs().upper_to_lower[byte(c)];
    return c;
}

void upcase_in_place(char* p) {
    if (is_lower(static_cast<unsigned char>(*p))) *p = static_cast<char>(to_upper(static_cast<unsigned char>(*p)));
}

void downcase_in_place(char* p) {
    if (is_upper(static_cast<unsigned char>(*p))) *p = static_cast<char>(to_lower(static_cast<unsigned char>(*p)));
}

// Writes one direction only; the way back needs set_upper_entry. A zero value makes the byte stop
// counting as lower case.
int set_lower_entry(const char* a, const char* b) {
    uint8_t value = static_cast<uint8_t>(b[0]);
    cs().lower_to_upper[static_cast<uint8_t>(a[0])] = value;
    return value;
}

int set_upper_entry(const char* a, const char* b) {
    uint8_t value = static_cast<uint8_t>(b[0]);
    cs().upper_to_lower[static_cast<uint8_t>(a[0])] = value;
    return value;
}

char* reverse_string(char* s) {
    size_t n = std::strlen(s);
    // For an empty string, n - 1 would wrap round to a huge index.
    for (size_t i = 0, j = n ? n - 1 : 0; i < j; ++i, --j) {
        char t = s[i];
        s[i] = s[j];
        s[j] = t;
    }
    return s;
}

int is_word_char(int c) {
    // An active set decides alone, even for UTF-8 bytes from 0x80 on.
    if (cs().word_char_set_active) return cs().word_char_set[byte(c)];
    unsigned b = byte(c);
    // Under UTF-8 a byte of 0x80 on starts or continues a character of some
    // script, whatever it is in Latin-1 (\xde leads Thaana letters).
    if (editor.text.utf8 && b >= 0x80) return 1;
    return is_letter(c) || (b >= '0' && b <= '9') || b == '_';
}

void set_word_chars(const char* text) {
    if (!text[0]) {
        cs().word_char_set_active = 0;
        return;
    }
    cs().word_char_set.fill(0);
    for (const char* p = text; *p; ++p) cs().word_char_set[static_cast<uint8_t>(*p)] = 1;
    cs().word_char_set_active = 1;
}

void word_chars_text(char* out, int size) {
    int n = 0;
    if (cs().word_char_set_active)
        for (int c = 1; c < 256 && n < size - 1; ++c)
            if (cs().word_char_set[c]) out[n++] = static_cast<char>(c);
    out[n] = '\0';
}
