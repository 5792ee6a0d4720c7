// The editor fixture with the screen built (query-replace redisplays) and
// helpers that type pattern replies.
#pragma once
#include <string>
#include <vector>

#include "display/display_state.hpp"
#include "display/redisplay.hpp"
#include "editor_fixture.hpp"
#include "interaction/keys.hpp"

class SearchTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        editor.display.typeahead_probe = [] { return 0; };
        init_virtual_screen();
    }
    // Queues the keys of text: control characters as their control keys, so
    // "\x1b" ends a reply ($sterm) and "\r" is a typed Enter.
    void type(const std::string& text) {
        std::vector<KeyCode> keys;
        for (unsigned char c : text) keys.push_back(char_to_key(c));
        terminal.push_keys(keys);
    }
    // What the edit loop does between two commands.
    static void next_command() {
        last_command_flags = this_command_flags;
        this_command_flags = 0;
    }
    static std::string match() { return editor.search.match_text ? editor.search.match_text : ""; }
};
