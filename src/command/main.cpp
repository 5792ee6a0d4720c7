// The program entry: start-up, the edit loop and the exit sequence.
#include <clocale>
#include <cstdlib>

#include "base/editor_state.hpp"
#include "command/bindings.hpp"
#include "command/interruptions.hpp"
#include "command/loop.hpp"
#include "command/startup.hpp"
#include "command/usage.hpp"
#include "display/redisplay.hpp"
#include "files/emergency_save.hpp"
#include "interaction/key_binding.hpp"
#include "terminal/shell_folder.hpp"
#include "terminal/termcap_terminal.hpp"
#include "terminal/signals.hpp"
#include "terminal/tty.hpp"
#include "text/allocator.hpp"
#include "text/utf8.hpp"

int main(int argc, char** argv) {
    if (print_information(argc, argv)) return 0;
    // Only the character set is taken from the locale: messages, numbers and
    // the order of names stay as they are.
    std::setlocale(LC_CTYPE, "");
    editor.text.utf8 = locale_is_utf8();
    install_signal_handlers();
    editor.terminal.interruption_handler = respond_to_interruptions;
    editor.terminal.emergency_saver = emergency_save_all;
    install_recovering_new_handler();

    TermcapTerminal terminal;
    term = &terminal;
    buffer_list = nullptr;
    editor.command.exit_pending = 0;
    init_bindings();

    init_virtual_screen();
    if (!editor.command.exit_pending) start_up(argc, argv);
    else editor.command.exit_status = 1;

    for (;;) {
        if (!editor.command.exit_pending) editor.command.exit_status = edit_loop();
        editor.command.exit_pending = 0;
        run_hook(editor.command.exithook);
        if (settings.gflags & GLOBAL_FLAG_EXIT) {
            editor.command.exit_pending = 1;
            close_virtual_screen();
            remove_shell_folder();
            std::exit(editor.command.exit_status);
        }
        // The exit hook cleared the request: editing continues.
        editor.command.exit_pending = 0;
    }
}
