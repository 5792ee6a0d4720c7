#include "terminal/termcap_terminal.hpp"

#include <termcap.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/editor_state.hpp"
#include "base/feature_switch.hpp"
#include "base/status.hpp"
#include "terminal/hangup.hpp"
#include "terminal/key_sequences.hpp"
#include "terminal/mouse_reports.hpp"
#include "terminal/shell_folder.hpp"
#include "terminal/signals.hpp"
#include "terminal/tty.hpp"

namespace {

constexpr const char* capability_names[TermcapTerminal::CAPABILITY_COUNT] = {
    "cl", "cm", "ce", "se", "so", "is", "ks", "ke", "vb", "c0", "c1", "c2", "c3",
    "c4", "c5", "c6", "c7", "d0", "d1", "d2", "d3", "d4", "d5", "d6", "d7"};

struct KeyCapability {
    const char* name;
    KeyCode key;
};

constexpr KeyCapability key_capabilities[] = {
    {"bt", 0x2169}, {"k1", 0x831},  {"k2", 0x832},  {"k3", 0x833},  {"k4", 0x834},
    {"k5", 0x835},  {"k6", 0x836},  {"k7", 0x837},  {"k8", 0x838},  {"k9", 0x839},
    {"k0", 0x830},  {"k;", 0x830},  {"F1", 0x2831}, {"F2", 0x2832}, {"F3", 0x2833},
    {"F4", 0x2834}, {"F5", 0x2835}, {"F6", 0x2836}, {"F7", 0x2837}, {"F8", 0x2838},
    {"F9", 0x2839}, {"FA", 0x2830}, {"kA", 0x14F},  {"kb", 0x148},  {"kC", 0x14C},
    {"kD", 0x844},  {"kd", 0x84E},  {"kE", 0x14B},  {"kF", 0x156},  {"kH", 0x83E},
    {"@7", 0x83E},  {"kh", 0x83C},  {"kI", 0x843},  {"kL", 0x14B},  {"kl", 0x842},
    {"kN", 0x856},  {"kP", 0x85A},  {"kR", 0x15A},  {"kr", 0x846},  {"ku", 0x850},
    {"K1", 0x83C},  {"K2", 0x856},  {"K3", 0x20},   {"K4", 0x83E},  {"K5", 0x156},
    {"kw", 0x145}};
static_assert(std::size(key_capabilities) == 46);

// A parameterised string expanded; empty when there is none or when the
// library could not expand it (it may need memory for that).
std::string expanded(const char* string, int column, int row) {
    const char* text = string ? tgoto(string, column, row) : nullptr;
    return text ? text : "";
}

int tputs_sink(int c) {
    editor.terminal.tputs_sink->put_char(c);
    return c;
}

// A size from the environment: the whole value must be a decimal number, so
// "abc" or "24x" fall back to the description. A number of 0 or less is still
// the size asked for (and too small); an absurdly large one is taken for a
// mistake and falls back too.
int size_from_environment(const char* variable, const char* capability) {
    if (const char* text = std::getenv(variable)) {
        char* end = nullptr;
        long value = std::strtol(text, &end, 10);
        if (end != text && *end == '\0' && value < 10000) return value < 0 ? 0 : static_cast<int>(value);
    }
    return tgetnum(capability);
}

}  // namespace

TermcapTerminal::TermcapTerminal(int output_fd) : output_fd_(output_fd) {}

// Copies a fetched string into the area; one that does not fit stays in the
// library's storage, which lives until the next description is loaded (and every
// string is fetched again then).
const char* TermcapTerminal::fetch(const char* name) {
    char* string = tgetstr(name, nullptr);
    if (!string) return nullptr;
    int length = static_cast<int>(std::strlen(string)) + 1;
    if (area_used_ + length > static_cast<int>(sizeof area_)) return string;
    char* copy = area_ + area_used_;
    std::memcpy(copy, string, static_cast<size_t>(length));
    area_used_ += length;
    return copy;
}

bool TermcapTerminal::load_description(std::string& failure) {
    const char* name = std::getenv("TERM");
    if (!name) {
        failure = "Environment variable TERM not defined!";
        return false;
    }
    int found = tgetent(entry_, name);
    if (found < 0) {
        failure = "Cannot open termcap file";
        return false;
    }
    if (found == 0) {
        failure = std::string("Unknown terminal type ") + name + "!";
        return false;
    }

    int lines = size_from_environment("LINES", "li");
    int cols = size_from_environment("COLUMNS", "co");
    rows = lines - 1;
    columns = cols;
    if (rows <= 2 || columns <= 2) {
        failure = "Screen size is too small!";
        return false;
    }
    max_rows = rows;
    max_columns = columns;

    area_used_ = 0;
    const char* init = fetch("is");
    TerminalState& s = editor.terminal;
    s.init_string[0] = '\0';
    if (init && std::strlen(init) < sizeof s.init_string) std::strcpy(s.init_string, init);
    fetch("pc");
    up_ = fetch("up");
    for (int i = 0; i < CAPABILITY_COUNT; ++i) strings_[i] = fetch(capability_names[i]);
    load_colours();
    load_paste();
    // Colour strings set through $palette outlive a reload (after a suspension).
    for (int n = 0; n < 16; ++n)
        if (!palette_[n].empty()) strings_[C0 + n] = palette_[n].c_str();

    if (!strings_[CL] && (!strings_[CM] || !up_)) {
        failure = "This terminal doesn't have enough power to run Tarnel!";
        return false;
    }
    // Without "ti" and "te" the editor draws over the shell's screen, as it
    // always could; with them the shell's screen comes back afterwards.
    bool alternate = !feature_turned_off("TARNEL_NOALTSCREEN");
    enter_screen_ = alternate ? fetch("ti") : nullptr;
    leave_screen_ = alternate ? fetch("te") : nullptr;
    has_reverse_video = strings_[SO] && strings_[SE];
    has_erase_eol = strings_[CE] != nullptr;

    for (const KeyCapability& k : key_capabilities) add_sequence(tgetstr(k.name, nullptr), k.key);
    load_motion();
    // An xterm-like description names the SGR report's introducer as its mouse key.
    const char* mouse_key = tgetstr("Km", nullptr);
    // TARNEL_NOMOUSE leaves the terminal's own selection to the user.
    s.mouse_reporting = !feature_turned_off("TARNEL_NOMOUSE") && mouse_key &&
                        std::strcmp(mouse_key, MOUSE_REPORT_INTRODUCER) == 0 &&
                        add_sequence(MOUSE_REPORT_INTRODUCER, MOUSE_REPORT) == TRUE;
    return true;
}

// Descriptions of today's terminals have no "c0".."d7" but the standard
// colour strings: those serve the eight colours then. Foreground 7 and
// background 0, the colours every window starts with, stand for the
// terminal's own colours, so that a user's light or dark terminal looks as
// it always does until a colour is chosen (and no byte is spent on it).
void TermcapTerminal::load_colours() {
    Colours& c = colours_;
    c.foreground = fetch("AF");
    c.background = fetch("AB");
    if (!c.foreground || !c.background) {
        c.foreground = fetch("Sf");
        c.background = fetch("Sb");
    }
    c.reset = fetch("op");
    if (!c.reset) c.reset = fetch("me");
    c.standard = !strings_[C0] && c.foreground && c.background && c.reset;
    // The terminal shows its own colours when the editor starts or comes back.
    if (c.standard) last_foreground_ = OWN_FOREGROUND, last_background_ = OWN_BACKGROUND;
}

// Pastes come bracketed where the description has the strings for it (an
// xterm-like terminal): a pasted text is then told from typed keys.
void TermcapTerminal::load_paste() {
    TerminalState& s = editor.terminal;
    s.paste_end.clear();
    paste_on_ = paste_off_ = nullptr;
    if (feature_turned_off("TARNEL_NOPASTE")) return;
    const char* on = fetch("BE");
    const char* off = fetch("BD");
    const char* start = tgetstr("PS", nullptr);
    const char* end = tgetstr("PE", nullptr);
    if (!on || !off || !start || !end || !*end || add_sequence(start, KEY_PASTE) != TRUE) return;
    paste_on_ = on;
    paste_off_ = off;
    s.paste_end = end;
}

void TermcapTerminal::bracketed_paste(bool on) {
    if (!paste_on_ || on == paste_mode_) return;
    send(on ? paste_on_ : paste_off_);
    paste_mode_ = on;
}

void TermcapTerminal::load_motion() {
    Motion& m = motion_;
    m.insert_chars = fetch("IC");
    m.insert_char = fetch("ic");
    m.delete_chars = fetch("DC");
    m.delete_char = fetch("dc");
    m.insert_lines = fetch("AL");
    m.insert_line = fetch("al");
    m.delete_lines = fetch("DL");
    m.delete_line = fetch("dl");
    m.right = fetch("RI");
    m.right_one = fetch("nd");
    m.left = fetch("LE");
    m.left_one = fetch("le");
    m.column = fetch("ch");
    m.carriage_return = fetch("cr");
    m.home = fetch("ho");
    m.repeat = fetch("rp");
    can_repeat = m.repeat != nullptr;
    // Insert mode ("im") is not used: inserting through it costs more than
    // the parameterised insert on every terminal that has both.
    can_edit_characters = (m.insert_chars || m.insert_char) && (m.delete_chars || m.delete_char);
    can_edit_lines = (m.insert_lines || m.insert_line) && (m.delete_lines || m.delete_line);
}

std::string TermcapTerminal::repeated(const char* many, const char* one, int count) const {
    if (std::string text = expanded(many, 0, count); !text.empty()) return text;
    std::string out;
    for (int i = 0; i < count && one; ++i) out += one;
    return out;
}

void TermcapTerminal::fail(const char* message) {
    flush();
    remove_shell_folder();
    std::string line = std::string(message) + "\n";
    ssize_t ignored = write(output_fd_, line.data(), line.size());
    (void)ignored;
    // Opened again after a suspension, the editor has text to lose: it ends as
    // after a hang-up, with the emergency save.
    if (opened_) hang_up();
    std::exit(1);
}

int TermcapTerminal::open() {
    std::string failure;
    if (!load_description(failure)) fail(failure.c_str());
    editor.terminal.output_fd = output_fd_;
    install_signal_handlers();
    if (tty_open() != 0) fail("Cannot open terminal");
    newline_returns_ = tty_newline_returns();
    cursor_row_ = cursor_column_ = -1;
    send(strings_[IS]);
    send(enter_screen_);
    send(strings_[KS]);
    keypad_on_ = true;
    keypad_open();
    set_mouse_reporting(true);
    bracketed_paste(true);
    flush();
    opened_ = true;
    return 0;
}

void TermcapTerminal::close() {
    send(strings_[KE]);
    keypad_on_ = keypad_off_pending_ = false;
    bracketed_paste(false);
    reset_colours();
    send(leave_screen_);
    flush();
    set_mouse_reporting(false);
    tty_close();
    cursor_row_ = cursor_column_ = -1;
}

// The keypad strings are sent only when the mode changes: sending "ks" to a
// keypad already on changes nothing on the screen. Switching it off is put
// off until a key is read or the terminal is handed over, so that the
// switch off and on again around reading a file costs nothing.
void TermcapTerminal::keypad_open() {
    if (!keypad_on_ && !keypad_off_pending_) send(strings_[KS]);
    keypad_on_ = true;
    keypad_off_pending_ = false;
    flush();
}

void TermcapTerminal::keypad_close() {
    if (keypad_on_) keypad_off_pending_ = true;
    keypad_on_ = false;
    flush();
}

void TermcapTerminal::settle_modes() {
    if (keypad_off_pending_) send(strings_[KE]);
    keypad_off_pending_ = false;
    flush();
}

KeyCode TermcapTerminal::get_key() {
    settle_modes();
    while (key_queue_empty()) read_key_sequence();
    return take_queued_key();
}

void TermcapTerminal::put_char(int c) {
    if (output_used_ == OUTPUT_SIZE) flush();
    output_[output_used_++] = static_cast<char>(c);
    if (c == 0x07) return;
    if (c == '\b' && cursor_column_ > 0) {
        --cursor_column_;
    } else if (c >= 0x20 && c < 0x7F && cursor_column_ >= 0) {
        // After the last column the terminal may wrap at once or at the next
        // character: where the cursor is then depends on the terminal.
        if (++cursor_column_ >= columns) cursor_row_ = cursor_column_ = -1;
    } else {
        // A control byte or a byte of a multi-byte character: its width on the
        // screen is the terminal's business.
        cursor_row_ = cursor_column_ = -1;
    }
}

void TermcapTerminal::put_character(const char* bytes, int length, int width) {
    for (int i = 0; i < length; ++i) {
        if (output_used_ == OUTPUT_SIZE) flush();
        output_[output_used_++] = bytes[i];
    }
    // Unlike put_char's bytes, the character comes with the columns it takes.
    if (cursor_column_ >= 0 && (cursor_column_ += width) >= columns) cursor_row_ = cursor_column_ = -1;
}

int TermcapTerminal::flush() {
    if (output_used_ == 0) return 0;
    ssize_t written;
    // A hang-up signal stops the retries: the next read acts on it.
    do written = write(output_fd_, output_, static_cast<size_t>(output_used_));
    while (written < 0 && errno == EINTR && !editor.terminal.hangup_signal);
    int short_write = written < output_used_;
    output_used_ = 0;
    return short_write;
}

void TermcapTerminal::send(const char* string) {
    if (!string) return;
    // Control strings go around put_char's tracking of the cursor.
    int row = cursor_row_, column = cursor_column_;
    editor.terminal.tputs_sink = this;
    tputs(string, 1, tputs_sink);
    cursor_row_ = row;
    cursor_column_ = column;
}

void TermcapTerminal::move(int row, int column) {
    std::string best = expanded(strings_[CM], column, row);
    auto consider = [&best](const std::string& candidate) {
        if (!candidate.empty() && candidate.size() < best.size()) best = candidate;
    };
    const Motion& m = motion_;
    if (m.home && row == 0 && column == 0) consider(m.home);
    bool known = cursor_row_ >= 0 && cursor_column_ >= 0;
    if (known && row == cursor_row_) {
        if (column == cursor_column_) best.clear();
        int distance = column - cursor_column_;
        if (distance > 0) consider(repeated(m.right, m.right_one, distance));
        if (distance < 0) consider(repeated(m.left, m.left_one, -distance));
        if (m.carriage_return && column == 0) consider(m.carriage_return);
        consider(expanded(m.column, 0, column));
    } else if (known && row == cursor_row_ + 1 && column == 0 && row <= rows) {
        // A line feed below the last row would scroll the screen.
        consider(newline_returns_ ? "\n" : std::string(m.carriage_return ? m.carriage_return : "") + "\n");
    }
    if (best.empty() && !(known && row == cursor_row_ && column == cursor_column_)) return;
    if (!best.empty()) send(best.c_str());
    cursor_row_ = row;
    cursor_column_ = column;
}

void TermcapTerminal::erase_eol() { send(strings_[CE]); }

void TermcapTerminal::erase_eop() {
    set_foreground(editor.text.global_fg_color);
    set_background(editor.text.global_bg_color);
    send(strings_[CL]);
    if (strings_[CL]) cursor_row_ = cursor_column_ = 0;  // clearing the screen homes the cursor
}

bool TermcapTerminal::send_edit(const char* many, const char* one, int count) {
    std::string text = repeated(many, one, count);
    send(text);
    return !text.empty();
}

bool TermcapTerminal::insert_characters(int count) {
    return send_edit(motion_.insert_chars, motion_.insert_char, count);
}

bool TermcapTerminal::delete_characters(int count) {
    return send_edit(motion_.delete_chars, motion_.delete_char, count);
}

bool TermcapTerminal::insert_lines(int count) {
    cursor_row_ = cursor_column_ = -1;
    return send_edit(motion_.insert_lines, motion_.insert_line, count);
}

bool TermcapTerminal::delete_lines(int count) {
    cursor_row_ = cursor_column_ = -1;
    return send_edit(motion_.delete_lines, motion_.delete_line, count);
}

void TermcapTerminal::repeat_character(int c, int count) {
    std::string text = expanded(motion_.repeat, count, c);
    if (text.empty()) {
        for (int i = 0; i < count; ++i) put_char(c);
        return;
    }
    send(text);
    if (cursor_column_ >= 0 && (cursor_column_ += count) >= columns) cursor_row_ = cursor_column_ = -1;
}

int TermcapTerminal::edit_cost(int count) const {
    return static_cast<int>(repeated(motion_.insert_chars, motion_.insert_char, count).size());
}

void TermcapTerminal::clear_desktop() { erase_eop(); }

void TermcapTerminal::beep() { put_char(0x07); }

void TermcapTerminal::reverse(int state) {
    if (state) {
        send(strings_[SO]);
        return;
    }
    send(strings_[SE]);
    // The standout end may have reset the colours: send them again (nothing
    // to send when the terminal shows its own).
    int foreground = last_foreground_, background = last_background_;
    if (colours_.standard && foreground == OWN_FOREGROUND && background == OWN_BACKGROUND) return;
    last_foreground_ = last_background_ = -1;
    set_foreground(foreground);
    set_background(background);
}

int TermcapTerminal::resolution(int) { return 0; }

void TermcapTerminal::set_foreground(int colour) {
    if (colours_.standard) {
        set_standard_colour(colour & 7, last_foreground_, OWN_FOREGROUND, C0, colours_.foreground);
        return;
    }
    if (colour == last_foreground_ || !strings_[C0]) return;
    send(strings_[C0 + (colour & 7)]);
    last_foreground_ = colour;
}

void TermcapTerminal::set_background(int colour) {
    if (colours_.standard) {
        set_standard_colour(colour & 7, last_background_, OWN_BACKGROUND, D0, colours_.background);
        return;
    }
    if (colour == last_background_ || !strings_[C0]) return;
    send(strings_[D0 + (colour & 7)]);
    last_background_ = colour;
}

// One side of the pair through the standard strings. A colour string set
// through $palette still takes the place of the standard one.
void TermcapTerminal::set_standard_colour(int colour, int& last, int own, int first_string,
                                          const char* standard) {
    if (colour == last) return;
    if (colour != own) {
        const char* replaced = strings_[first_string + colour];
        send(replaced ? std::string(replaced) : expanded(standard, 0, colour));
        last = colour;
        return;
    }
    // The reset gives back both of the terminal's own colours: the other side
    // is sent again when it was not the terminal's own.
    int foreground = last_foreground_, background = last_background_;
    send(colours_.reset);
    last_foreground_ = OWN_FOREGROUND;
    last_background_ = OWN_BACKGROUND;
    if (first_string == C0) set_background(background);
    else set_foreground(foreground);
}

void TermcapTerminal::reset_colours() {
    if (!colours_.standard) return;
    if (last_foreground_ != OWN_FOREGROUND || last_background_ != OWN_BACKGROUND) send(colours_.reset);
    last_foreground_ = OWN_FOREGROUND;
    last_background_ = OWN_BACKGROUND;
}

void TermcapTerminal::set_colour_string(int n, const char* text) {
    if (n < 0 || n > 15 || !text) return;
    palette_[n] = text;
    strings_[C0 + n] = palette_[n].c_str();
}

const char* TermcapTerminal::capability(const char* name) const {
    for (int i = 0; i < CAPABILITY_COUNT; ++i)
        if (std::strcmp(capability_names[i], name) == 0) return strings_[i];
    return nullptr;
}

#if defined(__SANITIZE_ADDRESS__)
// The loaded description stays with the termcap library for the life of the
// process (its interface has no call to release it); the leak checker of an
// instrumented build is told so.
extern "C" const char* __lsan_default_suppressions() { return "leak:libtinfo.so\n"; }
#endif
