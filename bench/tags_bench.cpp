// Tag lookups in a tags file of 100,000 entries against grep -c of the tag name
// over the same file, in one run: the first lookup, which builds the index of
// initial letters (target: at most 2 times grep -c), and a later one, which reads
// only the lines of its initial (target: at most a tenth of grep -c). Each lookup
// is the whole tag-word command: the tags file, the jump and the search.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/editor_state.hpp"
#include "command/startup.hpp"
#include "extras/tag_commands.hpp"
#include "fake_terminal.hpp"
#include "files/file_commands.hpp"
#include "grep_reference.hpp"
#include "search/pattern.hpp"

namespace {

constexpr int ENTRIES = 100000;
constexpr int ROUNDS = 5;  // best of, for grep and the later lookup

using bench::Clock;
using bench::seconds_since;

const char INITIALS[] = "_ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// Names spread over every initial, each with a distinct tail.
std::string entry_name(int i) {
    unsigned h = static_cast<unsigned>(i) * 2654435761u;
    std::string name(1, INITIALS[h % (sizeof INITIALS - 1)]);
    name += "name_" + std::to_string(h % 1000003u) + "_" + std::to_string(i);
    return name;
}

// tag-word for the word, typed at its prompt from a place off any word.
double time_lookup(FakeTerminal& terminal, const std::string& word) {
    current_window->dot_line = current_buffer->header;
    current_window->dot_offset = 0;
    terminal.push_text(word + "\r");
    auto begin = Clock::now();
    int status = tag_word(FALSE, 1);
    double t = seconds_since(begin);
    if (status != TRUE) {
        std::printf("tag-word %s failed: %s\n", word.c_str(), editor.message.lastmesg);
        std::exit(1);
    }
    return t;
}

}  // namespace

int main() {
    char folder_name[] = "/tmp/tarnel_tags_bench_XXXXXX";
    if (!mkdtemp(folder_name)) return 1;
    std::string folder = folder_name;

    std::vector<std::string> names;
    for (int i = 0; i < ENTRIES; ++i) names.push_back(entry_name(i));
    std::sort(names.begin(), names.end());
    // The first lookup in the middle of its initial's run, the later one at the end of another's.
    std::string first = names[ENTRIES / 2];
    char later_initial = INITIALS[(std::string(INITIALS).find(first[0]) + 17) % (sizeof INITIALS - 1)];
    std::string later;
    for (const std::string& name : names)
        if (name[0] == later_initial) later = name;

    FILE* tags = std::fopen((folder + "/tags").c_str(), "w");
    FILE* source = std::fopen((folder + "/defs.c").c_str(), "w");
    if (!tags || !source) return 1;
    for (const std::string& name : names)
        std::fprintf(tags, "%s\tdefs.c\t/^int %s(void)$/;\"\tf\n", name.c_str(), name.c_str());
    std::fprintf(source, "int %s(void)\n{\n}\nint %s(void)\n{\n}\n", first.c_str(), later.c_str());
    std::fclose(tags);
    std::fclose(source);

    FakeTerminal terminal{24, 80};
    reset_editor(terminal);
    init_buffers_and_screen("main");
    init_plain_patterns();
    std::snprintf(current_buffer->file_name, sizeof current_buffer->file_name, "%s/main.c", folder.c_str());

    long count = 0;
    double grep_first = bench::time_grep(first, folder + "/tags", &count, ROUNDS);
    double first_lookup = time_lookup(terminal, first);
    double grep_later = bench::time_grep(later, folder + "/tags", &count, ROUNDS);
    double later_lookup = 1e30;
    for (int round = 0; round < ROUNDS; ++round) later_lookup = std::min(later_lookup, time_lookup(terminal, later));

    std::printf("tags file of %d entries, %ld bytes\n", ENTRIES,
                static_cast<long>(std::filesystem::file_size(folder + "/tags")));
    std::printf("  grep -c %-24s %8.2f ms (reference)\n", first.c_str(), grep_first * 1e3);
    std::printf("  first tag-word (index)          %8.2f ms  %5.2f x grep (target at most 2)\n", first_lookup * 1e3,
                first_lookup / grep_first);
    std::printf("  grep -c %-24s %8.2f ms (reference)\n", later.c_str(), grep_later * 1e3);
    std::printf("  later tag-word                  %8.2f ms  %5.3f x grep (target at most 0.1)\n",
                later_lookup * 1e3, later_lookup / grep_later);
    bool met = first_lookup / grep_first <= 2 && later_lookup / grep_later <= 0.1;
    std::printf(met ? "targets met\n" : "TARGETS MISSED\n");

    free_editor_state();
    std::filesystem::remove_all(folder);
    return met ? 0 : 1;
}
