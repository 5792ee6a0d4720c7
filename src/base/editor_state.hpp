// The whole mutable state of the editor, in one place.
#pragma once
#include "base/settings.hpp"
#include "command/command_state.hpp"
#include "display/display_state.hpp"
#include "editing/editing_state.hpp"
#include "extras/extras_state.hpp"
#include "files/file_state.hpp"
#include "interaction/key_state.hpp"
#include "interaction/keyboard_macro_state.hpp"
#include "interaction/message_state.hpp"
#include "interaction/prompt_state.hpp"
#include "search/search_state.hpp"
#include "terminal/terminal_state.hpp"
#include "text/text_state.hpp"
#include "windows/window_state.hpp"

struct EditorState {
    TextState text;
    DisplayState display;
    WindowState windows;
    CommandState command;
    KeyState keys;
    KeyboardMacroState keyboard_macro;
    MessageState message;
    PromptState prompt;
    TerminalState terminal;
    Settings settings;
    FileState files;
    SearchState search;
    EditingState editing;
    ExtrasState extras;
};

inline EditorState editor;

// Names under which the rest of the program knows the state.
inline Buffer*& current_buffer = editor.text.current_buffer;
inline Window*& current_window = editor.windows.current_window;
inline Screen*& current_screen = editor.windows.current_screen;
inline Buffer*& buffer_list = editor.text.buffer_list;
inline Window*& window_list = editor.windows.window_list;
inline int& goal_column = editor.text.goal_column;
inline int& undo_suspended = editor.text.undo_suspended;
inline int& screen_garbled = editor.text.screen_garbled;
inline int& this_command_flags = editor.command.this_command_flags;
inline int& last_command_flags = editor.command.last_command_flags;
inline Settings& settings = editor.settings;
inline Terminal*& term = editor.terminal.term;

// Calls f(window) for every window of every screen.
template <typename F>
void for_each_window(F f) {
    for (Screen* sp = current_screen; sp; sp = sp->next)
        for (Window* wp = sp->first_window; wp; wp = wp->next) f(wp);
}

// Asks the edit loop to stop, the program to end with status; returns TRUE.
int request_exit(int status);

// Frees everything the state owns and starts afresh on the given terminal.
void reset_editor(Terminal& terminal);
// Frees everything the state owns, one subsystem at a time, and resets it.
void free_editor_state();
