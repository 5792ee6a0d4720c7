// An editor fixture that runs macro text: a script becomes the lines of a
// buffer and runs there, with type-ahead answered from the scripted keys.
#pragma once
#include <sstream>
#include <string>

#include "editor_fixture.hpp"
#include "macro/command_lines.hpp"
#include "interaction/buffer_operations.hpp"
#include "text/buffer.hpp"
#include "text/line.hpp"

class MacroTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        keys_of = &terminal;
        editor.display.typeahead_probe = [] { return keys_of->keys_left() ? 1 : 0; };
        editor.terminal.typeahead_probe = editor.display.typeahead_probe;
    }

    // The buffer of that name holding the script's lines (replacing earlier ones).
    static Buffer* script_buffer(const std::string& script, const char* name = "script") {
        Buffer* bp = find_buffer(name, TRUE, BUFFER_INVISIBLE);
        clear_buffer(bp);
        std::istringstream lines(script);
        for (std::string line; std::getline(lines, line);) append_line(bp, line.c_str());
        return bp;
    }
    static int run_script(const std::string& script) { return run_buffer(script_buffer(script)); }

    static inline FakeTerminal* keys_of = nullptr;
};
