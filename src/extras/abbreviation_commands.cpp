/*
 * Edits and lists the global abbreviation list through editor commands. add_abbrev and
 * define_abbrevs hand name and expansion pairs to define_abbreviation, the first from prompts and
 * the second from a buffer. insert_abbrevs writes the list into the current buffer as alternating
 * lines, name then expansion, which is the layout define_abbrevs reads back. describe_abbrevs only
 * shows the list, in a listing buffer.
 */
#include "extras/abbreviation_commands.hpp"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "base/text_copy.hpp"
#include "extras/abbreviation.hpp"
#include "interaction/buffer_operations.hpp"
#include "interaction/listing.hpp"
#include "interaction/prompts.hpp"
#include "text/buffer.hpp"
#include "text/line.hpp"

namespace {

constexpr int EXPANSION_LIMIT = 127;
constexpr int LISTING_NAME_WIDTH = 20;
constexpr int LISTING_LINE_LIMIT = 127;

// A line of a definitions buffer, cut to the length of a name.
void line_text(const Line* lp, char* out) {
    // At most 32 bytes are copied, so with the terminator the result fits the 33-byte arrays of
    // define_abbrevs.
    int n = lp->used < ABBREVIATION_NAME_LIMIT ? lp->used : ABBREVIATION_NAME_LIMIT;
    std::memcpy(out, lp->text(), n);
    out[n] = '\0';
}

}  // namespace

int add_abbrev(int flag, int count) {
    char name[ABBREVIATION_NAME_LIMIT + 1];
    int status = prompt_string("Abbreviation to set: ", name, sizeof name);
    if (status != TRUE) return status;
    char expansion[EXPANSION_LIMIT + 1];
    if (flag) {
        // With an argument the count itself becomes the expansion, as decimal text: a count of 12
        // stores "12" and no value is asked for.
        std::snprintf(expansion, sizeof expansion, "%d", count);
    } else {
        status = prompt_string("Value: ", expansion, sizeof expansion);
        // ABORT leaves before define_abbreviation, so the list stays as it was.
        if (status == ABORT) return ABORT;
        // An empty reply gives an empty expansion.
        if (status != TRUE) expansion[0] = '\0';
    }
    return define_abbreviation(name, expansion);
}

int delete_abbrev(int, int) {
    char name[ABBREVIATION_NAME_LIMIT + 1];
    int status = prompt_string("Abbreviation to delete: ", name, sizeof name);
    if (status != TRUE) return status;
    return delete_abbreviation(name);
}

int kill_abbrevs(int, int) {
    free_abbreviations();
    return TRUE;
}

int describe_abbrevs(int, int) {
    Buffer* list;
    if (empty_listing_buffer("Abbreviation list", &list) != TRUE) {
        message_write("Can not display abbreviation list");
        return FALSE;
    }
    message_write("[Building Abbreviation list]");
    for (const Abbreviation* ap = editor.extras.abbreviation_list; ap; ap = ap->next) {
        std::string text = ap->name;
        // Short names are padded so that expansions line up: a 3-character name gets 17 spaces.
        // Longer names are not cut here.
        if (text.size() < LISTING_NAME_WIDTH) text.resize(LISTING_NAME_WIDTH, ' ');
        text += ap->expansion;
        if (text.size() > LISTING_LINE_LIMIT) text.resize(LISTING_LINE_LIMIT);
        if (append_line(list, text.c_str()) != TRUE) return FALSE;
    }
    show_list_buffer(list);
    message_erase();
    return TRUE;
}

int insert_abbrevs(int, int) {
    for (const Abbreviation* ap = editor.extras.abbreviation_list; ap; ap = ap->next)
        if (append_line(current_buffer, ap->name) != TRUE || append_line(current_buffer, ap->expansion) != TRUE)
            return FALSE;
    // Appended lines are not seen by the display or the saving commands on their own.
    mark_changed(WINDOW_HARD);
    return TRUE;
}

int define_abbrevs(int, int) {
    Buffer* next = next_visible_buffer();
    Buffer* bp = prompt_buffer_name("Define Abbreviations in buffer", next ? next->name : "main", TRUE);
    if (!bp) return ABORT;
    char name[ABBREVIATION_NAME_LIMIT + 1];
    char expansion[ABBREVIATION_NAME_LIMIT + 1];
    // Steps two lines at a time. The second test stops at a last line without a partner, so five
    // lines define two abbreviations. An empty buffer, whose header links to itself, defines none.
    for (Line* lp = bp->header->next; lp != bp->header && lp->next != bp->header; lp = lp->next->next) {
        line_text(lp, name);
        line_text(lp->next, expansion);
        define_abbreviation(name, expansion);
    }
    return TRUE;
}
