// Characters of more than one byte, when the text is UTF-8: where one starts
// and ends, so that motion and deletion never split one. Bytes that are not
// valid UTF-8 are characters of one byte each. With UTF-8 off every byte is a
// character, as for any 8-bit text.
#pragma once

// Whether the locale's character set is UTF-8 (after setlocale) and
// TARNEL_NOUTF8 is not set; the answer goes into the text state.
bool locale_is_utf8();

// The bytes a UTF-8 sequence that starts with the byte lead has (2 to 4), or 0
// when no valid sequence starts with it.
int sequence_length(int lead);
// The bytes of the character that starts at text, of which available bytes
// are there: a valid sequence (1 to 4 bytes, 1 for an invalid or cut-off one)
// with the combining marks that follow it, which belong to it.
int character_length(const char* text, int available);
// The offset at which the character that ends at offset begins (back over
// combining marks to their letter).
int previous_character_start(const char* text, int offset);
// The columns the valid multi-byte character at text takes on the screen (0
// for a combining mark, 2 for a wide character), with its length in bytes;
// -1 (and length 1) when there is none there, when it has no printable form
// (a C1 control, an unassigned code point) or when UTF-8 is off.
int multibyte_width(const char* text, int available, int& length);
