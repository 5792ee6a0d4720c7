/*
 * Converts between the text that macro values consist of and the integers and truth values that
 * functions and conditions work with.
 */
#include "macro/values.hpp"

#include <cstdint>

int text_to_integer(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    int sign = 1;
    if (i < text.size() && text[i] == '-') {
        sign = -1;
        ++i;
    }
    // The signs are tested one after the other, so "-+5" is read as -5.
    if (i < text.size() && text[i] == '+') ++i;
    // Unsigned arithmetic wraps at 32 bits as macro integers do, without overflow.
    std::uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
    if (sign < 0) value = 0u - value;
    return static_cast<int>(value);
}

std::string integer_to_text(int value) { return std::to_string(value); }

bool truth_of(std::string_view text) {
    if (!text.empty() && text[0] == 'F') return false;
    if (!text.empty() && text[0] == 'T') return true;
    // Just capital letters decide by themselves: "true" has no digits, converts to 0 and is
    // therefore false.
    return text_to_integer(text) != 0;
}

const char* truth_text(bool value) { return value ? "TRUE" : "FALSE"; }

std::string bounded_value(std::string_view text) {
    return std::string(text.substr(0, VALUE_LIMIT));
}
