// Runs a program in a pseudo-terminal and reads its screen back through libvterm.
//
// The program gets a fresh pty of the chosen size as its controlling terminal,
// TERM=xterm, HOME pointing at a private temporary directory (so no user startup
// file interferes) and that directory as its working directory unless another is
// chosen. Everything it writes is fed into a terminal emulator; the tests read
// the resulting grid, the reverse-video cells and the cursor. Every wait has a
// time limit, and the child is killed by its pid when the session ends, so a
// misbehaving program can fail a test but never hang it.
#pragma once
#include <sys/types.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace pty {

struct Options {
    int rows = 24;
    int columns = 80;
    std::vector<std::string> args;                 // after the program name
    std::string cwd;                               // empty: the session's temporary directory
    std::map<std::string, std::string> env;        // added to (or replacing) the defaults
    std::vector<std::string> unset;                // default variables to leave out
    int start_limit_ms = 10000;                    // limit of the wait in start()
    long address_space_limit = 0;                  // bytes of RLIMIT_AS for the child; 0: none
    long file_size_limit = 0;                      // bytes of RLIMIT_FSIZE (SIGXFSZ ignored, so a
                                                   //   write past it fails like a full disk); 0: none
    int user = -1;                                 // user id the child runs as (from root); -1: unchanged
    bool utf8 = false;                             // the emulator decodes UTF-8, as for a child whose
                                                   //   locale is UTF-8; otherwise a byte is a cell
};

// How the child ended, once it has.
struct ExitStatus {
    bool exited = false;    // ended through exit(); code holds its status
    bool signaled = false;  // ended by a signal; signal holds it
    int code = -1;
    int signal = 0;
};

// Keys whose bytes depend on the modes the program has set (cursor-key and keypad
// modes), produced exactly as xterm sends them.
enum class Key { Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete };

// Byte strings for the keys that do not depend on a mode.
std::string ctrl(char c);                 // ctrl('x') == "\x18"
std::string meta(std::string_view keys);  // ESC followed by the keys
inline constexpr const char* ESC = "\x1b";

class Session {
public:
    Session(std::string program, Options options = {});
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Starts the child and waits until its first output has been quiet. False
    // when it could not be started or produced nothing within the limit.
    bool start();

    const std::string& directory() const { return dir_; }  // the temporary directory
    pid_t pid() const { return pid_; }

    // Writes bytes to the program's input.
    void send(std::string_view bytes);
    void press(Key key);
    void press_function(int n);  // F1 .. F20
    std::string key_bytes(Key key);

    // Pumps output into the emulator until nothing has arrived for quiet_ms or
    // the output ended; false when limit_ms passed first.
    bool wait_quiet(int quiet_ms = 150, int limit_ms = 5000);
    // Pumps output until cond() holds; false when limit_ms passed first.
    bool wait_for(const std::function<bool()>& cond, int limit_ms = 5000);
    bool wait_for_text(std::string_view text, int limit_ms = 5000);

    // The screen: row r as text with trailing blanks kept (the second column of
    // a wide character adds nothing), and with '#' under each reverse-video
    // cell and ' ' elsewhere; a cell's text.
    int rows() const { return rows_; }
    int columns() const { return columns_; }
    std::string row(int r) const;
    std::string reverse_mask(int r) const;
    std::string cell(int r, int c) const;
    std::vector<std::string> screen() const;
    bool screen_contains(std::string_view text) const;
    int cursor_row() const;
    int cursor_column() const;
    std::string dump() const;  // the grid with the cursor, for failure messages

    // Bytes read from the program so far (the terminal traffic it caused).
    long bytes_received() const { return bytes_received_; }
    // Every byte read from the program so far, as it came.
    const std::string& output() const { return received_; }
    // The colour index of the cell's text and of its background; -1 for the
    // terminal's own colour.
    int foreground(int r, int c) const;
    int background(int r, int c) const;
    // True when the output side has reported the end (the child closed the pty).
    bool output_ended() const { return output_ended_; }

    // Sets a new size (TIOCSWINSZ) and sends SIGWINCH to the child.
    void resize(int rows, int columns);
    // Closes the master side, as when the terminal window goes away.
    void close_master();

    // Waits for the child to end; nullopt when it is still running at the limit.
    std::optional<ExitStatus> wait_exit(int limit_ms = 5000);
    bool running();
    // Kills the child (SIGKILL by pid) and reaps it; nothing when it has ended.
    void kill_child();

    // Reports written by the sanitizers of an instrumented child (their log files
    // live in the session directory), empty when there are none.
    std::string sanitizer_reports() const;

private:
    bool pump(int timeout_ms);  // one poll and read; true when bytes arrived
    void feed(const char* bytes, size_t n);
    void flush_replies();
    static void on_output(const char* s, size_t len, void* user);

    std::string program_;
    Options options_;
    std::string dir_;
    pid_t pid_ = -1;
    int master_ = -1;
    int rows_, columns_;
    VTerm* vt_ = nullptr;
    VTermScreen* vts_ = nullptr;
    std::string replies_;  // bytes the emulator sends back (answers, key encodings)
    long bytes_received_ = 0;
    std::string received_;
    bool output_ended_ = false;
    std::optional<ExitStatus> exit_;
};

std::string trim_right(std::string s);

// The editor binary this build produced; empty when the build has none.
const char* tarnel_binary();

}  // namespace pty
