/*
 * Enciphers and deciphers text in place with a running accumulator and counter kept in
 * editor.files. Since each call continues that state, results depend on the order of calls and on
 * the reset before them. Buffers hold their key in enciphered form; prepare_crypt turns it into a
 * starting state before a transfer, asking for a key if there is none.
 */
#include "files/crypt.hpp"

#include <cstring>

#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "base/text_copy.hpp"
#include "interaction/prompts.hpp"

namespace {

constexpr int PRINTABLE_COUNT = 95;  // ' ' to '~'

int fold_into_range(int value) {
    while (value < 0) value += PRINTABLE_COUNT;
    while (value >= PRINTABLE_COUNT) value -= PRINTABLE_COUNT;
    return value;
}

}  // namespace

void crypt_text(char* bytes, int length) {
    FileState& fs = editor.files;
    if (!bytes) {
        fs.crypt_accumulator = length;
        fs.crypt_counter = length;
        return;
    }
    uint32_t accumulator = static_cast<uint32_t>(fs.crypt_accumulator);
    int32_t counter = fs.crypt_counter;
    for (int i = 0; i < length; ++i) {
        int c = static_cast<unsigned char>(bytes[i]);
        // Bytes outside the printable range pass through unchanged and do not advance the state.
        if (c < ' ' || c > '~') continue;
        uint32_t folded = (accumulator & CRYPT_FOLD_MASK) ^
                          ((accumulator >> CRYPT_FOLD_SHIFT) & CRYPT_FOLD_BITS);
        int k = static_cast<int>(folded % PRINTABLE_COUNT);
        // Subtracting from k makes the step its own inverse. With k = 10, 'A' gives 10 - 33 = -23,
        // folded to 72, which is 'h'; 'h' then gives 10 - 72 = -62, folded to 33, which is 'A'
        // again.
        int o = fold_into_range(k - (c - ' ')) + ' ';
        if (++counter > CRYPT_COUNTER_LIMIT) counter = 0;
        // c ^ o is the same whichever of the two is the clear character, so both directions keep
        // the same state. Unsigned arithmetic lets the product wrap.
        accumulator = accumulator * CRYPT_MULTIPLIER + static_cast<uint32_t>(c ^ o) +
                      static_cast<uint32_t>(counter);
        bytes[i] = static_cast<char>(o);
    }
    fs.crypt_accumulator = static_cast<int32_t>(accumulator);
    fs.crypt_counter = counter;
}

void prepare_key_from_text(char* destination, const char* text) {
    copy_bounded(destination, text, NAME_SIZE - 1);
    crypt_text(nullptr, CRYPT_RESET_VALUE);
    crypt_text(destination, static_cast<int>(std::strlen(destination)));
}

void seed_crypt_with_key(char* stored_key) {
    // The length stays valid for both passes, as printable bytes map to printable bytes and no
    // terminator can appear.
    int length = static_cast<int>(std::strlen(stored_key));
    crypt_text(nullptr, CRYPT_RESET_VALUE);
    crypt_text(stored_key, length);  // now the clear key
    crypt_text(nullptr, CRYPT_RESET_VALUE);
    crypt_text(stored_key, length);  // stored form again; the state follows the clear key
}

int ask_encryption_key() {
    char key[NAME_SIZE - 1];
    int echo = settings.disinp;
    settings.disinp = 0;  // the key is not shown while it is typed
    int status = prompt_string("Encryption String: ", key, sizeof key);
    // Restored before the status is tested, so a cancelled prompt also gets its echo back.
    settings.disinp = echo;
    if (status != TRUE) return status;
    prepare_key_from_text(current_buffer->crypt_key, key);
    explicit_bzero(key, sizeof key);  // no clear copy of the key outlives the command
    message_write(" ");
    return TRUE;
}

int prepare_crypt() {
    // Cleared first, so a buffer without CRYPT mode or a cancelled key prompt leaves it off.
    editor.files.crypt_active = 0;
    if (!(current_buffer->modes & MODE_CRYPT)) return TRUE;
    if (!current_buffer->crypt_key[0]) {
        int status = ask_encryption_key();
        if (status != TRUE) return status;
    }
    editor.files.crypt_active = 1;
    seed_crypt_with_key(current_buffer->crypt_key);
    return TRUE;
}
