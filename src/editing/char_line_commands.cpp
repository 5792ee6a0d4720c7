/*
 * Carries out editing commands at the dot of the current window: reporting the position, breaking
 * lines, swapping characters, deleting or killing text and jumping between fences. The lines form
 * a ring closed by the buffer's header line, so a walk that reaches the header has run out of
 * text. Counts from the user are in characters while delete_chars is given bytes, a line break
 * being one; bytes_of_characters converts between them. Deletions that are to be kept call
 * begin_kill first and then pass TRUE to delete_chars. Loops that insert line breaks poll for an
 * interrupt and return ABORT, leaving in place what was already inserted.
 */
#include "editing/char_line_commands.hpp"

#include <algorithm>
#include <initializer_list>

#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "editing/char_line.hpp"
#include "editing/motion_commands.hpp"
#include "interaction/key_binding.hpp"
#include "terminal/interrupt.hpp"
#include "text/column.hpp"
#include "text/kill_ring.hpp"
#include "text/line.hpp"
#include "text/undo.hpp"
#include "text/utf8.hpp"

namespace {

// The end of a line reads as LINE_BREAK, so callers can step over line ends like any other
// character; the cast keeps bytes from 0x80 up positive.
int char_at(const Line* lp, int offset) {
    return offset >= lp->used ? LINE_BREAK : static_cast<unsigned char>(lp->text()[offset]);
}

}  // namespace

int buffer_position(int, int) {
    Window* wp = current_window;
    Line* header = current_buffer->header;
    long long lines = 0, chars = 0, dot_lines = 0, dot_chars = 0;
    int dot_char = LINE_BREAK;
    bool found = false;
    for (Line* lp = header->next; lp != header; lp = lp->next) {
        if (lp == wp->dot_line) {
            found = true;
            dot_lines = lines;
            dot_chars = chars + wp->dot_offset;
            dot_char = char_at(lp, wp->dot_offset);
        }
        ++lines;
        chars += lp->used + 1;
    }
    // A dot on the header line is not met by the walk and counts as lying after all the text.
    if (!found) {
        dot_lines = lines;
        dot_chars = chars;
    }
    int column = column_at_dot();
    int saved = wp->dot_offset;
    // column_at_dot measures only at the dot, so the dot is put at the line's end for a moment to
    // get the line's full width.
    wp->dot_offset = wp->dot_line->used;
    int end_column = column_at_dot();
    wp->dot_offset = saved;
    // An empty buffer would divide by zero. The product is formed in long long, so a large buffer
    // does not overflow it.
    int percent = chars ? static_cast<int>(dot_chars * 100 / chars) : 0;
    message_write("Line %D/%D Col %d/%d Char %D/%D (%d%%) char = 0x%x", static_cast<int>(dot_lines + 1),
                  static_cast<int>(lines + 1), column, end_column, static_cast<int>(dot_chars),
                  static_cast<int>(chars), percent, dot_char);
    return TRUE;
}

int transpose_characters(int, int) {
    Window* wp = current_window;
    Line* lp = wp->dot_line;
    int start = wp->dot_offset;
    char* text = lp->text();
    // The character at o changes places with the one before it; at the end
    // of the line the last two change places.
    int o = start;
    // In "abc" with the dot at the end, o becomes 2 and first 1, giving "acb"; with the dot on the
    // "b" the result is "bac".
    if (o == lp->used) {
        if (lp->used == 0) return FALSE;
        o = previous_character_start(text, o);
    }
    if (o == 0) return FALSE;
    int first = previous_character_start(text, o);
    int end = o + character_length(text + o, lp->used - o);
    // Every byte of the two is replaced in place, one record each.
    for (int at = first; at < end; ++at) {
        wp->dot_offset = at;
        editor.text.undo_char = static_cast<unsigned char>(text[at]);
        record_undo(UNDO_REPC, 1, editor.text.undo_char);
    }
    // The two characters may differ in length, so the bytes are rotated rather than swapped: two
    // bytes followed by one become one followed by two.
    std::rotate(text + first, text + o, text + end);
    wp->dot_offset = start;
    mark_changed(WINDOW_EDIT);
    return TRUE;
}

// A count other than 1 inserts nothing but sets the soft tab width; 0 brings back real tab
// characters.
int handle_tab(int, int count) {
    if (count < 0) return FALSE;
    if (count != 1) {
        settings.softtab = count;
        return TRUE;
    }
    return insert_tab();
}

int open_line(int, int count) {
    if (count < 0) return FALSE;
    if (count == 0) return TRUE;
    for (int i = 0; i < count; ++i) {
        if (interrupted()) return ABORT;
        int status = insert_newline();
        if (status != TRUE) return status;
    }
    // Stepping back over the breaks just inserted leaves the dot in front of them.
    return backward_character(FALSE, count);
}

int newline(int, int count) {
    if (count < 0) return FALSE;
    Window* wp = current_window;
    if (count == 1 && (current_buffer->modes & MODE_CMODE) && wp->dot_line != current_buffer->header)
        return cmode_newline();
    if ((wp->buffer->modes & MODE_WRAP) && settings.fillcol > 0 && column_at_dot() > settings.fillcol) {
        // The wrap is undone apart from the line break, as when a key runs it.
        record_undo(UNDO_CMND, 0, 0);
        run_hook(editor.command.wraphook);
    }
    while (count-- > 0) {
        if (interrupted()) return ABORT;
        int status = insert_newline();
        if (status != TRUE) return status;
    }
    return TRUE;
}

int newline_and_indent(int, int count) {
    if (count < 0) return FALSE;
    int hardtab = settings.hardtab;
    while (count-- > 0) {
        const Line* lp = current_window->dot_line;
        // Each line break copies the indentation, which may be long.
        if (interrupted(lp->used + 1L)) return ABORT;
        int indent = 0;
        for (int i = 0; i < lp->used; ++i) {
            char c = lp->text()[i];
            if (c == ' ') {
                ++indent;
            } else if (c == '\t' && hardtab > 0) {
                // A tab advances to the next stop: with hardtab 8, two spaces and a tab give 2 + 8
                // - 2 = 8 columns, not 10.
                indent += hardtab - indent % hardtab;
            } else {
                break;
            }
        }
        if (insert_newline() != TRUE) return FALSE;
        // The indentation is rebuilt from its width, not copied byte for byte: 11 columns with
        // hardtab 8 become one tab and three spaces.
        if (hardtab > 0) {
            if (indent / hardtab && linsert(indent / hardtab, '\t') != TRUE) return FALSE;
            if (indent % hardtab && linsert(indent % hardtab, ' ') != TRUE) return FALSE;
        } else if (indent && linsert(indent, ' ') != TRUE) {  // no tab stops below 1: spaces only
            return FALSE;
        }
    }
    return TRUE;
}

int delete_blank_lines(int, int) {
    Line* header = current_buffer->header;
    Line* lp = current_window->dot_line;
    // From inside a blank run, go back to the text line above it. If the run starts the buffer, lp
    // stops at its first blank line, which is kept.
    if (lp->used == 0) {
        while (lp->prev != header && lp->prev->used == 0) lp = lp->prev;
        if (lp->prev != header) lp = lp->prev;
    }
    // A blank line is just its line break, so the number of lines is also the number of bytes to
    // delete.
    long n = 0;
    for (Line* p = lp->next; p != header && p->used == 0; p = p->next) ++n;
    if (lp == header || n == 0) return TRUE;
    current_window->dot_line = lp->next;
    current_window->dot_offset = 0;
    return delete_chars(n, FALSE);
}

namespace {

// The bytes the next count characters from the dot take, a line break being
// one. Past the end of the buffer each character counts one byte, so that
// the deletion fails there as it would for 8-bit text.
long bytes_of_characters(int count) {
    const Line* lp = current_window->dot_line;
    int offset = current_window->dot_offset;
    long bytes = 0;
    for (; count > 0; --count) {
        if (lp == current_buffer->header) return bytes + count;
        if (offset == lp->used) {
            lp = lp->next;
            offset = 0;
            ++bytes;
        } else {
            int length = character_length(lp->text() + offset, lp->used - offset);
            offset += length;
            bytes += length;
        }
    }
    return bytes;
}

}  // namespace

// A negative count turns into the opposite command with the sign reversed; the flag decides
// whether the text is killed or merely deleted.
int delete_next_character(int flag, int count) {
    if (count < 0) return delete_previous_character(flag, -count);
    if (flag) begin_kill();
    return delete_chars(bytes_of_characters(count), flag ? TRUE : FALSE);
}

int delete_previous_character(int flag, int count) {
    if (count < 0) return delete_next_character(flag, -count);
    if (flag) begin_kill();
    record_undo(UNDO_CPOS, 0, 0);
    // The dot moves back by characters first, so that the bytes can then be measured forward over
    // the same characters. If the move fails, nothing is deleted.
    int status = backward_character(FALSE, count);
    if (status != TRUE) return status;
    return delete_chars(bytes_of_characters(count), flag ? TRUE : FALSE);
}

// Works out a signed byte count, negative meaning backward from the dot. Without a flag it takes
// the rest of the line, or the line break when the dot is already at the end.
int kill_to_end_of_line(int flag, int count) {
    Window* wp = current_window;
    Line* header = current_buffer->header;
    Line* lp = wp->dot_line;
    long chunk;
    if (!flag) {
        chunk = wp->dot_offset == lp->used ? 1 : lp->used - wp->dot_offset;
    } else if (count == 0) {
        chunk = -static_cast<long>(wp->dot_offset);
    } else if (count > 0) {
        if (lp == header) return FALSE;
        // With the dot at offset 2 of "hello", "ab" below and count 2, this is 5 - 2 + 1 = 4, and
        // the loop adds 3 to make 7.
        chunk = lp->used - wp->dot_offset + 1;
        Line* p = lp->next;
        for (int i = 1; i < count; ++i, p = p->next) {
            if (p == header) return FALSE;
            chunk += p->used + 1;
        }
    } else {
        // Reaches back to the start of the line -count lines above: offset 2 below "hello" with
        // count -1 gives 2 + 6, passed on as -8.
        chunk = wp->dot_offset;
        Line* p = lp;
        for (int i = 0; i < -count; ++i) {
            if (p->prev == header) return FALSE;
            p = p->prev;
            chunk += p->used + 1;
        }
        chunk = -chunk;
    }
    // Begun only after the range checks, so a count reaching too far returns without starting a
    // kill.
    begin_kill();
    record_undo(UNDO_CPOS, 0, 0);
    return delete_chars(chunk, TRUE);
}

int clear_message_line(int, int) {
    message_force("");
    return TRUE;
}

int goto_matching_fence(int, int) {
    Window* wp = current_window;
    Line* header = current_buffer->header;
    Line* lp = wp->dot_line;
    int o = wp->dot_offset;
    int c = lp == header ? LINE_BREAK : char_at(lp, o);
    int partner;
    bool forward;
    switch (c) {
    case '(': partner = ')'; forward = true; break;
    case '[': partner = ']'; forward = true; break;
    case '{': partner = '}'; forward = true; break;
    case ')': partner = '('; forward = false; break;
    case ']': partner = '['; forward = false; break;
    case '}': partner = '{'; forward = false; break;
    default:
        term->beep();
        return FALSE;
    }
    // Only fences of the same kind are counted, and the starting one is already in depth. In
    // "(a(b)c)" from offset 0, depth goes to 2 at offset 2, 1 at 4 and 0 at 6. The dot moves only
    // once depth reaches 0.
    int depth = 1;
    while (depth > 0) {
        if (forward) {
            if (o < lp->used) ++o;
            else if (lp->next != header) lp = lp->next, o = 0;
            else break;
        } else {
            if (o > 0) --o;
            else if (lp->prev != header) lp = lp->prev, o = lp->used;
            else break;
        }
        int ch = char_at(lp, o);
        if (ch == c) ++depth;
        else if (ch == partner) --depth;
    }
    if (depth != 0) {
        term->beep();
        return FALSE;
    }
    wp->dot_line = lp;
    wp->dot_offset = o;
    wp->flags |= WINDOW_MOVE;
    return TRUE;
}

// Kills the whole line with its break, then inserts the text and a new break in its place.
// previous_line brings the dot back up to the new line; its own result is ignored, and the status
// returned is that of the last insertion.
int replace_dot_line(const char* text) {
    current_window->dot_offset = 0;
    int status = kill_to_end_of_line(TRUE, 1);
    if (status != TRUE) return status;
    status = insert_text(text);
    if (status != TRUE) return status;
    status = insert_newline();
    previous_line(FALSE, 1);
    return status;
}
