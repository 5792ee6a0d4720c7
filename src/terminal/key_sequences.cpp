#include "terminal/key_sequences.hpp"

#include <cstring>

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

// The bytes of a bracketed paste, up to the sequence that ends it. A pause of
// half a second ends it as well: a terminal that never closes the paste must
// not keep the keyboard from the editor.
void read_pasted_text() {
    std::string& text = state().paste_text;
    const std::string& end = state().paste_end;
    text.clear();
    for (;;) {
        int byte = read_sequence_byte_timed();
        if (byte == TIMED_OUT) return;
        text += static_cast<char>(byte);
        if (text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0) {
            text.resize(text.size() - end.size());
            return;
        }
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
    int byte = next_byte();
    queue_byte(byte);
    if (!s.sequence_start[byte & 0xFF]) return;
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
        node = n.child;
    }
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
