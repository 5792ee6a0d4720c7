#include "terminal/termcap_terminal.hpp"

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <termcap.h>

#include "editor_fixture.hpp"
#include "terminal/key_sequences.hpp"
#include "terminal/tty.hpp"

namespace {

// Test descriptions compiled into a private database searched before the system's.
const char* const test_descriptions = R"(
tarnel-colour|colour strings,
	cols#80, lines#24,
	clear=\E[H\E[2J, cup=\E[%i%p1%d;%p2%dH, el=\E[K, smso=\E[7m, rmso=\E[27m,
	c0=<F0>, c1=<F1>, c2=<F2>, c3=<F3>, c4=<F4>, c5=<F5>, c6=<F6>, c7=<F7>,
	d0=<B0>, d1=<B1>, d2=<B2>, d3=<B3>, d4=<B4>, d5=<B5>, d6=<B6>, d7=<B7>,
tarnel-standard|standard colour strings only,
	cols#80, lines#24, clear=\E[H\E[2J, smso=\E[7m, rmso=\E[m,
	setaf=<AF%p1%d>, setab=<AB%p1%d>, op=<OP>,
tarnel-old-standard|the older standard colour strings and no pair reset,
	cols#80, lines#24, clear=\E[H\E[2J,
	setf=<SF%p1%d>, setb=<SB%p1%d>, sgr0=<ME>,
tarnel-backgrounds|background strings only,
	cols#80, lines#24, clear=\E[H\E[2J, d0=<B0>, d1=<B1>,
tarnel-motion|cursor motion and up but no clear,
	cols#80, lines#24, cup=\E[%i%p1%d;%p2%dH, cuu1=\E[A,
tarnel-clear|clear but no motion,
	cols#80, lines#24, clear=\E[H\E[2J,
tarnel-weak|motion without up and no clear,
	cols#80, lines#24, cup=\E[%i%p1%d;%p2%dH,
tarnel-sized|loaded only with sizes of 0 or less,
	cols#80, lines#24, clear=\E[H\E[2J,
)";

class TermcapTest : public EditorTest {
protected:
    static void SetUpTestSuite() {
        database_ = std::filesystem::temp_directory_path() / ("tarnel-terminfo-" + std::to_string(getpid()));
        std::filesystem::create_directories(database_);
        std::ofstream(database_ / "test.src") << test_descriptions;
        std::string command = "tic -x -o " + database_.string() + " " + (database_ / "test.src").string();
        ASSERT_EQ(std::system(command.c_str()), 0);
        // The trailing colon keeps the system's database (for xterm) searched too.
        setenv("TERMINFO_DIRS", (database_.string() + ":").c_str(), 1);
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(database_); }

    void SetUp() override {
        EditorTest::SetUp();
        unsetenv("LINES");
        unsetenv("COLUMNS");
        ASSERT_EQ(pipe(pipe_), 0);
        fcntl(pipe_[0], F_SETFL, O_NONBLOCK);
    }
    void TearDown() override {
        ::close(pipe_[0]);
        ::close(pipe_[1]);
        EditorTest::TearDown();
    }

    // Loads a description for a terminal writing into the pipe; "" when it loads.
    std::string load(TermcapTerminal& t, const char* name) {
        if (name) setenv("TERM", name, 1);
        else unsetenv("TERM");
        std::string failure;
        bool loaded = t.load_description(failure);
        EXPECT_EQ(loaded, failure.empty());
        return failure;
    }
    // Everything written into the pipe so far.
    std::string written() {
        std::string out;
        char chunk[512];
        ssize_t n;
        while ((n = read(pipe_[0], chunk, sizeof chunk)) > 0) out.append(chunk, static_cast<size_t>(n));
        return out;
    }

    static inline std::filesystem::path database_;
    int pipe_[2] = {-1, -1};
};

TEST_F(TermcapTest, XtermCapabilitiesAndTheirBytes) {
    TermcapTerminal t(pipe_[1]);
    ASSERT_EQ(load(t, "xterm"), "");
    EXPECT_EQ(t.rows, tgetnum("li") - 1);
    EXPECT_EQ(t.max_rows, t.rows);
    EXPECT_EQ(t.max_columns, t.columns);
    EXPECT_TRUE(t.has_reverse_video);
    EXPECT_TRUE(t.has_erase_eol);
    for (const char* name : {"cl", "cm", "ce", "so", "se", "ks", "ke"})
        EXPECT_NE(t.capability(name), nullptr) << name;
    EXPECT_EQ(t.capability("c0"), nullptr);

    t.move(4, 9);  // row 4, column 9: one-based in the escape sequence
    t.erase_eol();
    t.reverse(1);
    t.put_char('x');
    t.reverse(0);
    t.beep();
    EXPECT_EQ(written(), "");  // nothing leaves before a flush
    EXPECT_EQ(t.flush(), 0);
    EXPECT_EQ(written(), "\x1b[5;10H\x1b[K\x1b[7mx\x1b[27m\x07");
    EXPECT_EQ(t.flush(), 0);  // an empty buffer writes nothing
    EXPECT_EQ(written(), "");

    t.erase_eop();
    t.flush();
    EXPECT_EQ(written(), "\x1b[H\x1b[2J");
}

TEST_F(TermcapTest, XtermKeysAreRegisteredAndDecoded) {
    TermcapTerminal t(pipe_[1]);
    ASSERT_EQ(load(t, "xterm"), "");
    EXPECT_TRUE(editor.terminal.sequence_start[0x1B]);
    // Up arrow, F1 and the delete key as xterm sends them in keypad mode.
    const char typed[] = "\x1bOA\x1bOP\x1b[3~q";
    int keyboard[2];
    ASSERT_EQ(pipe(keyboard), 0);
    ASSERT_EQ(write(keyboard[1], typed, sizeof typed - 1), static_cast<ssize_t>(sizeof typed - 1));
    editor.terminal.input_fd = keyboard[0];
    t.put_char('x');
    EXPECT_EQ(t.get_key(), 0x850);
    EXPECT_EQ(written(), "x");  // output is flushed before a key is read
    EXPECT_EQ(t.get_key(), 0x831);
    EXPECT_EQ(t.get_key(), 0x844);
    EXPECT_EQ(t.get_key(), 'q');
    ::close(keyboard[0]);
    ::close(keyboard[1]);
    // Loading again registers the same sequences again without growing the tree.
    int used = editor.terminal.sequence_nodes_used;
    ASSERT_EQ(load(t, "xterm"), "");
    EXPECT_EQ(editor.terminal.sequence_nodes_used, used);
}

TEST_F(TermcapTest, OutputIsGatheredIn256ByteWrites) {
    TermcapTerminal t(pipe_[1]);
    ASSERT_EQ(load(t, "xterm"), "");
    for (int i = 0; i < 256; ++i) t.put_char('a');
    EXPECT_EQ(written(), "");
    t.put_char('b');  // the full buffer goes out first
    EXPECT_EQ(written(), std::string(256, 'a'));
    t.flush();
    EXPECT_EQ(written(), "b");
}

TEST_F(TermcapTest, ShortWriteIsReportedByFlush) {
    // A pipe nobody reads any more: the write fails.
    int broken[2];
    ASSERT_EQ(pipe(broken), 0);
    ::close(broken[0]);
    signal(SIGPIPE, SIG_IGN);
    TermcapTerminal dead(broken[1]);
    ASSERT_EQ(load(dead, "xterm"), "");
    dead.put_char('x');
    EXPECT_EQ(dead.flush(), 1);
    ::close(broken[1]);
    signal(SIGPIPE, SIG_DFL);
}

TEST_F(TermcapTest, ColourStringsAreSentOnlyOnChange) {
    TermcapTerminal t(pipe_[1]);
    ASSERT_EQ(load(t, "tarnel-colour"), "");
    t.set_foreground(1);
    t.set_foreground(1);  // cached: nothing sent
    t.set_foreground(9);  // only the low three bits reach the terminal
    t.set_background(2);
    t.set_background(2);
    t.flush();
    EXPECT_EQ(written(), "<F1><F1><B2>");
    // The end of standout sends both colours again.
    t.reverse(1);
    t.reverse(0);
    t.flush();
    EXPECT_EQ(written(), "\x1b[7m\x1b[27m<F1><B2>");
    // Clearing the page sets the window colours first.
    t.erase_eop();
    t.flush();
    EXPECT_EQ(written(), "<F7><B0>\x1b[H\x1b[2J");
    t.set_colour_string(1, "<new1>");
    t.set_colour_string(9, "<newB1>");
    t.set_colour_string(16, "<ignored>");
    t.set_foreground(1);
    t.set_background(9);
    t.flush();
    EXPECT_EQ(written(), "<new1><newB1>");
    // A reload keeps the colours set at run time.
    ASSERT_EQ(load(t, "tarnel-colour"), "");
    t.set_foreground(3);
    t.set_foreground(1);
    t.flush();
    EXPECT_EQ(written(), "<F3><new1>");
}

// Without "c0" the standard strings carry the colours; the window colours 7
// and 0 are the terminal's own and cost nothing until another is chosen.
TEST_F(TermcapTest, StandardColourStringsServeTheEightColours) {
    TermcapTerminal t(pipe_[1]);
    ASSERT_EQ(load(t, "tarnel-standard"), "");
    t.erase_eop();
    t.reverse(1);
    t.reverse(0);
    t.flush();
    EXPECT_EQ(written(), "\x1b[H\x1b[2J\x1b[7m\x1b[m");

    t.set_foreground(1);
    t.set_foreground(9);   // the same colour on the terminal
    t.set_background(12);  // LBLUE: blue
    t.flush();
    EXPECT_EQ(written(), "<AF1><AB4>");
    // A standout end that may have reset everything: both sent again.
    t.reverse(1);
    t.reverse(0);
    t.flush();
    EXPECT_EQ(written(), "\x1b[7m\x1b[m<AF1><AB4>");
    // Back to the own foreground: the reset, then the background again.
    t.set_foreground(7);
    t.set_background(0);
    t.flush();
    EXPECT_EQ(written(), "<OP><AB4><OP>");
    t.set_colour_string(2, "<mine>");
    t.set_foreground(2);
    t.flush();
    EXPECT_EQ(written(), "<mine>");

    TermcapTerminal old(pipe_[1]);
    ASSERT_EQ(load(old, "tarnel-old-standard"), "");
    old.set_background(3);
    old.set_foreground(5);
    old.set_background(0);
    old.flush();
    EXPECT_EQ(written(), "<SB3><SF5><ME><SF5>");
}

TEST_F(TermcapTest, PaletteClrmapReplacesColourStrings) {
    TermcapTerminal t(pipe_[1]);
    ASSERT_EQ(load(t, "tarnel-colour"), "");
    term = &t;
    palette_command("CLRMAP 1 <one>");
    palette_command("CLRMAP 8 <back0>");
    for (const char* ignored : {"CLRMAP 16 <x>", "CLRMAP 2", "CLRMAP 2 ", "CLRMAP -1 <x>", "clrmap 2 <x>"})
        palette_command(ignored);
    t.set_foreground(1);
    t.set_foreground(9);  // shown as 1: the same string
    t.set_foreground(2);
    t.set_background(0);
    t.flush();
    EXPECT_EQ(written(), "<one><one><F2><back0>");
    term = &terminal;
}

TEST_F(TermcapTest, WithoutForegroundStringsNoColourIsSent) {
    TermcapTerminal t(pipe_[1]);
    ASSERT_EQ(load(t, "tarnel-backgrounds"), "");
    t.set_foreground(1);
    t.set_background(1);
    t.flush();
    EXPECT_EQ(written(), "");
    EXPECT_FALSE(t.has_erase_eol);
    EXPECT_FALSE(t.has_reverse_video);
    // Missing strings send nothing: no motion, no erasing, no standout.
    t.move(3, 3);
    t.erase_eol();
    t.reverse(1);
    t.reverse(0);
    t.flush();
    EXPECT_EQ(written(), "");
}

TEST_F(TermcapTest, PowerAndSizeChecks) {
    struct Case {
        const char* term;
        const char* lines;
        const char* columns;
        std::string failure;
        int rows, cols;
    } cases[] = {
        {"tarnel-motion", nullptr, nullptr, "", 23, 80},
        {"tarnel-clear", nullptr, nullptr, "", 23, 80},
        {"tarnel-weak", nullptr, nullptr, "This terminal doesn't have enough power to run Tarnel!", 0, 0},
        {"tarnel-clear", "40", "100", "", 39, 100},
        // Not numbers: the description's size (an entry the library has not yet
        // seen with other LINES and COLUMNS values, since it keeps what it loaded).
        {"tarnel-motion", "abc", "100x", "", 23, 80},
        {"tarnel-clear", "4", "3", "", 3, 3},
        {"tarnel-clear", "3", nullptr, "Screen size is too small!", 0, 0},
        // Zero and negative sizes are numbers too: too small, not the description's.
        {"tarnel-sized", "0", nullptr, "Screen size is too small!", 0, 0},
        {"tarnel-sized", nullptr, "-5", "Screen size is too small!", 0, 0},
        {"tarnel-clear", nullptr, "2", "Screen size is too small!", 0, 0},
        {"tarnel-no-such-terminal", nullptr, nullptr, "Unknown terminal type tarnel-no-such-terminal!", 0, 0},
        {nullptr, nullptr, nullptr, "Environment variable TERM not defined!", 0, 0},
    };
    for (const Case& c : cases) {
        std::string what = std::string(c.term ? c.term : "(unset)") + " LINES=" + (c.lines ? c.lines : "-") +
                           " COLUMNS=" + (c.columns ? c.columns : "-");
        if (c.lines) setenv("LINES", c.lines, 1);
        else unsetenv("LINES");
        if (c.columns) setenv("COLUMNS", c.columns, 1);
        else unsetenv("COLUMNS");
        TermcapTerminal t(pipe_[1]);
        EXPECT_EQ(load(t, c.term), c.failure) << what;
        if (c.failure.empty()) {
            EXPECT_EQ(t.rows, c.rows) << what;
            EXPECT_EQ(t.columns, c.cols) << what;
        }
    }
}

TEST_F(TermcapTest, StartUpFailurePrintsItsMessageAndEndsWithStatusOne) {
    setenv("TERM", "tarnel-no-such-terminal", 1);
    TermcapTerminal t(pipe_[1]);
    EXPECT_EXIT(t.open(), testing::ExitedWithCode(1), "");
    EXPECT_EQ(written(), "Unknown terminal type tarnel-no-such-terminal!\n");

    // A description that loads, on an input that is no terminal.
    setenv("TERM", "xterm", 1);
    int not_a_tty = open("/dev/null", O_RDONLY);
    editor.terminal.input_fd = not_a_tty;
    EXPECT_EXIT(t.open(), testing::ExitedWithCode(1), "Cannot tcgetattr");
    EXPECT_EQ(written(), "Cannot open terminal\n");
    ::close(not_a_tty);
}

TEST_F(TermcapTest, OpenAndCloseOnAPseudoTerminal) {
    int master, slave;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    fcntl(master, F_SETFL, O_NONBLOCK);
    termios before{};
    tcgetattr(slave, &before);
    editor.terminal.input_fd = slave;
    setenv("TERM", "xterm", 1);
    TermcapTerminal t(slave);
    ASSERT_EQ(t.open(), 0);
    EXPECT_STREQ(editor.terminal.os_name, "UNIX");

    termios raw{};
    tcgetattr(slave, &raw);
    EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
    EXPECT_EQ(raw.c_iflag & (ICRNL | IXON | INLCR | IGNCR), 0u);
    EXPECT_EQ(raw.c_oflag, before.c_oflag);
    EXPECT_EQ(raw.c_cc[VMIN], 1);
    EXPECT_EQ(raw.c_cc[VTIME], 0);

    auto drain = [&] {
        std::string out;
        char chunk[512];
        ssize_t n;
        while ((n = read(master, chunk, sizeof chunk)) > 0) out.append(chunk, static_cast<size_t>(n));
        return out;
    };
    std::string is = t.capability("is"), ks = t.capability("ks"), ke = t.capability("ke");
    std::string ti = tgetstr("ti", nullptr), te = tgetstr("te", nullptr);
    std::string paste_on = tgetstr("BE", nullptr), paste_off = tgetstr("BD", nullptr);
    // xterm's description names the SGR mouse report as its mouse key: reporting goes on.
    const std::string mouse_on = "\x1b[?1002h\x1b[?1006h", mouse_off = "\x1b[?1006l\x1b[?1002l";
    // The alternate screen is entered after the initialisation, bracketed
    // paste switched on last; the keypad string goes once: a second one would
    // change nothing.
    EXPECT_EQ(drain(), is + ti + ks + mouse_on + paste_on);
    t.keypad_open();
    EXPECT_EQ(drain(), "");
    // Off and on again with no key read between (as around reading a file):
    // nothing is sent. Off is sent before a key is read or the tty is left.
    t.keypad_close();
    t.keypad_open();
    EXPECT_EQ(drain(), "");
    t.keypad_close();
    EXPECT_EQ(drain(), "");
    t.settle_modes();
    EXPECT_EQ(drain(), ke);
    t.keypad_open();
    EXPECT_EQ(drain(), ks);

    // A report becomes the extended mouse key: a left press at column 5, row 3.
    const std::string press = "\x1b[<0;5;3M";
    ASSERT_EQ(write(master, press.data(), press.size()), static_cast<ssize_t>(press.size()));
    std::vector<KeyCode> report;
    for (int i = 0; i < 5; ++i) report.push_back(t.get_key());
    EXPECT_EQ(report, (std::vector<KeyCode>{0, KEY_MOUSE >> 8, 4, 2, 'a'}));

    // A shell command runs with reporting and the keypad off, and they come
    // back on afterwards.
    Terminal* fake = term;
    term = &t;
    EXPECT_EQ(run_system_command("true"), TRUE);
    term = fake;
    t.flush();
    std::string around = drain();
    size_t off = around.find(mouse_off), on = around.rfind(mouse_on);
    EXPECT_TRUE(off != std::string::npos && on != std::string::npos && off < on) << around;
    size_t keypad_off = around.find(ke), keypad_on = around.rfind(ks);
    EXPECT_TRUE(keypad_off != std::string::npos && keypad_on != std::string::npos && keypad_off < keypad_on) << around;

    // ^C, ^Z and ^S are keys, not signals or flow control.
    ASSERT_EQ(write(master, "\x03\x1a\x13", 3), 3);
    EXPECT_EQ(t.get_key(), 0x03);
    EXPECT_EQ(t.get_key(), 0x1A);
    EXPECT_EQ(t.get_key(), 0x13);

    ASSERT_EQ(write(master, "ab", 2), 2);
    usleep(20000);
    EXPECT_EQ(typeahead(), 2);
    EXPECT_EQ(t.get_key(), 'a');
    EXPECT_EQ(t.get_key(), 'b');

    t.close();
    EXPECT_EQ(drain(), ke + paste_off + te + mouse_off + is);

    // With TARNEL_NOMOUSE set the terminal is left to its own selection.
    setenv("TARNEL_NOMOUSE", "1", 1);
    ASSERT_EQ(t.open(), 0);
    t.close();
    unsetenv("TARNEL_NOMOUSE");
    EXPECT_EQ(drain(), is + ti + ks + paste_on + ke + paste_off + te + is);
    termios after{};
    tcgetattr(slave, &after);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);

    // Turned off, the editor draws on the shell's own screen, and takes a
    // paste for typed keys.
    setenv("TARNEL_NOALTSCREEN", "1", 1);
    setenv("TARNEL_NOPASTE", "1", 1);
    ASSERT_EQ(t.open(), 0);
    t.close();
    unsetenv("TARNEL_NOALTSCREEN");
    unsetenv("TARNEL_NOPASTE");
    EXPECT_EQ(drain(), is + ks + mouse_on + ke + mouse_off + is);
    EXPECT_EQ(editor.terminal.paste_end, "");

    signal(SIGHUP, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    signal(SIGWINCH, SIG_DFL);
    ::close(master);
    ::close(slave);
}

}  // namespace
