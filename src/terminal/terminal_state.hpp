// The terminal, the key-sequence tree, the key queue and the tty layer's state.
#pragma once
#include <csignal>
#include <cstdint>
#include <string>

#include "terminal/directory.hpp"
#include "terminal/hangup.hpp"
#include "terminal/shell_folder.hpp"
#include "terminal/terminal.hpp"

constexpr int SEQUENCE_POOL_SIZE = 300;
constexpr int KEY_QUEUE_SIZE = 64;
constexpr int NO_NODE = -1;

// One character of a stored key sequence. Links are pool indices rather than
// pointers so that the state stays valid when the aggregate is copied or reset.
struct SequenceNode {
    int16_t next = NO_NODE;   // next node at the same depth
    int16_t child = NO_NODE;  // first node one character deeper; none: the sequence ends here
    unsigned char character = 0;
    KeyCode key = 0;
};

// What the timed read gives when nothing arrives within the escape delay: a value
// no byte has, so that a typed byte 0xFF is not mistaken for a time-out and lost.
constexpr int TIMED_OUT = -1;

// The wait for the rest of an escape sequence when ESCDELAY (milliseconds) is not
// set: terminals send a whole sequence in one write, so a tenth of a second is
// plenty, and ending a prompt with ESC costs no more than that.
constexpr int DEFAULT_ESCAPE_DELAY_MS = 100;

// Where the key-sequence reader takes its bytes from; null in the state means the tty.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual int read_byte() = 0;        // blocking
    virtual int read_byte_timed() = 0;  // TIMED_OUT when nothing arrives within the escape delay
};

// The saved and raw tty attributes, held as opaque bytes so that the system's
// terminal-control macros stay out of every file that sees the editor state
// (tty.cpp checks that a termios fits).
struct TtyModes {
    alignas(8) unsigned char bytes[256] = {};
};

struct TerminalState {
    Terminal* term = nullptr;
    DirectoryState directory;

    SequenceNode sequence_pool[SEQUENCE_POOL_SIZE] = {};
    int sequence_nodes_used = 0;  // node 0, once handed out, heads the top-level list
    bool sequence_start[256] = {};
    ByteSource* byte_source = nullptr;

    KeyCode key_queue[KEY_QUEUE_SIZE] = {};
    // The text of the last bracketed paste (KEY_PASTE), and the sequence that
    // ends a paste; empty when pastes are not bracketed.
    std::string paste_text;
    std::string paste_end;
    int key_queue_read = 0;
    int key_queue_write = 0;

    int input_fd = 0;   // the tty's keyboard side
    int output_fd = 1;  // where the initialisation string goes when the tty is closed
    bool tty_is_open = false;
    bool mouse_reporting = false;  // the terminal sends SGR mouse reports while the editor runs
    TtyModes saved_modes;
    TtyModes raw_modes;
    char init_string[256] = "";  // the "is" string, written when the tty is closed
    char os_name[8] = "";        // $os
    char clock_text[32] = "";
    char clock_hours[6] = "";    // the last result of clock_hours_minutes
    char palette[49] = "";       // $palette: the last palette command
    char shell_folder[128] = ""; // the private folder of shell_folder.hpp, once made

    // Set by signal handlers only; acted on by the main flow.
    volatile std::sig_atomic_t window_size_changed = 0;
    volatile std::sig_atomic_t hangup_signal = 0;  // the signal number of a pending SIGHUP/SIGTERM/SIGINT/SIGQUIT
    volatile std::sig_atomic_t stop_requested = 0;  // SIGTSTP from outside
    volatile std::sig_atomic_t continued = 0;       // SIGCONT
    EmergencySaver emergency_saver = nullptr;       // what hang_up runs to keep the text

    // Called by a waiting reader when a size change, a stop or a continue is
    // pending; it clears what it handles. Set by the layer that owns the screen;
    // without it the records stay for the edit loop and the read goes on.
    void (*interruption_handler)() = nullptr;
    // Stops the process (null: by the terminal stop signal); tests count instead.
    void (*stop_process)() = nullptr;

    int escape_delay_ms = DEFAULT_ESCAPE_DELAY_MS;  // from ESCDELAY when the tty is opened

    // The interrupt check of long loops (interrupt.hpp): calls left before the
    // clock is read, when the keyboard was last asked (steady-clock
    // milliseconds), and the keys read meanwhile that were not the abort key.
    int interrupt_countdown = 1;
    long last_interrupt_poll = -1000000;
    KeyCode kept_keys[KEY_QUEUE_SIZE] = {};
    int kept_keys_read = 0;
    int kept_keys_count = 0;
    // Tests: answers typeahead() in place of the tty.
    int (*typeahead_probe)() = nullptr;

    // The terminal that receives the bytes of the string tputs is expanding.
    Terminal* tputs_sink = nullptr;
};
