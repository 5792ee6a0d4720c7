// The command line: options, command files and the files to edit.
#include <cctype>
#include <cstring>
#include <strings.h>

#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "base/text_copy.hpp"
#include "command/command_files.hpp"
#include "command/startup.hpp"
#include "display/redisplay.hpp"
#include "editing/motion_commands.hpp"
#include "editing/prompted_commands.hpp"
#include "files/file_commands.hpp"
#include "interaction/buffer_operations.hpp"
#include "macro/values.hpp"
#include "macro/variables.hpp"
#include "search/pattern.hpp"
#include "search/search_commands.hpp"
#include "text/buffer.hpp"

namespace {

// Options that apply to the files named after them, and what to do once all are read.
struct ArgumentState {
    bool view = false;
    bool crypt = false;
    char crypt_key[NAME_SIZE] = "";
    bool run_error_file = false;
    bool command_file_ran = false;
    bool goto_wanted = false;
    int goto_line = 1;
    int goto_position = 1;
    bool search_wanted = false;
    Buffer* first_file = nullptr;
    // Why a named file got no buffer or a startup file did not run, to show once
    // the screen is drawn.
    char kept_message[sizeof editor.message.lastmesg] = "";

    // The key is kept by the buffers in enciphered form; the plain copy goes.
    ~ArgumentState() { explicit_bzero(crypt_key, sizeof crypt_key); }
};

// A decimal integer with an optional sign; reading stops at the first other character.
int decimal_value(const char* text) {
    int sign = 1;
    if (*text == '-' || *text == '+') sign = *text++ == '-' ? -1 : 1;
    long value = 0;
    while (std::isdigit(static_cast<unsigned char>(*text)) && value < 1000000000L) value = value * 10 + (*text++ - '0');
    return static_cast<int>(sign * value);
}

// A command file that runs, or is found nowhere, stands in for the default
// startup file.
static_assert(sizeof ArgumentState::kept_message >= REFUSAL_SIZE);

void run_command_file(ArgumentState& st, const char* name) {
    if (run_startup_file(name, st.kept_message) == TRUE) st.command_file_ran = true;
}

// A buffer for the file, read when it is first shown.
void add_file_buffer(ArgumentState& st, const char* file_name) {
    Buffer* bp = make_unread_file_buffer(file_name, st.view, st.crypt ? st.crypt_key : nullptr);
    if (!bp) copy_bounded(st.kept_message, editor.message.lastmesg, sizeof st.kept_message - 1);
    if (bp && !st.first_file) st.first_file = bp;
}

void process_option(ArgumentState& st, char* arg) {
    char* value = arg + 2;
    switch (std::tolower(static_cast<unsigned char>(arg[1]))) {
    case 'c':
        st.view = false;
        break;
    case 'e':
        st.run_error_file = true;
        break;
    case 'g':
        st.goto_wanted = true;
        st.goto_line = decimal_value(value);
        break;
    case 'k':
        st.crypt = true;
        copy_bounded(st.crypt_key, value, NAME_SIZE - 1);
        // The argument vector is what other users see of the process (ps,
        // /proc/<pid>/cmdline): the key is wiped from it once copied.
        explicit_bzero(value, std::strlen(value));
        break;
    case 'p':
        st.goto_wanted = true;
        st.goto_position = decimal_value(value);
        break;
    case 'r':
        editor.command.restricted_mode = 1;
        break;
    case 's':
        st.search_wanted = true;
        set_search_pattern(value);
        break;
    case 'v':
        st.view = true;
        break;
    default:
        break;
    }
}

}  // namespace

void process_arguments(int argc, char** argv) {
    ArgumentState st;
    for (int i = 1; i < argc; ++i) {
        char* arg = argv[i];
        if (arg[0] == '-' && std::tolower(static_cast<unsigned char>(arg[1])) == 'i') {
            // -i<name> <value>: the value is assigned as set assigns it; an unknown
            // name leaves the next argument to be read as usual.
            char name[17];
            copy_bounded(name, arg + 2, 16);
            VariableRef ref = resolve_variable(name, RESOLVE_CREATE_GLOBAL);
            if (ref.kind == VARIABLE_NONE) message_write("%%No such variable as '%s'", name);
            else if (i + 1 < argc) assign_variable(ref, bounded_value(argv[++i]));
        } else if (arg[0] == '-') {
            process_option(st, arg);
        } else if (arg[0] == '+') {
            st.goto_wanted = true;
            st.goto_line = decimal_value(arg + 1);
        } else if (arg[0] == '@') {
            run_command_file(st, arg + 1);
        } else {
            add_file_buffer(st, arg);
        }
    }

    if (st.run_error_file) run_command_file(st, "error.cmd");
    if (!st.command_file_ran) run_command_file(st, "");

    Buffer* main_buffer = find_buffer("main", FALSE, 0);
    if (st.first_file && (settings.gflags & GLOBAL_FLAG_FIRST_FILE)) {
        switch_to_buffer(st.first_file);
        st.first_file->modes |= settings.gmode;
        update(TRUE);
        // The reading's message is shown again unless the redraw kept it.
        if (!editor.message.message_present) {
            char message[sizeof editor.message.lastmesg];
            copy_bounded(message, editor.message.lastmesg, sizeof message - 1);
            message_write("%s", message);
        }
        if (main_buffer) delete_buffer_record(main_buffer);
    } else if (main_buffer) {
        main_buffer->modes |= settings.gmode;
    }
    if (st.kept_message[0]) {
        // Shown on the drawn screen: the first update clears the message line.
        update(TRUE);
        message_write("%s", st.kept_message);
    }

    if (st.goto_wanted && st.search_wanted) {
        update(FALSE);
        message_write("[Can not search and goto at the same time!]");
        return;
    }
    if (st.goto_wanted) {
        if (goto_line(TRUE, st.goto_line) != TRUE || forward_character(TRUE, st.goto_position - 1) != TRUE) {
            update(FALSE);
            message_write("[Bogus goto argument]");
        }
        return;
    }
    if (st.search_wanted && hunt_forward(FALSE, 1) != TRUE) update(FALSE);
}
