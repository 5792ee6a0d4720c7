#include "extras/tags.hpp"

#include <cstdlib>
#include <cstring>
#include <string>

#include "text/allocator.hpp"

namespace {

constexpr size_t INDEX_BLOCK = 64 * 1024;

// Consumes the rest of a line that did not fit, so that its tail is not taken for
// a line of its own.
void skip_rest_of_line(FILE* file) {
    int c;
    while ((c = std::getc(file)) != EOF && c != '\n') {
    }
}

// One line without its line feed, cut to TAG_LINE_LIMIT; false at the end of the file.
bool read_tag_line(FILE* file, char (&line)[TAG_LINE_LIMIT + 1]) {
    if (!std::fgets(line, sizeof line, file)) return false;
    size_t length = std::strlen(line);
    if (length > 0 && line[length - 1] == '\n')
        line[--length] = '\0';
    else if (length == TAG_LINE_LIMIT)
        skip_rest_of_line(file);
    if (length > 0 && line[length - 1] == '\r') line[--length] = '\0';
    return true;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The next whitespace-separated word at p, bounded; p moves past it.
bool take_word(const char*& p, char* out, size_t size) {
    while (is_blank(*p)) ++p;
    const char* start = p;
    while (*p && !is_blank(*p)) ++p;
    size_t length = static_cast<size_t>(p - start);
    if (length == 0 || length >= size) return false;
    std::memcpy(out, start, length);
    out[length] = '\0';
    return true;
}

bool has_parent_component(const char* path) {
    for (const char* p = path; (p = std::strstr(p, "..")) != nullptr; p += 2) {
        bool starts = p == path || p[-1] == '/';
        bool ends = p[2] == '\0' || p[2] == '/';
        if (starts && ends) return true;
    }
    return false;
}

// The pattern field "/^text$/" as plain text: the delimiters, the anchors and the
// escapes go. The closing '/' may be followed by ;" and extension fields, which
// are not part of the pattern.
bool pattern_text(const char* field, char* out) {
    size_t length = std::strlen(field);
    if (length < 3 || field[0] != '/') return false;
    size_t start = field[1] == '^' ? 2 : 1;
    size_t end = length - 1;  // the closing delimiter
    if (field[end] != '/') {
        const char* extension = std::strstr(field + start, "/;\"");
        // A line cut at its limit keeps what it has of the text.
        end = extension ? static_cast<size_t>(extension - field) : length;
    }
    if (end > start && field[end - 1] == '$' && end < length) --end;
    size_t n = 0;
    for (size_t i = start; i < end && n < TAG_PATTERN_LIMIT; ++i) {
        if (field[i] == '\\' && i + 1 < end) ++i;
        out[n++] = field[i];
    }
    out[n] = '\0';
    return n > 0;
}

}  // namespace

int tag_index_slot(int c) {
    if (c == '_') return 0;
    if (c >= 'A' && c <= 'Z') return 1 + (c - 'A');
    if (c >= 'a' && c <= 'z') return 27 + (c - 'a');
    return -1;
}

void index_tags(FILE* file, long index[TAG_INDEX_SLOTS]) {
    for (int i = 0; i < TAG_INDEX_SLOTS; ++i) index[i] = -1;
    std::rewind(file);
    std::string block(INDEX_BLOCK, '\0');
    long offset = 0;       // of the block's first byte in the file
    bool at_line_start = true;
    int previous_slot = -1;
    size_t got;
    while ((got = std::fread(block.data(), 1, INDEX_BLOCK, file)) > 0) {
        const char* data = block.data();
        const char* end = data + got;
        const char* p = data;
        while (p < end) {
            if (at_line_start) {
                int slot = tag_index_slot(static_cast<unsigned char>(*p));
                if (slot >= 0 && slot != previous_slot) index[slot] = offset + (p - data);
                previous_slot = slot;
            }
            const char* newline = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
            if (!newline) {
                at_line_start = false;
                break;
            }
            p = newline + 1;
            at_line_start = true;
        }
        offset += static_cast<long>(got);
    }
    std::clearerr(file);
}

bool next_tag_line(FILE* file, const char* word, char (&line)[TAG_LINE_LIMIT + 1]) {
    size_t length = std::strlen(word);
    while (read_tag_line(file, line)) {
        int order = std::strncmp(line, word, length);
        if (order < 0) continue;
        return order == 0 && line[length] == '\t';
    }
    return false;
}

TagEntryStatus parse_tag_line(const char* line, const char* directory, TagEntry& entry) {
    char name[TAG_LINE_LIMIT + 1];
    char file[TAG_LINE_LIMIT + 1];
    const char* p = line;
    if (!take_word(p, name, sizeof name) || !take_word(p, file, sizeof file)) return TAG_ENTRY_MALFORMED;
    while (is_blank(*p)) ++p;
    if (!pattern_text(p, entry.pattern)) return TAG_ENTRY_MALFORMED;
    // The tags file is outside input: it may not lead out of its folder through
    // "..". A name beginning with '/' is used as written.
    if (has_parent_component(file)) return TAG_ENTRY_CLIMBS_OUT;
    // The current folder adds nothing: "./name" is "name", as the buffers know it.
    const char* prefix = std::strchr(file, '/') || std::strcmp(directory, "./") == 0 ? "" : directory;
    if (std::strlen(prefix) + std::strlen(file) > TAG_PATH_LIMIT) return TAG_ENTRY_PATH_TOO_LONG;
    std::strcpy(entry.file, prefix);
    std::strcat(entry.file, file);
    return TAG_ENTRY_OK;
}

TagsFile* open_tags_file(const char* directory, bool* out_of_memory) {
    *out_of_memory = false;
    std::string path = std::string(directory) + "tags";
    if (std::strlen(directory) > TAG_PATH_LIMIT || path.size() > TAG_PATH_LIMIT) return nullptr;
    TagsFile* tf = allocate_record<TagsFile>();
    if (!tf) {
        *out_of_memory = true;
        return nullptr;
    }
    tf->file = std::fopen(path.c_str(), "r");
    if (!tf->file) {
        std::free(tf);
        return nullptr;
    }
    std::strcpy(tf->directory, directory);
    for (long& slot : tf->index) slot = -1;
    return tf;
}

void close_tags_files(TagsFile* list) {
    while (list) {
        TagsFile* next = list->next;
        std::fclose(list->file);
        std::free(list);
        list = next;
    }
}
