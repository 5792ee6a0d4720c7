#include "editing/word_commands.hpp"

#include <cstdlib>
#include <cstring>

#include "base/char_class.hpp"
#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "editing/char_line.hpp"
#include "editing/char_line_commands.hpp"
#include "editing/motion_commands.hpp"
#include "editing/paragraph_commands.hpp"
#include "editing/region.hpp"
#include "editing/region_commands.hpp"
#include "editing/word.hpp"
#include "text/allocator.hpp"
#include "text/kill_ring.hpp"
#include "text/line.hpp"
#include "text/undo.hpp"

namespace {

int forward() { return forward_character(FALSE, 1); }
int backward() { return backward_character(FALSE, 1); }

int char_at_dot() {
    const Window* wp = current_window;
    if (wp->dot_offset >= wp->dot_line->used) return LINE_BREAK;
    return static_cast<unsigned char>(wp->dot_line->text()[wp->dot_offset]);
}

void reset_horizontal_scroll() {
    Window* wp = current_window;
    if (wp->first_column != 0) {
        wp->first_column = 0;
        wp->flags |= WINDOW_MOVE | WINDOW_HARD | WINDOW_MODE;
    }
}

// Replaces the character at dot in place with a REPC record holding the old one.
void replace_at_dot(int c) {
    Window* wp = current_window;
    char* p = wp->dot_line->text() + wp->dot_offset;
    if (static_cast<unsigned char>(*p) == c) return;
    editor.text.undo_char = static_cast<unsigned char>(*p);
    record_undo(UNDO_REPC, 1, editor.text.undo_char);
    *p = static_cast<char>(c);
    mark_changed(WINDOW_HARD);
}

// The word walk of the case commands; change(c, first) gives the new character.
template <typename F>
int change_words(int count, F change) {
    if (count < 0) return FALSE;
    while (count-- > 0) {
        while (!word_char_at_dot())
            if (forward() != TRUE) return FALSE;
        bool first = true;
        while (word_char_at_dot()) {
            int c = char_at_dot();
            replace_at_dot(case_command_may_change(c) ? change(c, first) : c);
            first = false;
            if (forward() != TRUE) return FALSE;
        }
    }
    return TRUE;
}

}  // namespace

int wrap_word(int, int) {
    Window* wp = current_window;
    if (backward() != TRUE) return FALSE;
    int passed = 0;
    for (;;) {
        if (wp->dot_offset == 0) {
            wp->dot_offset = wp->dot_line->used;
            return insert_newline();
        }
        if (is_blank(char_at_dot())) break;
        ++passed;
        if (backward() != TRUE) return FALSE;
    }
    if (delete_next_character(FALSE, 1) != TRUE || insert_newline() != TRUE) return FALSE;
    if (forward_character(FALSE, passed) != TRUE) return FALSE;
    reset_horizontal_scroll();
    return TRUE;
}

int next_word(int flag, int count) {
    if (count < 0) return previous_word(flag, -count);
    while (count-- > 0) {
        while (word_char_at_dot())
            if (forward() != TRUE) return FALSE;
        while (!word_char_at_dot())
            if (forward() != TRUE) return FALSE;
    }
    return TRUE;
}

int end_of_word(int flag, int count) {
    if (count < 0) return previous_word(flag, -count);
    while (count-- > 0) {
        while (!word_char_at_dot())
            if (forward() != TRUE) return FALSE;
        while (word_char_at_dot())
            if (forward() != TRUE) return FALSE;
    }
    return TRUE;
}

int previous_word(int flag, int count) {
    if (count < 0) return next_word(flag, -count);
    if (backward() != TRUE) return FALSE;
    while (count-- > 0) {
        while (!word_char_at_dot())
            if (backward() != TRUE) return FALSE;
        while (word_char_at_dot())
            if (backward() != TRUE) return FALSE;
    }
    return forward();
}

int case_word_upper(int, int count) {
    return change_words(count, [](int c, bool) { return is_lower(c) ? to_upper(c) : c; });
}

int case_word_lower(int, int count) {
    return change_words(count, [](int c, bool) { return is_upper(c) ? to_lower(c) : c; });
}

int case_word_capitalize(int, int count) {
    return change_words(count, [](int c, bool first) {
        if (first) return is_lower(c) ? to_upper(c) : c;
        return is_upper(c) ? to_lower(c) : c;
    });
}

int delete_next_word(int, int count) {
    if (count < 0) return FALSE;
    begin_kill();
    Window* wp = current_window;
    Line* start_line = wp->dot_line;
    int start_offset = wp->dot_offset;
    long size = 0;
    auto step = [&size]() {
        if (forward() != TRUE) return false;
        ++size;
        return true;
    };
    while (!word_char_at_dot())
        if (!step()) return FALSE;
    if (count == 0) {
        while (word_char_at_dot())
            if (!step()) return FALSE;
    }
    for (int i = 0; i < count; ++i) {
        while (wp->dot_line != current_buffer->header && wp->dot_offset == wp->dot_line->used)
            if (!step()) return FALSE;
        while (word_char_at_dot())
            if (!step()) return FALSE;
        if (i < count - 1) {
            while (!word_char_at_dot())
                if (!step()) return FALSE;
        } else {
            // Trailing blanks and line breaks go too, up to the next text or the end.
            while (is_blank(char_at_dot()) || char_at_dot() == LINE_BREAK)
                if (!step()) break;
        }
    }
    wp->dot_line = start_line;
    wp->dot_offset = start_offset;
    return delete_chars(size, TRUE);
}

int delete_previous_word(int, int count) {
    if (count <= 0) return FALSE;
    begin_kill();
    record_undo(UNDO_CPOS, 0, 0);
    Window* wp = current_window;
    Line* start_line = wp->dot_line;
    int start_offset = wp->dot_offset;
    if (backward() != TRUE) return FALSE;
    long moved = 1;
    bool reached_start = false;
    while (count-- > 0 && !reached_start) {
        while (!word_char_at_dot()) {
            if (backward() != TRUE) {
                wp->dot_line = start_line;
                wp->dot_offset = start_offset;
                return FALSE;
            }
            ++moved;
        }
        while (word_char_at_dot()) {
            if (backward() != TRUE) {
                reached_start = true;
                break;
            }
            ++moved;
        }
    }
    // Dot stands on the character before the word, unless the word began the buffer.
    long size = reached_start ? moved : moved - 1;
    wp->dot_line = start_line;
    wp->dot_offset = start_offset;
    return delete_chars(-size, TRUE);
}

int fill_paragraph(int, int) {
    if (settings.fillcol == 0) {
        message_write("No fill column set");
        return FALSE;
    }
    Window* wp = current_window;
    Line* header = current_buffer->header;
    Line* dot_line = wp->dot_line;
    int dot_offset = wp->dot_offset;
    next_paragraph(FALSE, 1);
    Line* end = wp->dot_line == header ? header : static_cast<Line*>(wp->dot_line->next);
    previous_paragraph(FALSE, 1);
    Line* start = wp->dot_line;
    long total = 0;
    for (Line* lp = start; lp != end && lp != header; lp = lp->next) total += lp->used + 1;
    if (total == 0) return TRUE;

    char* text = static_cast<char*>(allocate(total + 10));
    if (!text) {
        message_write("%%Out of memory");
        return FALSE;
    }
    char* p = text;
    long after_dot = 0;
    bool dot_seen = false;
    for (Line* lp = start; lp != end && lp != header; lp = lp->next) {
        std::memcpy(p, lp->text(), lp->used);
        p += lp->used;
        *p++ = ' ';
        if (lp == dot_line) {
            dot_seen = true;
            after_dot += lp->used - (dot_offset < lp->used ? dot_offset : lp->used) + 1;
        } else if (dot_seen) {
            after_dot += lp->used + 1;
        }
    }
    size_t length = static_cast<size_t>(p - 1 - text);  // without the space after the last line
    // A paragraph that ends the buffer has no line break after its last line:
    // that line is emptied rather than removed and no break is added after the
    // filled text, so filling never grows the buffer by an empty line.
    bool ends_buffer = end == header;
    if (ends_buffer) {
        --total;
        if (after_dot > 0) --after_dot;
    }
    // Filled before anything changes, so that stopping it leaves the paragraph
    // as it was.
    if (!fill_text(text, length)) {
        std::free(text);
        wp->dot_line = dot_line;
        wp->dot_offset = dot_offset;
        return ABORT;
    }
    // The filled text goes in before the old lines go, so that memory running
    // out on the way leaves the old paragraph whole after what did go in. The
    // old lines go through the deletion primitive rather than being freed
    // outright, so that undo brings the paragraph back as it was.
    wp->dot_line = start;
    wp->dot_offset = 0;
    int status = insert_text_bytes(text, length);
    if (status == TRUE) status = insert_newline();
    if (status == TRUE) status = delete_chars(total, FALSE);
    // At the end of the buffer the old last line is left empty: it goes with
    // the line break before it.
    if (status == TRUE && ends_buffer) status = delete_chars(-1, FALSE);
    if (status == TRUE) {
        if (after_dot > 0) status = backward_character(FALSE, static_cast<int>(after_dot));
    }
    reset_horizontal_scroll();
    std::free(text);
    return status;
}

int kill_paragraph(int, int count) {
    Window* wp = current_window;
    while (count-- > 0) {
        next_paragraph(FALSE, 1);
        wp->mark_line[0] = wp->dot_line;
        wp->mark_offset[0] = wp->dot_offset;
        previous_paragraph(FALSE, 1);
        wp->dot_offset = 0;
        int status = kill_region(FALSE, 1);
        if (status != TRUE) return status;
        delete_chars(2, TRUE);
    }
    return TRUE;
}

int count_words(int, int) {
    Region region;
    int status = get_region(&region);
    if (status != TRUE) return status;
    long words = 0, lines = 1;
    bool in_word = false;
    for_each_region_char(region, [&](int c) {
        bool word = is_letter(c) || (c >= '0' && c <= '9');
        if (word && !in_word) ++words;
        in_word = word;
        if (c == LINE_BREAK) ++lines;
        return true;
    });
    int average = words ? static_cast<int>(region.size * 100 / words) : 0;
    message_write("Words %D Chars %D Lines %d Avg chars/word %f", static_cast<int>(words),
                  static_cast<int>(region.size), static_cast<int>(lines), average);
    return TRUE;
}
