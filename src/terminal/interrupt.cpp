#include "terminal/interrupt.hpp"

#include <chrono>

#include "base/message_line.hpp"
#include "terminal/hangup.hpp"
#include "terminal/tty.hpp"

namespace {

long now_ms() {
    using namespace std::chrono;
    return static_cast<long>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

bool poll_interrupt() {
    TerminalState& t = editor.terminal;
    t.interrupt_countdown = INTERRUPT_STEPS;
    if (t.hangup_signal) hang_up();
    // Keys are read only from a keyboard that is the editor's (the tty in raw
    // mode, or a test's probe): a test's stdin holds no keys of its terminal.
    if (!t.tty_is_open && !t.typeahead_probe) return false;
    long now = now_ms();
    if (now - t.last_interrupt_poll < INTERRUPT_POLL_MS) return false;
    t.last_interrupt_poll = now;
    // Decision: keys typed before the abort key are kept and run after it, so
    // nothing typed is lost; once KEY_QUEUE_SIZE are kept, the rest wait unread.
    while (t.kept_keys_count < KEY_QUEUE_SIZE && unread_typeahead()) {
        KeyCode key = term->get_key();
        if (fold_control_key(key) == editor.command.abort_key) {
            term->beep();
            message_write("[Aborted]");
            return true;
        }
        t.kept_keys[t.kept_keys_count++] = key;
    }
    return false;
}

KeyCode next_terminal_key() {
    TerminalState& t = editor.terminal;
    if (t.kept_keys_read == t.kept_keys_count) return term->get_key();
    KeyCode key = t.kept_keys[t.kept_keys_read++];
    if (t.kept_keys_read == t.kept_keys_count) t.kept_keys_read = t.kept_keys_count = 0;
    return key;
}

bool keys_kept() { return editor.terminal.kept_keys_read != editor.terminal.kept_keys_count; }
