// Memory running out at every possible point of a command: for each command of
// the table, the run is repeated with memory exhausted from the n-th request on,
// for every n up to the number of requests the command makes. After each run the
// editor must be whole (the text store's invariants hold) and no text lost: the
// buffer holds its old text, the command's result, or a state the command's own
// steps pass through, with anything removed kept where the user can get it back.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "command/bindings.hpp"
#include "command/loop.hpp"
#include "command/startup.hpp"
#include "editing/region_commands.hpp"
#include "editing/word_commands.hpp"
#include "editor_fixture.hpp"
#include "files/file_commands.hpp"
#include "macro/command_lines.hpp"
#include "text/buffer.hpp"
#include "search/pattern.hpp"
#include "search/replace_commands.hpp"
#include "text/kill_ring.hpp"
#include "text/kill_ring_commands.hpp"
#include "text/line.hpp"
#include "text/line_number.hpp"
#include "text/text_check.hpp"
#include "text/undo_commands.hpp"
#include "windows/window_commands.hpp"

namespace {

// A command run as a key runs it: under its contract, a failure that still
// escapes as std::bad_alloc ending the command.
int as_from_a_key(CommandFunction command) {
    return run_guarded([&] { return run_command(command, 0, 1); });
}

std::string killed_text() {
    std::string out;
    for_each_killed_char([&](int c) { out += c == '\r' ? '\n' : static_cast<char>(c); });
    return out;
}

std::vector<std::string> words_of(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Offset of a (line, offset) position in the text with lines joined by '\n'.
size_t text_offset(const std::string& text, int line, int offset) {
    size_t at = 0;
    for (int l = 1; l < line; ++l) at = text.find('\n', at) + 1;
    return at + static_cast<size_t>(offset);
}

struct SweepCase {
    const char* name;
    std::string text;
    std::function<void(FakeTerminal&)> prepare;  // marks, kills, files, keys for the prompts
    std::function<int()> run;
    // Whether the text after a run (with its status) keeps everything.
    std::function<bool(const std::string& before, const std::string& after, int status)> keeps_text;
};

class AllocationSweep : public EditorTest {
protected:
    std::string file_path;

    void TearDown() override {
        if (!file_path.empty()) unlink(file_path.c_str());
        EditorTest::TearDown();
    }

    void fresh(const SweepCase& c) {
        free_editor_state();
        reset_editor(terminal);
        init_bindings();
        init_buffers_and_screen("main");
        init_plain_patterns();
        current_buffer->last_use = 1;  // its undo history may be given up
        set_text(c.text);
        c.prepare(terminal);
    }

    // Runs the case with memory running out at request n (counted from 0; -1:
    // never), and
    // returns what went wrong, or an empty text.
    std::string run_once(const SweepCase& c, long n, long* requests = nullptr) {
        fresh(c);
        std::string before = buffer_text();
        editor.text.requests_made = 0;
        editor.text.exhaustion_countdown = n + 1;
        int status;
        try {
            status = c.run();
        } catch (const FakeTerminal::KeysExhausted&) {
            editor.text.exhaustion_countdown = 0;
            return "asked for more keys than a user typed";
        }
        editor.text.exhaustion_countdown = 0;
        if (requests) *requests = editor.text.requests_made;
        while (terminal.keys_left()) terminal.get_key();
        if (auto broken = check_text_store()) return "text store broken: " + *broken;
        std::string after = buffer_text();
        if (!c.keeps_text(before, after, status))
            return "text lost: before \"" + before + "\", after \"" + after + "\", killed \"" + killed_text() +
                   "\", status " + std::to_string(status);
        return "";
    }
};

TEST_F(AllocationSweep, NoCommandLosesTextWhenMemoryRunsOutAtAnyPoint) {
    char path[] = "/tmp/tarnel-sweep-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    file_path = path;
    const std::string file_text = "one\ntwo\nthree\n";
    ASSERT_EQ(write(fd, file_text.data(), file_text.size()), static_cast<ssize_t>(file_text.size()));
    close(fd);

    const std::string lines = "alpha beta\ngamma delta\nepsilon zeta";
    const std::vector<SweepCase> cases = {
        {"kill-region", lines,
         [](FakeTerminal&) {
             current_window->mark_line[0] = line(1);
             current_window->mark_offset[0] = 6;
             put_dot(3, 3);
         },
         [] { return as_from_a_key(kill_region); },
         // Some first part of the region left the buffer, and the kill ring
         // holds at least that part.
         [](const std::string& before, const std::string& after, int) {
             size_t start = text_offset(before, 1, 6);
             std::string region = before.substr(start, text_offset(before, 3, 3) - start);
             for (size_t k = 0; k <= region.size(); ++k) {
                 std::string t = before;
                 t.erase(start, k);
                 if (t == after && killed_text().rfind(region.substr(0, k), 0) == 0) return true;
             }
             return false;
         }},
        {"yank", lines,
         [](FakeTerminal&) {
             kill_start_new();
             for (char c : std::string("XYZ\ruvw")) kill_append(c);
             put_dot(1, 2);
         },
         [] { return as_from_a_key(yank); },
         // The old text with some first part of the killed text at the dot.
         [](const std::string& before, const std::string& after, int) {
             const std::string yanked = "XYZ\nuvw";
             for (size_t k = 0; k <= yanked.size(); ++k) {
                 std::string t = before;
                 t.insert(2, yanked.substr(0, k));
                 if (t == after) return true;
             }
             return false;
         }},
        {"undo", lines,
         [](FakeTerminal&) {
             // A deletion: undoing it inserts, which needs memory.
             put_dot(2, 6);
             delete_chars(12, FALSE);
         },
         [] { return as_from_a_key(undo); },
         // What could not be put back is still on the undo list: with memory
         // back, undoing again gives the whole text back.
         [](const std::string& before, const std::string&, int) {
             std::string original = before;
             original.insert(text_offset(before, 2, 6), "delta\nepsilo");
             while (current_buffer->undo_list && buffer_text() != original)
                 if (undo(0, 1) != TRUE) return false;
             return buffer_text() == original;
         }},
        {"replace-string", "a b a b a",
         [](FakeTerminal& t) { t.push_text("a\x1bxyz\x1b"); },
         [] { return as_from_a_key(replace_string); },
         // The matches are replaced in order: some first ones are.
         [](const std::string&, const std::string& after, int) {
             const std::vector<std::string> steps = {"a b a b a", "xyz b a b a", "xyz b xyz b a", "xyz b xyz b xyz"};
             for (const auto& s : steps)
                 if (after == s) return true;
             return false;
         }},
        {"fill-paragraph",
         "a paragraph of many short words that will not fit on one line at the fill column of the editor",
         [](FakeTerminal&) { settings.fillcol = 20; },
         [] { return as_from_a_key(fill_paragraph); },
         // Filled, or the old paragraph whole after a part of the filled text.
         [](const std::string& before, const std::string& after, int) {
             bool old_kept = after.size() >= before.size() && after.compare(after.size() - before.size(), before.size(), before) == 0;
             return words_of(before) == words_of(after) || old_kept;
         }},
        {"insert-file", lines,
         [this](FakeTerminal& t) {
             put_dot(2, 0);
             t.push_text(file_path + "\r");
         },
         [] { return as_from_a_key(insert_file); },
         // Some first lines of the file in front of the dot line.
         [](const std::string& before, const std::string& after, int) {
             const std::vector<std::string> file_lines = {"one\n", "two\n", "three\n"};
             std::string inserted;
             for (size_t k = 0; k <= file_lines.size(); ++k) {
                 std::string t = before;
                 t.insert(text_offset(before, 2, 0), inserted);
                 if (t == after) return true;
                 if (k < file_lines.size()) inserted += file_lines[k];
             }
             return false;
         }},
        {"split-window", lines, [](FakeTerminal&) {}, [] { return as_from_a_key(split_current_window); },
         [](const std::string& before, const std::string& after, int) { return before == after; }},
        // A procedure stored and run from macro text, inserting at the dot.
        {"store-procedure", lines,
         [](FakeTerminal&) {
             Buffer* macro = find_buffer("sweep-macro", TRUE, 0);
             for (const char* text : {"store-procedure greet", "insert-string \"hi\"", "!endm", "execute-procedure greet"}) {
                 Line* lp = allocate_line(static_cast<int>(std::strlen(text)));
                 std::memcpy(lp->text(), text, std::strlen(text));
                 link_line_before(macro, macro->header, lp);
             }
         },
         [] { return run_guarded([] { return run_buffer(find_buffer("sweep-macro", FALSE, 0)); }); },
         [](const std::string& before, const std::string& after, int) {
             for (const std::string& piece : {std::string(), std::string("h"), std::string("hi")})
                 if (after == piece + before) return true;
             return false;
         }},
        {"set", lines, [](FakeTerminal&) {},
         [] {
             return run_guarded([] {
                 int status = run_command_line("set %greeting \"hello there\"");
                 return status == TRUE ? run_command_line("insert-string %greeting") : status;
             });
         },
         [](const std::string& before, const std::string& after, int) {
             return after == before || after == "hello there" + before ||
                    (after.size() > before.size() && after.compare(after.size() - before.size(), before.size(), before) == 0 &&
                     std::string("hello there").rfind(after.substr(0, after.size() - before.size()), 0) == 0);
         }},
    };

    for (const SweepCase& c : cases) {
        long requests = 0;
        ASSERT_EQ(run_once(c, -1, &requests), "") << c.name << " without a failure";
        ASSERT_GT(requests, 0) << c.name << " makes no request: the sweep would test nothing";
        for (long n = 0; n <= requests; ++n) {
            std::string fault = run_once(c, n);
            EXPECT_EQ(fault, "") << c.name << ", memory out from request " << n << " of " << requests;
            if (!fault.empty()) break;
        }
    }
}

}  // namespace
