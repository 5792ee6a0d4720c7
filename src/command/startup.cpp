#include "command/startup.hpp"

#include "base/char_class.hpp"
#include "base/editor_state.hpp"
#include "command/loop.hpp"
#include "editing/word.hpp"
#include "editing/word_commands.hpp"
#include "files/file_commands.hpp"
#include "interaction/key_binding.hpp"
#include "search/pattern.hpp"
#include "text/buffer.hpp"
#include "text/kill_ring.hpp"
#include "windows/screen.hpp"

void init_buffers_and_screen(const char* name) {
    free_kill_ring();

    CommandState& cs = editor.command;
    for (KeyBinding* hook : {&cs.cmdhook, &cs.exithook, &cs.bufhook, &cs.exbhook, &cs.readhook, &cs.writehook})
        bind_hook(*hook, nop);
    bind_hook(cs.wraphook, wrap_word);
    editor.text.read_buffer_file = read_into_buffer;

    Buffer* bp = find_buffer(name, TRUE, 0);
    Buffer* buffer_listing = find_buffer("[Buffers]", TRUE, BUFFER_INVISIBLE);
    find_buffer("[Screens]", TRUE, BUFFER_INVISIBLE);
    find_buffer("[Undos]", TRUE, BUFFER_INVISIBLE);
    if (!bp || !buffer_listing) {
        request_exit(1);
        return;
    }

    Screen* sp = create_screen("MAIN", bp);
    if (!sp) {
        request_exit(1);
        return;
    }
    current_buffer = bp;
    sp->current_window = sp->first_window;
    window_list = current_window = sp->first_window;
    init_plain_patterns();
}

void start_up(int argc, char** argv) {
    init_buffers_and_screen("main");
    // Abbreviations and variables are initialised here as well once those
    // parts join the program (the plain-search patterns are built with the
    // first buffer, so -s can set $search).
    init_char_tables();
    // Without the first buffers there is no window to show a file in: the
    // requested exit is all that is left to do.
    if (!editor.command.exit_pending) process_arguments(argc, argv);
}
