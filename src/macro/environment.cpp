/*
 * Gives macro code its environment variables as text, whatever the editor keeps behind them. A
 * name is looked up once by binary search, and the resulting index selects a row holding a read
 * and a write function. Simple settings share templates instantiated per field, while the others
 * have functions of their own that clamp values, refuse them, redraw or call an editor command.
 * The rows and the table of names must stay in the same order, since the index found in one is
 * used in the other. Values are bounded on their way in and out.
 */
#include "macro/environment.hpp"

#include <cctype>
#include <climits>
#include <iterator>

#include "base/char_class.hpp"
#include "base/editor_state.hpp"
#include "base/key_code.hpp"
#include "base/message_line.hpp"
#include "base/text_copy.hpp"
#include "command/bindings.hpp"
#include "display/colour_names.hpp"
#include "display/screen_display.hpp"
#include "editing/motion_commands.hpp"
#include "editing/prompted_commands.hpp"
#include "editing/region.hpp"
#include "macro/values.hpp"
#include "search/pattern.hpp"
#include "search/replace.hpp"
#include "terminal/key_sequences.hpp"
#include "terminal/tty.hpp"
#include "text/buffer.hpp"
#include "text/column.hpp"
#include "text/kill_ring.hpp"
#include "text/line.hpp"
#include "text/line_number.hpp"
#include "text/undo.hpp"
#include "windows/screen.hpp"
#include "windows/window.hpp"
#include "windows/window_commands.hpp"

namespace {

// Plain function pointers let the whole table be a compile-time constant. The write function
// returns the status of the assignment, so FALSE tells the caller that it was refused.
struct EnvironmentRow {
    std::string (*read)();
    int (*write)(const std::string& text);
};

// Assigning to a read-only variable has no effect but counts as success, so a macro doing it
// carries on.
int ignore_assignment(const std::string&) { return TRUE; }

// The plain kinds, each bound to a field of the settings or a hook of the command state.

template <auto field>
std::string read_flag() {
    // The field is a pointer to a member given as a template argument, so each setting gets a
    // function of its own with the signature a row needs.
    return truth_text(settings.*field);
}
template <auto field>
int write_flag(const std::string& text) {
    settings.*field = truth_of(text);
    return TRUE;
}
template <auto field>
std::string read_integer() {
    return integer_to_text(settings.*field);
}
template <auto field>
int write_integer(const std::string& text) {
    settings.*field = text_to_integer(text);
    return TRUE;
}
template <auto field>
std::string read_text() {
    return settings.*field;
}
template <auto field>
int write_text(const std::string& text) {
    // The sizeof is the bound, so the field must be a character array; a pointer member would give
    // the size of the pointer. One byte is left for the terminator.
    copy_bounded(settings.*field, text.c_str(), sizeof(settings.*field) - 1);
    return TRUE;
}
template <auto field>
std::string read_key() {
    char text[16];
    key_to_text(settings.*field, text);
    return text;
}
template <auto field>
int write_key(const std::string& text) {
    settings.*field = text_to_key(text.c_str());
    return TRUE;
}
template <auto hook>
std::string read_hook() {
    // A hook without a binding name reads as empty text, because a string cannot be built from a
    // null pointer.
    const char* name = binding_name(&(editor.command.*hook));
    return name ? name : "";
}
// An unknown procedure keeps the old binding; bind_by_name says so on the message line.
template <auto hook>
int write_hook(const std::string& text) {
    bind_by_name(editor.command.*hook, text.c_str());
    return TRUE;
}

// The current buffer and window.

std::string read_cbflags() { return integer_to_text(current_buffer->flags); }
int write_cbflags(const std::string& text) {
    // Just these two bits come from the value. Assigning 0 clears both and leaves the buffer's
    // other flags alone; further bits in the value are dropped.
    constexpr int taken = BUFFER_INVISIBLE | BUFFER_CHANGED;
    int value = text_to_integer(text);
    current_buffer->flags = static_cast<uint8_t>((current_buffer->flags & ~taken) | (value & taken));
    if (value & BUFFER_CHANGED)
        mark_changed(WINDOW_MODE);
    else
        redraw_mode_lines();  // so that a cleared change mark goes from the mode line
    return TRUE;
}

std::string read_cbufname() { return current_buffer->name; }
// Two buffers of one name would leave one of them unreachable by name, and an
// empty name cannot be selected: such a name changes nothing and gives FALSE.
int write_cbufname(const std::string& text) {
    // Finding the current buffer itself is no clash, so assigning the name it already has
    // succeeds.
    Buffer* other = find_buffer(text.c_str(), FALSE, 0);
    if (text.empty() || (other && other != current_buffer)) return FALSE;
    copy_bounded(current_buffer->name, text.c_str(), NAME_SIZE - 1);
    current_window->flags |= WINDOW_MODE;
    return TRUE;
}

std::string read_cfname() { return current_buffer->file_name; }
// In restricted mode a new file name would let save-file write any file.
int write_cfname(const std::string& text) {
    if (editor.command.restricted_mode) return refuse_restricted();
    copy_bounded(current_buffer->file_name, text.c_str(), FILE_NAME_SIZE - 1);
    current_window->flags |= WINDOW_MODE;
    return TRUE;
}

std::string read_cmode() { return integer_to_text(current_buffer->modes); }
// Unlike the flags above, the modes are replaced as a whole: a bit missing from the value is
// switched off.
int write_cmode(const std::string& text) {
    current_buffer->modes = text_to_integer(text);
    current_window->flags |= WINDOW_MODE;
    return TRUE;
}

std::string read_curchar() {
    const Line* lp = current_window->dot_line;
    int offset = current_window->dot_offset;
    // At the end of a line the character is the line break. The cast keeps bytes above 127
    // positive: 0xE9 gives 233, not -23.
    return integer_to_text(offset >= lp->used ? LINE_BREAK : static_cast<unsigned char>(lp->text()[offset]));
}
// A refused edit (VIEW mode) gives its FALSE rather than a TRUE for a change not made.
int write_curchar(const std::string& text) {
    int c = text_to_integer(text);
    // Replacing is a deletion followed by an insertion. At the end of a line the deletion takes
    // the line break, which joins the next line on unless the new character is a line break too.
    delete_chars(1, FALSE);  // nothing to delete at the end of the buffer
    // Only the low eight bits are inserted, so 321 gives character 65.
    int status = c == LINE_BREAK ? insert_newline() : linsert(1, c & 0xFF);
    if (status != TRUE) return status;
    // The insertion leaves dot after the new character; stepping back puts dot on it, so that
    // reading $curchar gives it again.
    return backward_character(FALSE, 1);
}

std::string read_curcol() { return integer_to_text(column_at_dot()); }
int write_curcol(const std::string& text) {
    int reached = move_to_column(text_to_integer(text));
    current_window->flags |= WINDOW_MOVE;
    // A column that could not be reached gives FALSE, although the window is marked as moved
    // either way.
    return reached ? TRUE : FALSE;
}

std::string read_curline() { return integer_to_text(line_number_of(current_buffer, current_window->dot_line)); }
int write_curline(const std::string& text) { return goto_line(TRUE, text_to_integer(text)); }

std::string read_curwind() { return integer_to_text(current_window_number()); }
int write_curwind(const std::string& text) {
    // The result of next_window is dropped, so a macro cannot tell from the status whether the
    // window was changed.
    next_window(TRUE, text_to_integer(text));
    return TRUE;
}

std::string read_cwline() { return integer_to_text(dot_row_in_window()); }
// The row is turned into a distance: with dot on row 2, assigning 5 passes 3 to next_line and
// assigning 1 passes -1.
int write_cwline(const std::string& text) { return next_line(TRUE, text_to_integer(text) - dot_row_in_window()); }

std::string read_fcol() { return integer_to_text(current_window->first_column); }
int write_fcol(const std::string& text) {
    int column = text_to_integer(text);
    // A negative column is taken as 0. The text of the window shifts sideways, hence the hard
    // redraw and not just the mode line.
    current_window->first_column = column < 0 ? 0 : column;
    current_window->flags |= WINDOW_HARD | WINDOW_MODE;
    return TRUE;
}

std::string read_line() {
    const Line* lp = current_window->dot_line;
    return std::string(lp->text(), static_cast<size_t>(lp->used));
}
// The last line and the end of the buffer have no line end to give up: the value
// takes the line's place there without leaving an extra empty line after it. VIEW
// mode is refused first, so that the kill ring does not start an entry for nothing.
int write_line(const std::string& text) {
    if (current_buffer->modes & MODE_VIEW) return refuse_in_view_mode();
    Window* wp = current_window;
    Line* header = current_buffer->header;
    // Here dot_line is the buffer's header, which ends the circle of lines and is no text line, so
    // there is nothing to delete.
    const bool at_end = wp->dot_line == header;
    const bool has_break = !at_end && wp->dot_line->next != header;
    wp->dot_offset = 0;
    if (!at_end) {
        // Starts a separate kill ring entry, so that the old line is not joined to text killed
        // earlier.
        kill_start_new();
        // A line of 5 characters with another line after it loses 6, its line break included; as
        // the last line it loses 5.
        int status = delete_chars(wp->dot_line->used + (has_break ? 1L : 0L), TRUE);
        if (status != TRUE) return status;
    }
    int status = insert_text(text.c_str());
    if (status == TRUE && has_break) status = insert_newline();
    if (status != TRUE) return status;
    // The new line break has left dot at the start of the following line, so the line just written
    // is the one before.
    if (has_break) wp->dot_line = wp->dot_line->prev;
    wp->dot_offset = 0;
    wp->flags |= WINDOW_MOVE;
    return TRUE;
}

std::string read_lwidth() { return integer_to_text(current_window->dot_line->used); }

std::string read_numwind() { return integer_to_text(window_count()); }

std::string read_wline() { return integer_to_text(current_window->rows); }
int write_wline(const std::string& text) { return resize_window(TRUE, text_to_integer(text)); }

std::string read_target() {
    // Reading has a side effect that assignment relies on: it keeps the flags of the last command.
    // A macro should read $target before it assigns it.
    settings.saved_command_flags = last_command_flags;
    return integer_to_text(goal_column);
}
int write_target(const std::string& text) {
    goal_column = text_to_integer(text);
    // Makes the flags kept by the last read those of the running command, so that the command
    // after it sees them as if the macro's own moves had not come between.
    this_command_flags = settings.saved_command_flags;
    return TRUE;
}

// The terminal and the screens.

std::string read_curwidth() { return integer_to_text(term->columns); }
int write_curwidth(const std::string& text) { return change_screen_width(TRUE, text_to_integer(text)); }

// The terminal counts one row less than the page length: 23 in rows reads as 24.
std::string read_pagelen() { return integer_to_text(term->rows + 1); }
int write_pagelen(const std::string& text) { return change_screen_size(TRUE, text_to_integer(text)); }

std::string read_orgrow() { return integer_to_text(term->row_origin); }
int write_orgrow(const std::string& text) { return change_screen_row(TRUE, text_to_integer(text)); }

std::string read_orgcol() { return integer_to_text(term->column_origin); }
int write_orgcol(const std::string& text) { return change_screen_column(TRUE, text_to_integer(text)); }

std::string read_tpause() { return integer_to_text(term->pause); }
int write_tpause(const std::string& text) {
    term->pause = text_to_integer(text);
    return TRUE;
}

std::string read_sres() { return ""; }
// Reading gives empty text, but an assignment reports whether the terminal accepted the
// resolution.
int write_sres(const std::string& text) { return term->resolution(text_to_integer(text)) ? TRUE : FALSE; }

std::string read_scrname() { return current_screen->name; }
int write_scrname(const std::string& text) {
    // A name without a screen changes nothing and still gives TRUE; no screen is created here.
    if (Screen* sp = find_screen(text.c_str())) switch_to_screen(sp, TRUE);
    return TRUE;
}

std::string read_palette() { return editor.terminal.palette; }
int write_palette(const std::string& text) {
    char* palette = editor.terminal.palette;
    copy_bounded(palette, text.c_str(), sizeof editor.terminal.palette - 1);
    // The command works on the stored copy, which may be shorter than the assigned text.
    palette_command(palette);
    return TRUE;
}

std::string read_pending() { return truth_text(typeahead() != 0); }

std::string read_time() { return clock_string(); }

// Display settings whose change must reach the screen.

int store_and_redraw(int& field, int value, void (*redraw)()) {
    // The redraw function takes no arguments and can find the new value only in the field, so
    // storing comes first.
    field = value;
    redraw();
    return TRUE;
}

int write_disphigh(const std::string& text) {
    int value = truth_of(text);
    // A redraw of all windows is spared when the value stays the same; the writers below redraw on
    // each accepted assignment.
    if (value != settings.disphigh) store_and_redraw(settings.disphigh, value, redraw_all_windows);
    return TRUE;
}

int write_modeflag(const std::string& text) {
    return store_and_redraw(settings.modeflag, truth_of(text), redraw_all_windows);
}
int write_posflag(const std::string& text) {
    return store_and_redraw(settings.posflag, truth_of(text), redraw_mode_lines);
}
int write_timeflag(const std::string& text) {
    return store_and_redraw(settings.timeflag, truth_of(text), redraw_mode_lines);
}
int write_softtab(const std::string& text) {
    return store_and_redraw(settings.softtab, text_to_integer(text), redraw_all_windows);
}
// A negative tab width changes nothing.
int write_hardtab(const std::string& text) {
    int width = text_to_integer(text);
    return width < 0 ? TRUE : store_and_redraw(settings.hardtab, width, redraw_all_windows);
}

int write_hscroll(const std::string& text) {
    settings.hscroll = truth_of(text);
    // The left bound goes back to 0 even when the flag keeps its value.
    editor.display.left_bound = 0;
    return TRUE;
}

int write_hilight(const std::string& text) {
    int pair = text_to_integer(text);
    // 16 is kept as it is, while 17 and above become 255.
    settings.hilight = pair > 16 ? 255 : pair;
    return TRUE;
}

int write_hjump(const std::string& text) {
    int jump = text_to_integer(text);
    // With 80 columns, 200 becomes 79 and 0 becomes 1. The lower bound is applied last, so the
    // jump is at least 1 even on a one-column terminal.
    if (jump > term->columns - 1) jump = term->columns - 1;
    settings.hjump = jump < 1 ? 1 : jump;
    return TRUE;
}

int write_deskcolor(const std::string& text) {
    std::string name = text;
    // Colour names are compared in upper case, so red is looked up as RED. The cast matters
    // because toupper is undefined for negative character values.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const char* colour : colour_names) {
        if (name != colour) continue;
        copy_bounded(settings.deskcolor, colour, sizeof settings.deskcolor - 1);
        redraw_all_screens();
        break;
    }
    // An unknown colour keeps the old one, redraws nothing and still gives TRUE.
    return TRUE;
}

// Settings of other subsystems and of the macro language.

int write_mmove(const std::string& text) {
    int value = text_to_integer(text);
    // Clamps to the nearest end of the range: -3 gives 0 and 7 gives 2.
    settings.mmove = value < 0 ? 0 : value > 2 ? 2 : value;
    return TRUE;
}

int write_searchpnt(const std::string& text) {
    int value = text_to_integer(text);
    // Values out of range fall back to 0 instead of the nearest end, so 7 gives 0 here.
    settings.searchpnt = value >= 0 && value <= 2 ? value : 0;
    return TRUE;
}

// The absolute value of INT_MIN does not exist in 32 bits; it is taken as INT_MAX.
int write_seed(const std::string& text) {
    int value = text_to_integer(text);
    settings.seed = value == INT_MIN ? INT_MAX : value < 0 ? -value : value;
    return TRUE;
}

int write_undoflag(const std::string& text) {
    int value = truth_of(text);
    // Switching in either direction throws away the undo records; assigning the value already set
    // keeps them.
    if (value != settings.undoflag) discard_all_undo();
    settings.undoflag = value;
    return TRUE;
}

std::string read_lastkey() { return integer_to_text(editor.keys.lastkey); }
int write_lastkey(const std::string& text) {
    editor.keys.lastkey = text_to_integer(text);
    return TRUE;
}

std::string read_lastmesg() { return editor.message.lastmesg; }
int write_lastmesg(const std::string& text) {
    set_lastmesg(text.c_str());
    return TRUE;
}

std::string read_kill() {
    std::string text;
    for_each_killed_char([&](int c) {
        // The walk still visits the characters past the limit, but only the first VALUE_LIMIT are
        // kept.
        if (text.size() < VALUE_LIMIT) text += static_cast<char>(c);
    });
    return text;
}

std::string read_region() {
    char text[VALUE_LIMIT + 1];
    // The result is copied into the returned string before the local array goes away.
    return region_value(text);
}

std::string read_match() {
    const char* match = editor.search.match_text;
    return match ? match : "";
}

std::string read_search() { return editor.search.search_pattern; }
int write_search(const std::string& text) {
    set_search_pattern(text.c_str());
    return TRUE;
}

std::string read_replace() { return editor.search.replace_pattern; }
// The compiled replacement goes; a replace command compiles the new text again.
int write_replace(const std::string& text) {
    copy_bounded(editor.search.replace_pattern, text.c_str(), PATTERN_SIZE - 1);
    free_compiled_replacement();
    return TRUE;
}

std::string read_wchars() {
    // Room for the 256 possible byte values and a terminator.
    char text[257];
    word_chars_text(text, sizeof text);
    return text;
}
int write_wchars(const std::string& text) {
    set_word_chars(text.c_str());
    return TRUE;
}

// These macros turn a kind into the initializer of a row. Those that paste names depend on the
// read_ and write_ prefixes: ROW_special(cbufname) becomes read_cbufname and write_cbufname, so a
// new special variable needs both functions.
#define ROW_flag(field) {read_flag<&Settings::field>, write_flag<&Settings::field>}
#define ROW_integer(field) {read_integer<&Settings::field>, write_integer<&Settings::field>}
#define ROW_text(field) {read_text<&Settings::field>, write_text<&Settings::field>}
#define ROW_key(field) {read_key<&Settings::field>, write_key<&Settings::field>}
#define ROW_hook(hook) {read_hook<&CommandState::hook>, write_hook<&CommandState::hook>}
// A lambda without captures converts to a function pointer, which is why the value must be usable
// without local variables.
#define ROW_constant(value) {[] { return std::string(value); }, ignore_assignment}
#define ROW_read_only(name) {read_##name, ignore_assignment}
#define ROW_special(name) {read_##name, write_##name}
// The three mixed kinds read through a template and write through a function of their own, for
// settings where only the assignment needs extra work.
#define ROW_flag_special(name) {read_flag<&Settings::name>, write_##name}
#define ROW_integer_special(name) {read_integer<&Settings::name>, write_##name}
#define ROW_text_special(name) {read_text<&Settings::name>, write_##name}

// The definitions file is expanded with V giving one row per entry, in the order of its entries.
// The name argument is not used here.
constexpr EnvironmentRow environment_rows[] = {
#define V(name, kind, binding) ROW_##kind(binding),
#include "macro/environment_variables.def"
#undef V
};
// This compares only the number of entries; a difference in order would compile and connect names
// to the wrong variables.
static_assert(std::size(environment_rows) == environment_variable_names.size());

}  // namespace

// Gives the index of a name, or -1 if there is none. Only the first 16 characters count on both
// sides, so the names must be sorted and distinct within that length; a longer name matches
// whatever its ending is.
int find_environment_variable(std::string_view name) {
    name = name.substr(0, 16);
    int low = 0;
    int high = environment_variable_count - 1;
    // A match can only lie between low and high, both included. Each miss also drops the probed
    // row, so the range shrinks until it is empty. With 7 rows the first probe is 3, then 1 or 5.
    while (low <= high) {
        int probe = (low + high) / 2;
        std::string_view row = std::string_view(environment_variable_names[probe]).substr(0, 16);
        if (name == row) return probe;
        if (name < row)
            high = probe - 1;
        else
            low = probe + 1;
    }
    return -1;
}

std::string read_environment_variable(int index) {
    // The -1 of a failed lookup may be passed straight in and reads as the error text.
    if (index < 0 || index >= environment_variable_count) return ERROR_TEXT;
    return bounded_value(environment_rows[index].read());
}

int write_environment_variable(int index, const std::string& text) {
    // Assigning through an index outside the table does nothing and counts as success.
    if (index < 0 || index >= environment_variable_count) return TRUE;
    // The text is bounded before the writer sees it, so a writer's own limits apply to what is
    // left.
    return environment_rows[index].write(bounded_value(text));
}
