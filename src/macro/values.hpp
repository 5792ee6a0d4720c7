// The macro language's one kind of value: text, at most 127 characters.
#pragma once
#include <string>
#include <string_view>

// Text that travels through the macro machinery is cut to this many characters.
constexpr std::size_t VALUE_LIMIT = 127;

// The value of anything that cannot be read.
inline constexpr const char* ERROR_TEXT = "ERROR";

// Leading blanks, an optional '-', an optional '+', then digits wrapping at 32 bits.
int text_to_integer(std::string_view text);
std::string integer_to_text(int value);
// False for a leading 'F', true for a leading 'T', otherwise a non-zero integer.
bool truth_of(std::string_view text);
const char* truth_text(bool value);
// The first VALUE_LIMIT characters of the text.
std::string bounded_value(std::string_view text);
