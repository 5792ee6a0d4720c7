// The key-sequence reader: raw terminal bytes to key codes, with the function
// keys, the mouse reports and the bracketed paste of an xterm loaded as the
// terminal's own.
#include <cstdint>

#include "base/editor_state.hpp"
#include "base/key_code.hpp"
#include "fuzz_editor.hpp"
#include "terminal/key_sequences.hpp"
#include "terminal/mouse_reports.hpp"

namespace {

// Plays the input once; the end of the input reads as a pause, which ends any
// sequence the reader is waiting to complete.
class InputBytes : public ByteSource {
public:
    InputBytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    int read_byte() override { return used_ < size_ ? data_[used_++] : 0; }
    int read_byte_timed() override { return used_ < size_ ? data_[used_++] : TIMED_OUT; }
    bool used_up() const { return used_ >= size_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t used_ = 0;
};

const char* const xterm_keys[][2] = {
    {"\x1b[A", "FNP"}, {"\x1b[B", "FNN"}, {"\x1b[C", "FNF"}, {"\x1b[D", "FNB"},
    {"\x1bOA", "FNP"}, {"\x1bOB", "FNN"}, {"\x1bOC", "FNF"}, {"\x1bOD", "FNB"},
    {"\x1b[5~", "FNZ"}, {"\x1b[6~", "FNV"}, {"\x1b[2~", "FNC"}, {"\x1b[3~", "FND"},
    {"\x1bOH", "FN<"}, {"\x1bOF", "FN>"}, {"\x1bOP", "FN1"}, {"\x1b[15~", "FN5"},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FakeTerminal terminal(24, 80);
    start_fuzz_editor(terminal);
    for (const auto& key : xterm_keys) add_sequence(key[0], text_to_key(key[1]));
    add_sequence(MOUSE_REPORT_INTRODUCER, MOUSE_REPORT);
    add_sequence("\x1b[200~", KEY_PASTE);
    editor.terminal.paste_end = "\x1b[201~";
    InputBytes bytes(data, size);
    editor.terminal.byte_source = &bytes;
    while (!bytes.used_up()) {
        read_key_sequence();
        while (!key_queue_empty()) take_queued_key();
    }
    editor.terminal.byte_source = nullptr;
    return 0;
}
