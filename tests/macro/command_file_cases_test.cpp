// Command-file cases: each folder under tests/macro/cases holds a script `cmd`,
// an optional starting text `in` for the buffer "main", the expected text `out`
// of "main" after the script ran, and, for a script that stops with a macro
// error, the expected report in `message`. Without `message` the script must run
// to its end without any macro error. TARNEL_UPDATE_CASES=1 rewrites `out` and
// `message` from what the run gave, for review like code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "editor_fixture.hpp"
#include "macro/command_lines.hpp"
#include "text/buffer.hpp"
#include "text/line.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path cases_dir = MACRO_CASES_DIR;

bool read_file(const fs::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return true;
}

void write_file(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A file's text without its final line end, as the buffer holds it.
std::string without_final_newline(std::string text) {
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

std::vector<std::string> case_names() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(cases_dir))
        if (entry.is_directory()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class CommandFileCase : public EditorTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(CommandFileCase, ScriptGivesTheExpectedText) {
    const fs::path dir = cases_dir / GetParam();
    std::string script, start, expected, expected_message;
    ASSERT_TRUE(read_file(dir / "cmd", script)) << dir;
    if (read_file(dir / "in", start)) set_text(without_final_newline(start));
    bool updating = std::getenv("TARNEL_UPDATE_CASES") != nullptr;
    bool expects_error = read_file(dir / "message", expected_message);
    if (!updating) ASSERT_TRUE(read_file(dir / "out", expected)) << dir;

    Buffer* bp = find_buffer("script", TRUE, BUFFER_INVISIBLE);
    std::istringstream lines(without_final_newline(script));
    for (std::string line; std::getline(lines, line);) ASSERT_EQ(append_line(bp, line.c_str()), TRUE);
    editor.display.typeahead_probe = [] { return 0; };
    run_buffer(bp);

    std::string text = buffer_text(find_buffer("main", FALSE, 0)) + "\n";
    std::string message = editor.command.macro_error_pending ? lastmesg().substr(1) + "\n" : "";
    if (updating) {
        write_file(dir / "out", text);
        if (!message.empty()) write_file(dir / "message", message);
        return;
    }
    EXPECT_EQ(text, expected);
    EXPECT_EQ(message, expects_error ? expected_message : "") << "the macro error report";
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandFileCase, ::testing::ValuesIn(case_names()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
