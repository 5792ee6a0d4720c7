// What the redisplay sends through the xterm termcap driver, replayed through a
// terminal emulator, must always leave the screen the editor believes it shows:
// random editing at several sizes, with the driver's character and line
// inserts and deletes, repeats and short cursor motions in play, on 8-bit text
// and on UTF-8 text (two- and three-byte, wide and combining characters among
// invalid bytes). Once a key has been redisplayed, every row also equals what
// a full rewrite would draw.
#include <fcntl.h>
#include <unistd.h>
#include <vterm.h>

#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/char_class.hpp"
#include "command/bindings.hpp"
#include "command/loop.hpp"
#include "command/startup.hpp"
#include "display/redisplay.hpp"
#include "display/virtual_screen.hpp"
#include "editor_fixture.hpp"
#include "terminal/termcap_terminal.hpp"
#include "utf8_text.hpp"

namespace {

// lines is the full height, message line included, and so one more than term->rows.
struct Size {
    int lines, columns;
};

// The real driver with its output going into an emulator instead of a tty;
// before each key is read the emulator's screen is checked.
class ReplayTerminal : public TermcapTerminal {
public:
    struct Exhausted {};
    ReplayTerminal(int write_fd, int read_fd, Size size, bool utf8)
        : TermcapTerminal(write_fd), read_fd_(read_fd), utf8_(utf8), vt_(vterm_new(size.lines, size.columns)) {
        vterm_set_utf8(vt_, utf8);
        screen_ = vterm_obtain_screen(vt_);
        vterm_screen_reset(screen_, 1);
    }
    ~ReplayTerminal() override { vterm_free(vt_); }

    // Loads the terminal description only, as there is no tty here whose modes could be set.
    int open() override {
        std::string failure;
        return load_description(failure) ? 0 : -1;
    }
    void close() override {}

    std::vector<KeyCode> keys;
    size_t next = 0;
    // Holds the first mismatch; get_key ends the run as soon as it is set.
    std::string failure;

    KeyCode get_key() override {
        // The emulator must have taken in all output before it is compared, or rows still on their
        // way would count as errors. The check also runs before the test for the last key, so that
        // the final screen is covered too.
        drain();
        if (failure.empty()) failure = check();
        if (!failure.empty() || next == keys.size()) throw Exhausted{};
        return keys[next++];
    }

    void drain() {
        // Pushes the driver's buffered bytes into the pipe. The same thread reads them back, so
        // the output between two keys has to fit into the pipe.
        flush();
        char chunk[4096];
        ssize_t n;
        while ((n = read(read_fd_, chunk, sizeof chunk)) > 0) vterm_input_write(vt_, chunk, static_cast<size_t>(n));
    }

private:
    // The emulator against the editor's image of the terminal, and that image
    // against the virtual screen wherever the redisplay has caught up.
    std::string check() {
        DisplayState& d = editor.display;
        int width = term->columns;
        for (int r = 0; r < term->rows; ++r) {
            VideoRow* p = d.physical_rows[r];
            VideoRow* v = d.virtual_rows[r];
            if (p->flags & ROW_GARBAGE) continue;
            for (int c = 0; c < width; ++c) {
                std::string shown = shown_at(r, c);
                std::string believed = cell_text(p, c);
                VTermScreenCell cell;
                vterm_screen_get_cell(screen_, VTermPos{r, c}, &cell);
                bool reverse = c >= p->highlight_start && c < p->highlight_end;
                // The second column of a wide character is drawn in its first one's
                // attributes: the emulator's own for it are left over.
                if (shown.empty()) reverse = cell.attrs.reverse;
                if (shown != believed || static_cast<bool>(cell.attrs.reverse) != reverse)
                    return "row " + std::to_string(r) + " column " + std::to_string(c) + ": the terminal shows '" +
                           shown + "'" + (cell.attrs.reverse ? " reversed" : "") + ", the editor believes '" +
                           believed + "'" + (reverse ? " reversed" : "") + "\n" + rows_text();
            }
            bool same = v->highlight_start == p->highlight_start && v->highlight_end == p->highlight_end;
            for (int c = 0; c < width; ++c) same = same && cell_text(v, c) == cell_text(p, c);
            if (!(v->flags & ROW_CHANGED) && !same)
                return "row " + std::to_string(r) + " was never brought up to date\n" + rows_text();
        }
        return "";
    }

    // A cell as bytes: a blank for an empty one, a byte for 8-bit text, the
    // UTF-8 of its characters for UTF-8, and "" for the second column of a
    // wide character.
    std::string shown_at(int r, int c) {
        VTermScreenCell cell;
        vterm_screen_get_cell(screen_, VTermPos{r, c}, &cell);
        if (cell.chars[0] == 0) return " ";
        if (cell.chars[0] == uint32_t(-1)) return "";
        if (!utf8_) return std::string(1, static_cast<char>(cell.chars[0]));
        std::string out;
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i]; ++i) {
            uint32_t u = cell.chars[i];
            if (u < 0x80) {
                out += static_cast<char>(u);
            } else if (u < 0x800) {
                out += static_cast<char>(0xC0 | u >> 6);
                out += static_cast<char>(0x80 | (u & 0x3F));
            } else if (u < 0x10000) {
                out += static_cast<char>(0xE0 | u >> 12);
                out += static_cast<char>(0x80 | (u >> 6 & 0x3F));
                out += static_cast<char>(0x80 | (u & 0x3F));
            } else {
                out += static_cast<char>(0xF0 | u >> 18);
                out += static_cast<char>(0x80 | (u >> 12 & 0x3F));
                out += static_cast<char>(0x80 | (u >> 6 & 0x3F));
                out += static_cast<char>(0x80 | (u & 0x3F));
            }
        }
        return out;
    }

    static std::string cell_text(const VideoRow* row, int c) {
        const char* bytes;
        int length = cell_bytes(row, c, bytes);
        return std::string(bytes, static_cast<size_t>(length));
    }

    std::string rows_text() {
        std::string out;
        for (int r = 0; r <= term->rows; ++r) {
            out += '|';
            for (int c = 0; c < term->columns; ++c) out += shown_at(r, c);
            out += "|\n";
        }
        return out;
    }

    int read_fd_;
    bool utf8_;
    VTerm* vt_;
    VTermScreen* screen_;
};

// Control bytes become KEY_CTRL with the matching letter: 0x01 gives A, 0x1b gives [. Other bytes
// stand for themselves.
KeyCode key_of(unsigned char c) { return c < 0x20 ? static_cast<KeyCode>(KEY_CTRL | (c + '@')) : c; }

// Keys that edit, move, scroll, page, split and join windows and kill and yank,
// and none that opens a prompt; with utf8, also the bytes of UTF-8 characters,
// a byte at a time as a terminal sends them.
std::vector<KeyCode> random_keys(unsigned seed, int count, bool utf8) {
    static const std::vector<std::string> utf8_units = {"\xC3\xA9", "w\xC3\xB6rd ", "\xE2\x9C\x93", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",
                                                        "e\xCC\x81", "\xFF", "\xE5\xAD\x97\xE5\xAD\x97\xE5\xAD\x97\xE5\xAD\x97"};
    static const std::vector<std::string> units = {
        "a", "b", "x", " ", "word ", "\r", "\x04", "\x08", "\x0b", "\x19", "\x0e", "\x10", "\x0e\x0e\x0e",
        "\x06", "\x02", "\x01", "\x05", "\x16", "\x1a", "\x1b<", "\x1b>", "\x1bv", "\x0f", "\x18\x0f", "\t",
        "\x14", "\x18\x0e", "\x18\x10", "\x18" "2", "\x18" "1", "\x18o", "\x00\x0e\x0e\x17", "\x1b" "f",
        "\x1b" "b", "\x1b" "d", "\x0c", "\x1b" "3\x0b", "\x1b-\x0b", "\x1b" "5\x04", "\x00\x1b>\x1bw\x1b<\x19",
        "\x18" "z", "\x18\x1a", "0123456789abcdefghij"};
    std::mt19937 gen(seed);
    std::vector<KeyCode> keys;
    while (static_cast<int>(keys.size()) < count) {
        unsigned pick = gen() % (units.size() + (utf8 ? utf8_units.size() * 2 : 0));
        const std::string& unit = pick < units.size() ? units[pick] : utf8_units[(pick - units.size()) / 2];
        for (unsigned char c : unit) keys.push_back(key_of(c));
    }
    return keys;
}

class ScreenReplay : public ::testing::TestWithParam<std::tuple<Size, unsigned, bool>> {
protected:
    // -1 marks an end that was not opened, which TearDown then skips.
    int pipe_fds[2] = {-1, -1};

    void TearDown() override {
        free_editor_state();
        for (int fd : pipe_fds)
            if (fd >= 0) ::close(fd);
        // The environment lasts for the whole process, so a size left here would reach later
        // tests.
        unsetenv("LINES");
        unsetenv("COLUMNS");
    }
};

TEST_P(ScreenReplay, TheTerminalShowsWhatTheEditorBelieves) {
    auto [size, seed, utf8] = GetParam();
    setenv("TERM", "xterm", 1);
    setenv("LINES", std::to_string(size.lines).c_str(), 1);
    setenv("COLUMNS", std::to_string(size.columns).c_str(), 1);
    ASSERT_EQ(pipe(pipe_fds), 0);
    fcntl(pipe_fds[0], F_SETFL, O_NONBLOCK);
    ReplayTerminal t(pipe_fds[1], pipe_fds[0], size, utf8);
    reset_editor(t);
    std::optional<Utf8Text> utf8_text;
    if (utf8) {
        utf8_text.emplace();
        ASSERT_TRUE(utf8_text->ok);
    }
    init_bindings();
    init_buffers_and_screen("main");
    init_char_tables();
    init_virtual_screen();
    if (getenv("NOCHARS")) t.can_edit_characters = false;
    if (getenv("NOLINES")) t.can_edit_lines = false;
    if (getenv("NOREP")) t.can_repeat = false;
    editor.display.typeahead_probe = [] { return 0; };
    settings.sscroll = seed % 2;
    std::string text;
    for (int i = 0; i < 60; ++i) {
        text += std::string(static_cast<size_t>(i % 7) * 9, "abcdefg"[i % 7]);
        text += i % 5 == 0 ? "\tand a tab, then a line longer than most screens are wide, going on and on to the end\n"
                           : " short line\n";
        // Wide characters meet the right edge at every column on one line or another.
        if (utf8 && i % 3 == 0)
            text += std::string(static_cast<size_t>(i % 4), 'x') + "h\xC3\xA9llo w\xC3\xB6rld \xE2\x9C\x93 " +
                    "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E" +
                    " cafe\xCC\x81 \xFF\xE2\x9C \xE5\xAD\x97\xE5\xAD\x97\xE5\xAD\x97\xE5\xAD\x97\xE5\xAD\x97\xE5\xAD\x97\xE5\xAD\x97\xE5\xAD\x97"
                    "\xE5\xAD\x97\xE5\xAD\x97\xE5\xAD\x97\xE5\xAD\x97\xE5\xAD\x97\xE5\xAD\x97\xE5\xAD\x97\xE5\xAD\x97\xE5\xAD\x97\xE5\xAD\x97 end\n";
    }
    for (char c : text) t.keys.push_back(c == '\n' ? key_of('\r') : key_of(static_cast<unsigned char>(c)));
    t.keys.push_back(KEY_META | '<');
    std::vector<KeyCode> edits = random_keys(seed, 1500, utf8);
    t.keys.insert(t.keys.end(), edits.begin(), edits.end());
    try {
        edit_loop();
    } catch (const ReplayTerminal::Exhausted&) {
    }
    EXPECT_EQ(t.failure, "") << "after key " << t.next << " of " << t.keys.size();
    EXPECT_EQ(t.next, t.keys.size());
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenReplay,
                         ::testing::Combine(::testing::Values(Size{24, 80}, Size{10, 40}, Size{30, 100}, Size{6, 20}),
                                            ::testing::Range(1u, 5u), ::testing::Bool()),
                         [](const auto& info) {
                             Size s = std::get<0>(info.param);
                             return std::to_string(s.lines) + "x" + std::to_string(s.columns) + "_seed" +
                                    std::to_string(std::get<1>(info.param)) + (std::get<2>(info.param) ? "_utf8" : "");
                         });

}  // namespace
