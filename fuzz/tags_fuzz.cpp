// The tags file reader: the input is a tags file. It is indexed, and the name
// of each of its first lines is looked up and its entry taken apart, as a
// lookup does; nothing may be read past a line or a field.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "extras/tags.hpp"
#include "fuzz_editor.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FakeTerminal terminal(24, 80);
    start_fuzz_editor(terminal);
    if (size == 0) return 0;
    std::FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "r");
    if (!file) return 0;
    long index[TAG_INDEX_SLOTS];
    index_tags(file, index);
    // The names the file holds, and one it cannot hold.
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string names[4] = {"main"};
    size_t at = 0;
    for (int n = 1; n < 4 && at < text.size(); ++n) {
        size_t tab = text.find('\t', at);
        size_t line_end = text.find('\n', at);
        if (tab != std::string::npos && tab < line_end) names[n] = text.substr(at, tab - at);
        if (line_end == std::string::npos) break;
        at = line_end + 1;
    }
    for (const std::string& name : names) {
        if (name.empty() || name.size() > 64 || name.find('\0') != std::string::npos) continue;
        int slot = tag_index_slot(static_cast<unsigned char>(name[0]));
        if (slot < 0 || index[slot] < 0) continue;
        std::fseek(file, index[slot], SEEK_SET);
        char line[TAG_LINE_LIMIT + 1];
        while (next_tag_line(file, name.c_str(), line)) {
            TagEntry entry;
            parse_tag_line(line, "/tmp/tags-folder/", entry);
        }
    }
    std::fclose(file);
    return 0;
}
