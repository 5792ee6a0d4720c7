#include "text/utf8.hpp"

#include <langinfo.h>

#include <cstring>
#include <cwchar>

#include "base/editor_state.hpp"
#include "base/feature_switch.hpp"

int sequence_length(int lead) {
    unsigned char c = static_cast<unsigned char>(lead);
    return c < 0xC2 ? 0 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : c < 0xF5 ? 4 : 0;
}

namespace {

bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of a valid sequence that starts at text, or 0. Overlong forms,
// surrogates and code points past U+10FFFF are not valid.
int valid_sequence_length(const unsigned char* s, int available) {
    unsigned char c = s[0];
    int length = sequence_length(c);
    if (length == 0 || length > available) return 0;
    for (int i = 1; i < length; ++i)
        if (!is_continuation(s[i])) return 0;
    if (c == 0xE0 && s[1] < 0xA0) return 0;   // overlong
    if (c == 0xED && s[1] >= 0xA0) return 0;  // surrogate
    if (c == 0xF0 && s[1] < 0x90) return 0;   // overlong
    if (c == 0xF4 && s[1] >= 0x90) return 0;  // beyond U+10FFFF
    return length;
}

}  // namespace

bool locale_is_utf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset && std::strcmp(codeset, "UTF-8") == 0 && !feature_turned_off("TARNEL_NOUTF8");
}

namespace {

// The bytes of the one code point at text (a valid sequence), or 1.
int code_point_length(const char* text, int available) {
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    if (s[0] < 0x80) return 1;
    int length = valid_sequence_length(s, available);
    return length ? length : 1;
}

// Where the code point that ends at offset starts.
int code_point_start(const char* text, int offset) {
    // A sequence is at most four bytes long: its start lies within them.
    for (int start = offset - 1; start >= 0 && start >= offset - 4; --start)
        if (!is_continuation(static_cast<unsigned char>(text[start])))
            return code_point_length(text + start, offset - start) == offset - start ? start : offset - 1;
    return offset - 1;
}

// Whether the code point at text takes no column: a combining mark, which
// belongs to the character before it.
bool joins_previous(const char* text, int available) {
    if (static_cast<unsigned char>(text[0]) < 0x80) return false;
    int length;
    return multibyte_width(text, available, length) == 0;
}

}  // namespace

// A letter and the combining marks after it are one character: the dot never
// stands between them, and deleting the letter takes its marks.
int character_length(const char* text, int available) {
    if (!editor.text.utf8 || available <= 0) return 1;
    int length = code_point_length(text, available);
    while (length < available && joins_previous(text + length, available - length))
        length += code_point_length(text + length, available - length);
    return length;
}

int previous_character_start(const char* text, int offset) {
    if (offset <= 0) return 0;
    if (!editor.text.utf8) return offset - 1;
    int start = code_point_start(text, offset);
    while (start > 0 && joins_previous(text + start, offset - start)) start = code_point_start(text, start);
    return start;
}

int multibyte_width(const char* text, int available, int& length) {
    length = 1;
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    if (!editor.text.utf8 || available <= 0 || s[0] < 0x80) return -1;
    int n = valid_sequence_length(s, available);
    if (n == 0) return -1;
    char32_t code = s[0] & (0x7F >> n);
    for (int i = 1; i < n; ++i) code = (code << 6) | (s[i] & 0x3F);
    int width = wcwidth(static_cast<wchar_t>(code));
    if (width < 0) return -1;
    length = n;
    return width;
}
