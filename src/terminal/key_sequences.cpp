#include "terminal/key_sequences.hpp"

#include <cstring>
#include <string>

#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "base/status.hpp"
#include "terminal/mouse_reports.hpp"
#include "terminal/tty.hpp"

namespace {

TerminalState& state() { return editor.terminal; }

int next_byte() {
    ByteSource* source = state().byte_source;
    return source ? source->read_byte() : read_byte();
}

// Queues one input byte. A NUL always takes the three-code form the key reader
// turns into ^@, also inside a sequence: a bare 0 would make that reader take
// the next two keys as the flags and character of an extended key.
void queue_byte(int byte) {
    queue_key(byte);
    if (byte == 0) {
        queue_key(0x01);
        queue_key(0x20);
    }
}

// Replaces whatever the reader queued for the current sequence by one key.
void replace_queue(int start, KeyCode key) {
    state().key_queue_write = start;
    queue_key(key);
}

constexpr int ESC = 0x1B;
// Longer control sequences exist (mouse reports, answers), but no key sends one.
constexpr int LONGEST_SEQUENCE = 32;

// The bytes of the sequence being read; past the longest kept, only counted.
struct Sequence {
    unsigned char bytes[LONGEST_SEQUENCE];
    int length = 0;
    int last = 0;
    void add(int byte) {
        if (length < LONGEST_SEQUENCE) bytes[length] = static_cast<unsigned char>(byte);
        ++length;
        last = byte;
    }
    bool overlong() const { return length > LONGEST_SEQUENCE; }
};

// The key of a complete stored sequence, or 0.
KeyCode stored_key(const unsigned char* text, int length) {
    const TerminalState& s = state();
    int node = s.sequence_nodes_used > 0 ? 0 : NO_NODE;
    int i = 0;
    while (node != NO_NODE) {
        const SequenceNode& n = s.sequence_pool[node];
        if (n.character != text[i]) {
            node = n.next;
            continue;
        }
        if (++i == length) return n.child == NO_NODE ? n.key : 0;
        node = n.child;
    }
    return 0;
}

// The key of "ESC [ X" or "ESC O X" (the cursor-key modes send either) as the
// terminal description has it, else the key these finals stand for on the
// terminals that send them: arrows, Home, End and F1 to F4.
KeyCode key_of_final(int final) {
    for (unsigned char introducer : {'[', 'O'}) {
        const unsigned char text[3] = {ESC, introducer, static_cast<unsigned char>(final)};
        if (KeyCode key = stored_key(text, 3)) return key;
    }
    switch (final) {
    case 'A': return KEY_SPECIAL | 'P';
    case 'B': return KEY_SPECIAL | 'N';
    case 'C': return KEY_SPECIAL | 'F';
    case 'D': return KEY_SPECIAL | 'B';
    case 'H': return KEY_SPECIAL | '<';
    case 'F': return KEY_SPECIAL | '>';
    case 'P': return KEY_SPECIAL | '1';
    case 'Q': return KEY_SPECIAL | '2';
    case 'R': return KEY_SPECIAL | '3';
    case 'S': return KEY_SPECIAL | '4';
    default: return 0;
    }
}

// The key of "ESC [ n ~" as the terminal description has it, else the editing
// keys' usual numbers (1 and 7 Home, 4 and 8 End).
KeyCode key_of_number(int number) {
    std::string text = "\x1b[" + std::to_string(number) + "~";
    if (KeyCode key = stored_key(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size())))
        return key;
    switch (number) {
    case 1: case 7: return KEY_SPECIAL | '<';
    case 4: case 8: return KEY_SPECIAL | '>';
    case 2: return KEY_SPECIAL | 'C';
    case 3: return KEY_SPECIAL | 'D';
    case 5: return KEY_SPECIAL | 'Z';
    case 6: return KEY_SPECIAL | 'V';
    default: return 0;
    }
}

// The modifier parameter of xterm's key forms is 1 plus a mask: 1 Shift, 2 Alt,
// 4 Control, 8 Meta. Alt and Meta both give the meta flag.
KeyCode modifier_flags(int parameter) {
    int mask = parameter - 1;
    KeyCode flags = 0;
    if (mask & 1) flags |= KEY_SHIFT;
    if (mask & (2 | 8)) flags |= KEY_META;
    if (mask & 4) flags |= KEY_CTRL;
    return flags;
}

// The key of a complete control sequence "ESC [ parameters final" that no stored
// sequence matched, or 0: the forms "ESC [ X", "ESC [ 1 ; m X", "ESC [ n ~" and
// "ESC [ n ; m ~" of the cursor, editing and function keys.
KeyCode key_of_control_sequence(const Sequence& seq) {
    int numbers[2] = {-1, -1};
    int count = 0;
    for (int i = 2; i < seq.length - 1; ++i) {
        int c = seq.bytes[i];
        if (c == ';') {
            if (++count > 1) return 0;
        } else if (c >= '0' && c <= '9') {
            int& n = numbers[count];
            n = (n < 0 ? 0 : n) * 10 + (c - '0');
            if (n > 999) return 0;
        } else {
            return 0;  // private or intermediate bytes: no key's form
        }
    }
    int modifier = count == 1 ? numbers[1] : 1;
    if (modifier < 1 || modifier > 16) return 0;
    int final = seq.last;
    KeyCode key = 0;
    if (final == '~')
        key = numbers[0] > 0 ? key_of_number(numbers[0]) : 0;
    else if (numbers[0] <= 1)
        key = key_of_final(final);
    return key ? key | modifier_flags(modifier) : 0;
}

bool is_final_byte(int c) { return c >= 0x40 && c <= 0x7E; }
bool is_parameter_byte(int c) { return c >= 0x20 && c <= 0x3F; }  // parameters and intermediates

// Finishes a sequence that left the stored tree: a control sequence (ESC [) is
// read to its final byte and becomes its key, or is swallowed with a beep when it
// is no key's; "ESC O X" of a cursor or keypad key the description lacks becomes
// its key. Anything else stays as the bytes queued, as typed keys.
// The bytes of a bracketed paste, up to the sequence that ends it. A second
// without a byte ends it as well: a terminal that never closes the paste must
// not keep the keyboard from the editor, and a slow link may pause longer
// than the escape delay inside a paste.
void read_pasted_text() {
    std::string& text = state().paste_text;
    const std::string& end = state().paste_end;
    text.clear();
    ByteSource* source = state().byte_source;
    for (;;) {
        int byte = source ? source->read_byte_timed() : read_byte_within(PASTE_SILENCE_MS);
        if (byte == TIMED_OUT) return;
        text += static_cast<char>(byte);
        if (text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0) {
            text.resize(text.size() - end.size());
            return;
        }
    }
}

void finish_unstored_sequence(int start, Sequence& seq) {
    if (seq.length < 2 || seq.bytes[0] != ESC) return;
    if (seq.bytes[1] == 'O') {
        if (seq.length == 2) {
            int byte = read_sequence_byte_timed();
            if (byte == TIMED_OUT) return;
            queue_byte(byte);
            seq.add(byte);
        }
        if (seq.length != 3) return;
        if (KeyCode key = key_of_final(seq.last)) replace_queue(start, key);
        return;
    }
    if (seq.bytes[1] != '[') return;
    while (seq.length == 2 || !is_final_byte(seq.last)) {
        if (seq.length > 2 && !is_parameter_byte(seq.last)) return;  // not a control sequence
        int byte = read_sequence_byte_timed();
        if (byte == TIMED_OUT) return;
        seq.add(byte);
        if (!seq.overlong()) queue_byte(byte);  // too long for any key, it is only read to its end
    }
    KeyCode key = seq.overlong() ? 0 : key_of_control_sequence(seq);
    if (key) {
        replace_queue(start, key);
    } else {
        state().key_queue_write = start;
        if (term) term->beep();
    }
}

}  // namespace

int add_sequence(const char* text, KeyCode key) {
    if (!text || std::strlen(text) < 2) return FALSE;
    TerminalState& s = state();
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    int length = static_cast<int>(std::strlen(text));

    int matched = 0;
    int attach = NO_NODE;  // last node of the sibling list where the walk stopped
    if (s.sequence_nodes_used > 0) {
        int node = 0;
        for (;;) {
            int last = node;
            while (node != NO_NODE && s.sequence_pool[node].character != bytes[matched]) {
                last = node;
                node = s.sequence_pool[node].next;
            }
            if (node == NO_NODE) {
                attach = last;
                break;
            }
            ++matched;
            SequenceNode& found = s.sequence_pool[node];
            bool leaf = found.child == NO_NODE;
            if (matched == length) {
                if (leaf) return TRUE;  // already stored: the first key stays
                // A prefix of a longer stored sequence could never be delivered.
                message_write("%%Key sequence overlaps an existing one");
                return FALSE;
            }
            if (leaf) {
                // A stored sequence is a prefix of this one: going below it would
                // make the stored one unreachable, so the newcomer is refused.
                message_write("%%Key sequence overlaps an existing one");
                return FALSE;
            }
            node = found.child;
        }
    }

    int needed = length - matched;
    if (SEQUENCE_POOL_SIZE - s.sequence_nodes_used < needed) {
        message_write("No more room for key entries.");
        return FALSE;
    }
    if (matched == 0) s.sequence_start[bytes[0]] = true;

    int previous = NO_NODE;
    for (int i = matched; i < length; ++i) {
        int index = s.sequence_nodes_used++;
        SequenceNode& node = s.sequence_pool[index];
        node = SequenceNode{};
        node.character = bytes[i];
        node.key = key;
        if (previous != NO_NODE)
            s.sequence_pool[previous].child = static_cast<int16_t>(index);
        else if (attach != NO_NODE)
            s.sequence_pool[attach].next = static_cast<int16_t>(index);
        // else: the pool was empty and this is the root
        previous = index;
    }
    return TRUE;
}

void read_key_sequence() {
    TerminalState& s = state();
    int start = s.key_queue_write;
    Sequence seq;
    int byte = next_byte();
    queue_byte(byte);
    if (!s.sequence_start[byte & 0xFF]) return;
    seq.add(byte);
    int node = s.sequence_nodes_used > 0 ? 0 : NO_NODE;
    while (node != NO_NODE) {
        SequenceNode& n = s.sequence_pool[node];
        if (n.character != byte) {
            node = n.next;
            continue;
        }
        if (n.child == NO_NODE) {
            if (n.key == KEY_PASTE) read_pasted_text();
            if (n.key != MOUSE_REPORT) {
                replace_queue(start, n.key);
                return;
            }
            s.key_queue_write = start;
            read_mouse_report();
            return;
        }
        byte = read_sequence_byte_timed();
        if (byte == TIMED_OUT) return;  // time-out: the bytes so far stay separate keys
        queue_byte(byte);
        seq.add(byte);
        node = n.child;
    }
    finish_unstored_sequence(start, seq);
}

int read_sequence_byte_timed() {
    ByteSource* source = state().byte_source;
    return source ? source->read_byte_timed() : read_byte_timed();
}

bool key_queue_empty() { return state().key_queue_read == state().key_queue_write; }

void queue_key(KeyCode key) {
    TerminalState& s = state();
    if (s.key_queue_write >= KEY_QUEUE_SIZE) {
        if (term) term->beep();
        return;
    }
    s.key_queue[s.key_queue_write++] = key;
}

KeyCode take_queued_key() {
    TerminalState& s = state();
    KeyCode key = s.key_queue[s.key_queue_read++];
    if (s.key_queue_read == s.key_queue_write) s.key_queue_read = s.key_queue_write = 0;
    return key;
}
