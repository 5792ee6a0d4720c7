// The file reader and writer. The first byte chooses the form: the rest of the
// input read as a file must give its lines (split at line feeds, trailing
// carriage returns dropped); or the rest taken as lines must come back byte for
// byte from a save and a fresh read, optionally enciphered and with carriage
// return line ends.
// The oracle keeps the reader's rule that a file ending in carriage returns
// without a line feed has no final line.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "base/editor_state.hpp"
#include "files/crypt.hpp"
#include "files/file_commands.hpp"
#include "fuzz_editor.hpp"

namespace {

const std::string& scratch_file() {
    static const std::string path = [] {
        char folder[] = "/tmp/tarnel-fuzz-XXXXXX";
        if (!mkdtemp(folder)) std::abort();
        return std::string(folder) + "/file";
    }();
    return path;
}

std::vector<std::string> lines_of(std::string_view bytes) {
    std::vector<std::string> lines;
    while (!bytes.empty()) {
        std::size_t end = bytes.find('\n');
        std::string line(bytes.substr(0, end));
        while (!line.empty() && line.back() == '\r') line.pop_back();
        // A final piece without a line feed that held only carriage returns is no line.
        if (end == std::string_view::npos && line.empty()) break;
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        bytes.remove_prefix(end + 1);
    }
    return lines;
}

std::vector<std::string> buffer_lines() {
    std::vector<std::string> lines;
    for (Line* lp = current_buffer->header->next; lp != current_buffer->header; lp = lp->next)
        lines.emplace_back(lp->text(), lp->used);
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static FakeTerminal terminal(24, 80);
    start_fuzz_editor(terminal);
    const int choice = data[0];
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string& path = scratch_file();
    std::vector<std::string> expected;
    if (!(choice & 1)) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(rest.data(), 1, rest.size(), f);
        std::fclose(f);
        expected = lines_of(rest);
    } else {
        // A line ends where the next begins, so no line can end in a carriage
        // return that the reader would take for part of its line end.
        expected = lines_of(rest);
        std::string text;
        for (std::size_t i = 0; i < expected.size(); ++i) text += (i ? "\n" : "") + expected[i];
        fill_current_buffer(text);
        if (choice & 2) {
            current_buffer->modes |= MODE_CRYPT;
            prepare_key_from_text(current_buffer->crypt_key, "fuzz key");
        }
        if (choice & 4) std::snprintf(settings.lterm, sizeof settings.lterm, "\r\n");
        if (write_buffer_to_file(path.c_str(), "w") != TRUE) std::abort();
        if (expected.empty()) expected.push_back("");
    }
    if (read_into_buffer(path.c_str(), 0) != TRUE) std::abort();
    if (buffer_lines() != expected) std::abort();
    unlink(path.c_str());
    return 0;
}
