// A scripted byte source for the key-sequence reader.
#pragma once
#include <deque>
#include <vector>

#include "base/editor_state.hpp"
#include "terminal/key_sequences.hpp"

inline constexpr int PAUSE = -1;  // the timed read gives up here

// Plays a script of bytes; PAUSE stands for half a second without input.
class ScriptedBytes : public ByteSource {
public:
    struct Exhausted {};
    explicit ScriptedBytes(std::vector<int> script) : script_(script.begin(), script.end()) {}
    int read_byte() override {
        while (!script_.empty() && script_.front() == PAUSE) script_.pop_front();
        if (script_.empty()) throw Exhausted{};
        int b = script_.front();
        script_.pop_front();
        return b;
    }
    int read_byte_timed() override {
        if (script_.empty()) return TIMED_OUT;
        int b = script_.front();
        script_.pop_front();
        return b == PAUSE ? TIMED_OUT : b;
    }
    bool used_up() const { return script_.empty(); }

private:
    std::deque<int> script_;
};

// The keys the reader makes of a script, one read_key_sequence after another.
inline std::vector<KeyCode> keys_of(std::vector<int> script) {
    ScriptedBytes bytes(script);
    editor.terminal.byte_source = &bytes;
    std::vector<KeyCode> keys;
    while (!bytes.used_up()) {
        read_key_sequence();
        while (!key_queue_empty()) keys.push_back(take_queued_key());
    }
    editor.terminal.byte_source = nullptr;
    return keys;
}
