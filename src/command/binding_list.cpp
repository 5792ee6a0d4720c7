// The binding listing: describe-bindings and apropos.
#include <cstring>

#include "base/editor_state.hpp"
#include "base/key_code.hpp"
#include "base/message_line.hpp"
#include "base/text_copy.hpp"
#include "command/bindings.hpp"
#include "command/command_table.hpp"
#include "interaction/buffer_operations.hpp"
#include "interaction/listing.hpp"
#include "interaction/prompts.hpp"
#include "text/buffer.hpp"
#include "text/line.hpp"

namespace {

constexpr int KEY_COLUMN = 25;

// Adds one name with the keys of its bindings: the first key on the name's line,
// each further key on a line of its own under it.
bool list_bound_keys(Buffer* list, const char* name, int kind, CommandFunction function, Buffer* procedure) {
    // Holds a full name or the padding, then the 16 bytes key_to_text may need.
    char line[NAME_SIZE + KEY_COLUMN + 16];
    copy_bounded(line, name, NAME_SIZE - 1);
    bool listed = false;
    for (const KeyBinding* b = editor.command.binding_table; b->kind != BINDING_END; ++b) {
        if (b->kind != kind || (kind == BINDING_COMMAND ? b->function != function : b->procedure != procedure))
            continue;
        // A 10-character name gets 15 spaces, putting the key at offset 25; once line has been
        // emptied for a further key, all 25 are spaces.
        int length = static_cast<int>(std::strlen(line));
        while (length < KEY_COLUMN) line[length++] = ' ';
        key_to_text(b->key, line + length);
        if (append_line(list, line) != TRUE) return false;
        line[0] = '\0';
        listed = true;
    }
    // A name without bindings still gets a line, with no key.
    return listed || append_line(list, line) == TRUE;
}

bool matches(const char* name, int all, const char* pattern) { return all || std::strstr(name, pattern); }

// Rebuilds the list buffer from scratch: commands in table order, then procedure buffers in
// buffer_list order. The first failed append ends the work with FALSE and skips the display.
int build_binding_list(int all, const char* pattern) {
    Buffer* list = find_buffer("Binding list", TRUE, BUFFER_INVISIBLE);
    if (!list || clear_buffer(list) != TRUE) {
        message_write("Can not display binding list");
        return FALSE;
    }
    message_write("[Building binding list]");

    bool ok = true;
    // After a failure ok stays false and the remaining entries are passed over.
    for (const CommandEntry& e : command_table)
        if (ok && matches(e.name, all, pattern)) ok = list_bound_keys(list, e.name, BINDING_COMMAND, e.function, nullptr);

    // Buffers named in brackets hold stored procedures.
    bool first_procedure = true;
    for (Buffer* bp = buffer_list; ok && bp; bp = bp->next) {
        // The brackets are part of the name compared, so the pattern "[" selects every procedure.
        if (bp->name[0] != '[' || !matches(bp->name, all, pattern)) continue;
        // The blank separator waits for the first match, so a listing without procedures has none.
        if (first_procedure) {
            ok = append_line(list, "") == TRUE;
            first_procedure = false;
        }
        if (ok) ok = list_bound_keys(list, bp->name, BINDING_PROCEDURE, nullptr, bp);
    }
    if (!ok) {
        message_write("Can not display binding list");
        return FALSE;
    }
    show_list_buffer(list);
    message_erase();
    return TRUE;
}

}  // namespace

int describe_bindings(int flag, int count) {
    (void)flag, (void)count;
    // With all set, matches never looks at the pattern.
    return build_binding_list(TRUE, "");
}

int apropos(int flag, int count) {
    (void)flag, (void)count;
    char pattern[127];
    int status = prompt_string("Apropos string: ", pattern, sizeof pattern);
    // A prompt that ends with any other status returns here, before the previous listing is
    // cleared.
    if (status != TRUE) return status;
    return build_binding_list(FALSE, pattern);
}
