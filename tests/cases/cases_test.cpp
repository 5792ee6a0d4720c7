// The key-driven cases: each folder under tests/cases/<area>/<name>/ holds the
// starting text, the keys (or a command file) and the expected results (see
// README.md there). Every case runs in process on the fake terminal, the keys
// through the edit loop, and the text store is checked after it. TARNEL_REWRITE_CASES=1 writes the results back as
// the expected files, for review as a diff.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/char_class.hpp"
#include "display/redisplay.hpp"
#include "editor_fixture.hpp"
#include "macro/command_lines.hpp"
#include "text/buffer.hpp"
#include "text/line.hpp"
#include "text/text_check.hpp"

namespace {

namespace fs = std::filesystem;

constexpr char CURSOR = '|';

std::optional<std::string> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_file(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The keys a name in angle brackets stands for, as the terminal delivers them.
std::vector<KeyCode> named_key(const std::string& name) {
    static const std::map<std::string, KeyCode> names = {
        {"Esc", 0x1B}, {"Ret", 0x0D}, {"Tab", 0x09}, {"Del", 0x7F}, {"Spc", ' '}, {"lt", '<'},
        {"Up", KEY_SPECIAL | 'P'}, {"Down", KEY_SPECIAL | 'N'}, {"Left", KEY_SPECIAL | 'B'},
        {"Right", KEY_SPECIAL | 'F'}, {"Home", KEY_SPECIAL | '<'}, {"End", KEY_SPECIAL | '>'},
        {"PgUp", KEY_SPECIAL | 'Z'}, {"PgDn", KEY_SPECIAL | 'V'},
    };
    if (name.rfind("M-", 0) == 0 && name.size() > 2) {  // typed as Escape and the key
        std::vector<KeyCode> keys = named_key(name.substr(2));
        keys.insert(keys.begin(), 0x1B);
        return keys;
    }
    if (name.rfind("C-", 0) == 0 && name.size() == 3) {
        char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[2])));
        // The terminal delivers a NUL in the extended three-code form of ^@.
        if (c == '@') return {0, KEY_CTRL >> 8, ' '};
        if (c > '@' && c <= '_') return {static_cast<KeyCode>(c - '@')};
    }
    if (name.size() == 1) return {static_cast<KeyCode>(static_cast<unsigned char>(name[0]))};
    if (auto it = names.find(name); it != names.end()) return {it->second};
    throw std::invalid_argument("unknown key <" + name + ">");
}

// Keys written as text: characters type themselves, <...> names a key, and line
// breaks only lay the keys out. A name ends at the first '>' after its first
// character, so <M->> and <M-<> work; a plain '<' is <lt>.
std::vector<KeyCode> parse_keys(const std::string& text) {
    std::vector<KeyCode> keys;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') continue;
        if (text[i] != '<') {
            keys.push_back(static_cast<unsigned char>(text[i]));
            continue;
        }
        size_t start = i + 1;
        size_t prefixes = start;
        while (text.compare(prefixes, 2, "M-") == 0 || text.compare(prefixes, 2, "C-") == 0) prefixes += 2;
        size_t end = text.find('>', prefixes + 1);
        if (end == std::string::npos) throw std::invalid_argument("unended key name at " + std::to_string(i));
        std::vector<KeyCode> named = named_key(text.substr(start, end - start));
        keys.insert(keys.end(), named.begin(), named.end());
        i = end;
    }
    return keys;
}

struct Case {
    std::string name;  // area/name
    fs::path folder;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

std::vector<Case> all_cases() {
    std::vector<Case> cases;
    for (const auto& entry : fs::recursive_directory_iterator(TARNEL_CASES_DIR))
        if (entry.is_regular_file() && (entry.path().filename() == "keys" || entry.path().filename() == "cmd")) {
            fs::path folder = entry.path().parent_path();
            // A script's keys belong to its case: the folder is listed once, for its cmd.
            if (entry.path().filename() == "keys" && fs::exists(folder / "cmd")) continue;
            cases.push_back({fs::relative(folder, TARNEL_CASES_DIR).generic_string(), folder});
        }
    std::sort(cases.begin(), cases.end(), [](const Case& a, const Case& b) { return a.name < b.name; });
    return cases;
}

class KeyCase : public EditorTest, public ::testing::WithParamInterface<Case> {
protected:
    const fs::path& folder() const { return GetParam().folder; }

    void SetUp() override {
        // size: "rows columns" of the terminal, 24 by 80 without it.
        if (std::optional<std::string> size = read_file(folder() / "size")) {
            int rows = 0, columns = 0;
            std::istringstream(*size) >> rows >> columns;
            terminal.set_size(rows, columns);
        }
        EditorTest::SetUp();
        init_char_tables();
        init_virtual_screen();
        editor.display.typeahead_probe = [] { return 0; };
    }

    // The text as a file holds it, each line ended by a line break, with the
    // cursor mark at the dot; at the end of the buffer the mark comes last.
    static std::string text_with_cursor() {
        std::string out;
        const Line* header = current_buffer->header;
        for (const Line* lp = header->next; lp != header; lp = lp->next) {
            std::string line(lp->text(), lp->used);
            if (lp == current_window->dot_line) line.insert(current_window->dot_offset, 1, CURSOR);
            out += line + '\n';
        }
        if (current_window->dot_line == header) out += CURSOR;
        return out;
    }

    void load_text_with_cursor(std::string text) {
        size_t mark = text.find(CURSOR);
        ASSERT_NE(mark, std::string::npos) << "in: no cursor mark '" << CURSOR << "'";
        ASSERT_EQ(text.find(CURSOR, mark + 1), std::string::npos) << "in: more than one cursor mark";
        text.erase(mark, 1);
        std::vector<std::string> lines;
        size_t dot_line = 0, dot_offset = 0;
        for (size_t start = 0; start < text.size();) {
            size_t end = std::min(text.find('\n', start), text.size());
            if (mark >= start && mark <= end) dot_line = lines.size() + 1, dot_offset = mark - start;
            lines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        set_lines(lines);
        // A mark after the last line break is the end of the buffer.
        if (dot_line == 0) current_window->dot_line = current_buffer->header;
        else put_dot(static_cast<int>(dot_line), static_cast<int>(dot_offset));
    }

    // Every row between bars; the row holding the cursor is followed by a line
    // with '^' under its column.
    std::string screen() const {
        std::string out;
        std::vector<std::string> rows = terminal.screen();
        for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
            out += '|' + rows[r] + "|\n";
            if (r == terminal.cursor_row()) out += std::string(terminal.cursor_column() + 1, ' ') + "^\n";
        }
        return out;
    }

    // The script's lines become the buffer "script", which runs as macro text.
    static void run_script(const std::string& script) {
        Buffer* bp = find_buffer("script", TRUE, BUFFER_INVISIBLE);
        std::istringstream lines(script);
        for (std::string line; std::getline(lines, line);) append_line(bp, line.c_str());
        run_buffer(bp);
    }

    void expect_file(const char* name, const std::string& actual, bool rewrite) {
        fs::path path = folder() / name;
        std::optional<std::string> expected = read_file(path);
        if (rewrite) write_file(path, actual);
        else if (!expected) ADD_FAILURE() << GetParam().name << ": no " << name << " (TARNEL_REWRITE_CASES=1 writes it)";
        else EXPECT_EQ(actual, *expected) << GetParam().name << ": " << name;
    }
};

TEST_P(KeyCase, Runs) {
    std::optional<std::string> in = read_file(folder() / "in");
    ASSERT_TRUE(in) << GetParam().name << ": no in";
    load_text_with_cursor(*in);
    ASSERT_FALSE(HasFatalFailure());
    std::optional<std::string> script = read_file(folder() / "cmd");
    std::optional<std::string> keys = read_file(folder() / "keys");
    if (script) {
        // Keys beside a script are what it reads while it runs (the debugger's
        // answers, prompts): it must read them all, and no more.
        if (keys) terminal.push_keys(parse_keys(*keys));
        try {
            run_script(*script);
        } catch (const FakeTerminal::KeysExhausted&) {
            ADD_FAILURE() << GetParam().name << ": the script read more keys than the case gives";
        }
        EXPECT_FALSE(terminal.keys_left()) << GetParam().name << ": keys left unread";
    } else {
        play_keys(terminal, parse_keys(keys.value()));
    }

    const char* rewrite_variable = std::getenv("TARNEL_REWRITE_CASES");
    const bool rewrite = rewrite_variable && std::string(rewrite_variable) == "1";
    expect_file("out", text_with_cursor(), rewrite);
    // Only a case that asks for the screen compares it: most are about the text.
    if (fs::exists(folder() / "screen")) expect_file("screen", screen(), rewrite);
    // A script that stops with a macro error expects its report in `message`;
    // any other script runs to its end.
    if (script) {
        std::string report = editor.command.macro_error_pending ? lastmesg() + "\n" : "";
        if (!report.empty() || fs::exists(folder() / "message")) expect_file("message", report, rewrite);
    }
    EXPECT_EQ(check_text_store(), std::nullopt) << GetParam().name;
}

std::string test_name(const ::testing::TestParamInfo<Case>& info) {
    std::string name = info.param.name;
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyCase, ::testing::ValuesIn(all_cases()), test_name);

}  // namespace
