// The file cipher of CRYPT mode: a symmetric stream cipher over the printable
// characters, so enciphering and deciphering are the same routine.
#pragma once
#include <cstdint>

// The cipher's constants. Files written with them can only be read back with
// the very same values: never change them (tests/files/fixtures holds a file
// written with them).
constexpr int32_t CRYPT_RESET_VALUE = 1013;
constexpr uint32_t CRYPT_FOLD_MASK = 0x0FFFFFFF;  // bits kept of the accumulator
constexpr int CRYPT_FOLD_SHIFT = 28;              // the cleared top 4 bits are XORed
constexpr uint32_t CRYPT_FOLD_BITS = 0xF;         //   back into the lowest 4 bits
constexpr int32_t CRYPT_COUNTER_LIMIT = 29989;    // the counter wraps to 0 past this
constexpr uint32_t CRYPT_MULTIPLIER = 33;

// bytes null: reset the state to length. Otherwise transforms length bytes in
// place, continuing the running state.
void crypt_text(char* bytes, int length);
// The stored (enciphered) form of a key typed as text, at most 127 characters:
// destination holds 128 bytes.
void prepare_key_from_text(char* destination, const char* text);
// Leaves the cipher in the state reached by running the clear form of a stored
// key from the reset value; the stored key is not changed.
void seed_crypt_with_key(char* stored_key);

// Sets crypt_active for a transfer of the current buffer, asking for its key
// when it has none: TRUE or the key prompt's status.
int prepare_crypt();
// Asks for the current buffer's key (not echoed) and stores its enciphered form:
// TRUE or the prompt's status.
int ask_encryption_key();
