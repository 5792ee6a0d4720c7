/*
 * Moves the current window between buffers, and empties or deletes buffers, keeping window counts
 * and the buffer list in step. While a buffer is shown its positions are held by its windows; they
 * are copied back when the last window leaves and handed out again when one returns. Deletion and
 * the listing buffer both empty the text through clear_buffer, and anything but TRUE from it stops
 * them.
 */
#include "interaction/buffer_operations.hpp"

#include <initializer_list>

#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "interaction/key_binding.hpp"
#include "interaction/prompts.hpp"
#include "text/buffer.hpp"
#include "text/line.hpp"
#include "text/undo.hpp"

int switch_to_buffer(Buffer* bp) {
    run_hook(editor.command.exbhook);
    Buffer* old = current_buffer;
    // The old count drops before the new one rises, so switching a buffer shown once to itself
    // goes 1, 0, 1: its positions are saved here and restored below.
    if (old && --old->window_count == 0) copy_positions(old, current_window);

    ++editor.text.buffer_use_counter;
    current_buffer = bp;
    bp->last_use = editor.text.buffer_use_counter;

    if (bp->active != 1) {
        if (editor.text.read_buffer_file) editor.text.read_buffer_file(bp->file_name, !(bp->modes & MODE_VIEW));
        // Taken after the file is read, so the dot starts on the first line read; with no lines,
        // the circular list gives the header itself.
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
    // The header is the only line left in the ring, so positions that pointed at freed lines must
    // go back to it.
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
    // The list of parameter names belongs to the procedure runner, which frees it
    // when it replaces the list; a buffer deleted with one still set keeps it alive.
    remove_procedure_bindings(bp);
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
        // The list is singly linked, so the predecessor has to be searched for; the walk relies on
        // the buffer being in the list.
        Buffer* before = buffer_list;
        while (before->next != bp) before = before->next;
        before->next = bp->next;
    }
    free_buffer_storage(bp);
    return TRUE;
}

int empty_listing_buffer(const char* name, Buffer** listing) {
    Buffer* bp = find_buffer(name, TRUE, BUFFER_INVISIBLE);
    if (!bp) return FALSE;
    // Cleared first so that clear_buffer finds nothing to ask about, even when an existing buffer
    // of that name is not invisible.
    bp->flags &= ~BUFFER_CHANGED;
    int status = clear_buffer(bp);
    if (status != TRUE) return status;
    bp->file_name[0] = '\0';
    *listing = bp;
    return TRUE;
}
