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

#include "macro_fixture.hpp"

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

class CommandFileCases : public MacroTest {
protected:
    void run_case(const std::string& name) {
        SCOPED_TRACE("case " + name);
        const fs::path dir = cases_dir / name;
        std::string script, start, expected, expected_message;
        ASSERT_TRUE(read_file(dir / "cmd", script)) << dir;
        if (read_file(dir / "in", start)) set_text(without_final_newline(start));
        bool updating = std::getenv("TARNEL_UPDATE_CASES") != nullptr;
        bool expects_error = read_file(dir / "message", expected_message);
        if (!updating) ASSERT_TRUE(read_file(dir / "out", expected)) << dir;

        run_script(without_final_newline(script));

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
};

}  // namespace

// The folders are found at run time, so a new case needs no change here; each
// runs on a freshly reset editor.
TEST_F(CommandFileCases, EveryScriptGivesItsExpectedText) {
    std::vector<std::string> names = case_names();
    ASSERT_FALSE(names.empty());
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) {
            TearDown();
            SetUp();
        }
        run_case(names[i]);
    }
}
