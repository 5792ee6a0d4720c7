/*
 * Derives buffer names from file names and sets up buffers for files that are not read yet. The
 * base name is cut out first, then altered until find_buffer no longer finds it, and only then is
 * a buffer made under it. The length check precedes all this, so a refused name leaves no buffer
 * behind.
 */
#include <cstring>

#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "base/text_copy.hpp"
#include "files/crypt.hpp"
#include "files/file_commands.hpp"
#include "text/buffer.hpp"

const char* make_buffer_name(char* destination, const char* file_name) {
    const char* slash = std::strrchr(file_name, '/');
    const char* base = slash ? slash + 1 : file_name;
    int n = 0;
    // The bound keeps the last byte for the NUL; a path ending in '/' yields an empty name.
    while (n < NAME_SIZE - 1 && base[n] && base[n] != ';') {
        destination[n] = base[n];
        ++n;
    }
    destination[n] = '\0';
    return base;
}

bool refuse_long_file_name(const char* name) {
    if (std::strlen(name) < static_cast<size_t>(FILE_NAME_SIZE)) return false;
    message_write("%%File name too long (%d characters at most)", FILE_NAME_SIZE - 1);
    return true;
}

void make_name_unique(char* name) {
    while (find_buffer(name, FALSE, 0)) {
        size_t n = std::strlen(name);
        char last = n ? name[n - 1] : '\0';
        // A final '9' cannot be stepped up, so notes9 gains a '0' and the next clash gives
        // notes91.
        if (last >= '0' && last <= '8') {
            ++name[n - 1];
        } else if (n < NAME_SIZE - 1) {
            name[n] = '0';
            name[n + 1] = '\0';
        } else {
            // No room for another digit: count up the digits at the end as a
            // decimal number, a non-digit in the way becoming the next digit.
            size_t i = n;
            while (i > 0 && name[i - 1] == '9') name[--i] = '0';
            // Reached when the whole name was nines: 99...9 becomes 10...0 at the same length.
            if (i == 0) name[0] = '1';
            else if (name[i - 1] >= '0' && name[i - 1] <= '8') ++name[i - 1];
            else name[i - 1] = '1';
        }
    }
}

Buffer* make_unread_file_buffer(const char* file_name, int view, const char* key_text) {
    if (refuse_long_file_name(file_name)) return nullptr;
    char name[NAME_SIZE];
    make_buffer_name(name, file_name);
    make_name_unique(name);
    Buffer* bp = find_buffer(name, TRUE, 0);
    if (!bp) return nullptr;
    copy_bounded(bp->file_name, file_name, FILE_NAME_SIZE - 1);
    bp->active = 0;
    if (view) bp->modes |= MODE_VIEW;
    if (key_text) {
        bp->modes |= MODE_CRYPT;
        prepare_key_from_text(bp->crypt_key, key_text);
    }
    return bp;
}
