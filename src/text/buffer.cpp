#include "text/buffer.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "base/text_copy.hpp"
#include "command/bindings.hpp"
#include "command/loop.hpp"
#include "command/prompts.hpp"
#include "display/listing.hpp"
#include "files/file_commands.hpp"
#include "text/allocator.hpp"
#include "text/kill_ring.hpp"
#include "text/line.hpp"
#include "text/undo.hpp"

namespace {

// The default offered by the buffer prompts.
const char* default_buffer_name() {
    Buffer* bp = next_visible_buffer();
    return bp ? bp->name : "main";
}

void append_mode_columns(std::string& line, int modes) {
    for (int i = 0; i < MODE_COUNT; ++i) line += (modes & (1 << i)) ? mode_letters[i] : '.';
}

void pad_to(std::string& line, size_t column) {
    if (line.size() < column) line.append(column - line.size(), ' ');
}

// One buffer's line of the listing. Numbers wider than their columns are shown
// whole and push the rest of the line to the right.
std::string listing_line(const Buffer* bp) {
    std::string line;
    line += bp->active == 1 ? '@' : ' ';
    line += (bp->flags & BUFFER_CHANGED) ? '*' : ' ';
    line += (bp->flags & BUFFER_TRUNCATED) ? '#' : ' ';
    line += (bp->flags & BUFFER_NARROWED) ? '<' : ' ';
    line += ' ';
    append_mode_columns(line, bp->modes);
    long long size = 0;
    for (const Line* lp = bp->header->next; lp != bp->header; lp = lp->next) size += lp->used + 1;
    char number[32];
    std::snprintf(number, sizeof number, " %7lld ", size);
    line += number;
    line += bp->name;
    line += ' ';
    if (bp->file_name[0]) {
        pad_to(line, 41);
        line += bp->file_name;
    }
    if (settings.dispundo) {
        pad_to(line, 50);
        std::snprintf(number, sizeof number, "%5d%7d", bp->last_use, bp->undo_count);
        line += number;
    }
    return line;
}

}  // namespace

Buffer* find_buffer(const char* name, int create, int flags) {
    // Names hold 127 characters: a longer one stands for the name it is cut to,
    // or every lookup of it would make another buffer of the same name.
    char bounded[NAME_SIZE];
    copy_bounded(bounded, name, NAME_SIZE - 1);
    name = bounded;
    for (Buffer* bp = buffer_list; bp; bp = bp->next)
        if (std::strcmp(bp->name, name) == 0) return bp;
    if (!create) return nullptr;

    Buffer* bp = allocate_record<Buffer>();
    if (!bp) return nullptr;
    Line* header = allocate_line(0);
    if (!header) {
        std::free(bp);
        return nullptr;
    }
    header->next = header->prev = header;

    if (!buffer_list || std::strcmp(buffer_list->name, name) > 0) {
        bp->next = buffer_list;
        buffer_list = bp;
    } else {
        Buffer* after = buffer_list;
        while (after->next && std::strcmp(after->next->name, name) <= 0) after = after->next;
        bp->next = after->next;
        after->next = bp;
    }

    bp->header = header;
    bp->dot_line = header;
    bp->flags = static_cast<uint8_t>(flags);
    bp->modes = settings.gmode;
    copy_bounded(bp->name, name, NAME_SIZE - 1);
    bp->last_use = editor.text.buffer_use_counter;
    return bp;
}

void free_buffer_storage(Buffer* bp) {
    discard_undo(bp);
    Line* header = bp->header;
    for (Line* lp = header->next; lp != header;) {
        Line* next = lp->next;
        release_line(lp);
        lp = next;
    }
    release_narrowed_lines(bp);
    release_line(header);
    free_parameter_names(bp);
    std::free(bp);
}

void free_parameter_names(Buffer* bp) {
    for (ParameterName* p = bp->parameter_names; p;) {
        ParameterName* next = p->next;
        delete p;
        p = next;
    }
    bp->parameter_names = nullptr;
}

void release_text_state() {
    for (Buffer* bp = buffer_list; bp;) {
        Buffer* next = bp->next;
        free_buffer_storage(bp);
        bp = next;
    }
    free_kill_ring();
    release_line_slabs();
}

void release_narrowed_lines(Buffer* bp) {
    for (Line** chain : {&bp->narrow_top, &bp->narrow_bottom})
        while (*chain) {
            Line* next = (*chain)->next;
            release_line(*chain);
            *chain = next;
        }
}

int switch_to_buffer(Buffer* bp) {
    run_hook(editor.command.exbhook);
    Buffer* old = current_buffer;
    if (old && --old->window_count == 0) copy_positions(old, current_window);

    ++editor.text.buffer_use_counter;
    current_buffer = bp;
    bp->last_use = editor.text.buffer_use_counter;

    if (bp->active != 1) {
        read_into_buffer(bp->file_name, !(bp->modes & MODE_VIEW));
        bp->dot_line = bp->header->next;
        bp->dot_offset = 0;
        bp->active = 1;
    }

    Window* wp = current_window;
    wp->buffer = bp;
    wp->top_line = bp->header;
    wp->flags |= WINDOW_FORCE | WINDOW_HARD | WINDOW_MODE;

    if (++bp->window_count == 1) {
        copy_positions(wp, bp);
    } else {
        // The last screen in the list that shows the buffer gives the position.
        for (Screen* sp = current_screen; sp; sp = sp->next)
            for (Window* other = sp->first_window; other; other = other->next)
                if (other != wp && other->buffer == bp) {
                    copy_positions(wp, other);
                    break;
                }
    }
    run_hook(editor.command.bufhook);
    return TRUE;
}

int clear_buffer(Buffer* bp) {
    if ((bp->flags & BUFFER_CHANGED) && !(bp->flags & BUFFER_INVISIBLE)) {
        int answer = ask_yes_no("Discard changes");
        if (answer != TRUE) return answer;
    }
    bp->flags &= ~BUFFER_CHANGED;
    while (bp->header->next != bp->header) free_line(bp->header->next);
    bp->dot_line = bp->header;
    bp->dot_offset = 0;
    for (int i = 0; i < MARK_COUNT; ++i) {
        bp->mark_line[i] = nullptr;
        bp->mark_offset[i] = 0;
    }
    bp->first_column = 0;
    discard_undo(bp);
    return TRUE;
}

int delete_buffer_record(Buffer* bp) {
    if (bp->window_count > 0) {
        message_write("Buffer is being displayed");
        return FALSE;
    }
    if (bp->exec_count > 0) {
        message_write("%%Can not kill an executing buffer");
        return FALSE;
    }
    remove_procedure_bindings(bp);
    // Lines still to be stored into a deleted procedure have nowhere to go.
    if (editor.macro.storing_buffer == bp) {
        editor.macro.storing_procedure = 0;
        editor.macro.storing_buffer = nullptr;
    }
    // A hook that runs the buffer would otherwise point at freed memory.
    CommandState& cs = editor.command;
    for (KeyBinding* hook : {&cs.cmdhook, &cs.wraphook, &cs.exithook, &cs.bufhook, &cs.exbhook,
                             &cs.readhook, &cs.writehook})
        if (hook->kind == BINDING_PROCEDURE && hook->procedure == bp) *hook = KeyBinding{};
    discard_undo(bp);

    int status = clear_buffer(bp);
    if (status != TRUE) return status;

    if (buffer_list == bp) {
        buffer_list = bp->next;
    } else {
        Buffer* before = buffer_list;
        while (before->next != bp) before = before->next;
        before->next = bp->next;
    }
    free_buffer_storage(bp);
    return TRUE;
}

Buffer* next_visible_buffer() {
    Buffer* bp = current_buffer;
    if (!bp) return nullptr;
    for (;;) {
        bp = bp->next ? bp->next : buffer_list;
        if (bp == current_buffer) return nullptr;
        if (!(bp->flags & BUFFER_INVISIBLE)) return bp;
    }
}

int any_buffer_changed() {
    for (Buffer* bp = buffer_list; bp; bp = bp->next)
        if ((bp->flags & BUFFER_CHANGED) && !(bp->flags & BUFFER_INVISIBLE)) return TRUE;
    return FALSE;
}

int empty_listing_buffer(const char* name, Buffer** listing) {
    Buffer* bp = find_buffer(name, TRUE, BUFFER_INVISIBLE);
    if (!bp) return FALSE;
    bp->flags &= ~BUFFER_CHANGED;
    int status = clear_buffer(bp);
    if (status != TRUE) return status;
    bp->file_name[0] = '\0';
    *listing = bp;
    return TRUE;
}

int build_buffer_listing(int all) {
    Buffer* list;
    int status = empty_listing_buffer("[Buffers]", &list);
    if (status != TRUE) return status;

    std::string global = "     ";
    append_mode_columns(global, settings.gmode);
    global += "         Global Modes";
    for (const char* text : {"ACTN   Modes        Size Buffer          File",
                             "---- ----------- ------- --------------- ----", global.c_str()})
        if (append_line(list, text) != TRUE) return FALSE;

    for (Buffer* bp = buffer_list; bp; bp = bp->next) {
        if ((bp->flags & BUFFER_INVISIBLE) && !all) continue;
        if (append_line(list, listing_line(bp).c_str()) != TRUE) return FALSE;
    }
    return TRUE;
}

int select_buffer(int flag, int count) {
    (void)count;
    Buffer* bp = prompt_buffer_name("Use buffer", default_buffer_name(), TRUE);
    if (!bp) return ABORT;
    if (flag) bp->flags |= BUFFER_INVISIBLE;
    return switch_to_buffer(bp);
}

int next_buffer(int flag, int count) {
    if (!flag) count = 1;
    if (count <= 0) return FALSE;
    while (count-- > 0) {
        Buffer* bp = next_visible_buffer();
        if (!bp) return FALSE;
        int status = switch_to_buffer(bp);
        if (status != TRUE) return status;
    }
    return TRUE;
}

int delete_buffer(int flag, int count) {
    (void)flag, (void)count;
    Buffer* bp = prompt_buffer_name("Kill buffer", default_buffer_name(), TRUE);
    if (!bp) return ABORT;
    return delete_buffer_record(bp);
}

int name_buffer(int flag, int count) {
    (void)flag, (void)count;
    char name[NAME_SIZE];
    while (prompt_string("Change buffer name to: ", name, NAME_SIZE) == TRUE) {
        Buffer* other = find_buffer(name, FALSE, 0);
        if (other && other != current_buffer) continue;
        // The buffer keeps its place in the list, which may then be out of order.
        copy_bounded(current_buffer->name, name, NAME_SIZE - 1);
        redraw_mode_lines();
        message_erase();
        return TRUE;
    }
    return FALSE;
}

int unmark_buffer(int flag, int count) {
    (void)flag, (void)count;
    current_buffer->flags &= ~BUFFER_CHANGED;
    redraw_mode_lines();
    return TRUE;
}

int list_buffers(int flag, int count) {
    (void)count;
    int status = build_buffer_listing(flag);
    if (status != TRUE) return status;
    return show_list_buffer(find_buffer("[Buffers]", FALSE, 0));
}

int pop_buffer(int flag, int count) {
    (void)count;
    Buffer* bp = prompt_buffer_name("Pop buffer", default_buffer_name(), TRUE);
    if (!bp) return ABORT;
    if (flag) bp->flags |= BUFFER_INVISIBLE;
    // The pop-up appends its closing line to the buffer it shows. A listing is
    // rebuilt each time, but this is the user's text, which a later save would
    // write with that line in it: take it out again.
    Line* last = bp->header->prev;
    int status = popup_buffer(bp);
    if (bp->header->prev != last) free_line(bp->header->prev);
    return status;
}
