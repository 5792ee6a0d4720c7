/*
 * Shows the macro line about to run and reads keys until one of them decides whether it runs. An
 * outer loop builds the trace and an inner loop displays it and handles the keys; keys that run
 * commands or change the tracked expression go back to the outer loop, so that the trace is made
 * afresh. Expressions are evaluated by running a set of %track and reading that user variable
 * back. While the user types, an Interactive object holds the changed input settings and puts the
 * old ones back at the end of its case.
 */
#include "macro/debugger.hpp"

#include <string>

#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "base/text_copy.hpp"
#include "command/command_table.hpp"
#include "display/redisplay.hpp"
#include "interaction/key_binding.hpp"
#include "interaction/keys.hpp"
#include "interaction/prompts.hpp"
#include "macro/command_lines.hpp"
#include "macro/values.hpp"
#include "macro/variables.hpp"
#include "text/records.hpp"

namespace {

constexpr const char* DEBUG_HELP = "(e)val exp, (c/x)ommand, (t)rack exp, (^G)abort, <SP>exec, <META> stop debug";

// Runs a command line for the debugger itself, leaving $status as it was.
void run_keeping_status(const char* line) {
    int status = settings.status;
    run_command_line(line);
    settings.status = status;
}

// The tracked expression is evaluated again for each trace. If it gives 3, the line next-line in a
// buffer named main becomes <<<[=3]main:next-line>>>.
std::string trace_line(const Buffer* bp, const char* line) {
    std::string trace = "<<<";
    if (editor.macro.track_command[0]) {
        run_keeping_status(editor.macro.track_command);
        trace += "[=" + read_user_variable("track") + "]";
    }
    trace += bp->name;
    trace += ":";
    trace += line;
    trace += ">>>";
    // An 80-column terminal keeps 79 characters; the end of the text is what goes.
    if (term->columns > 0 && trace.size() > static_cast<std::size_t>(term->columns - 1)) trace.resize(term->columns - 1);
    return trace;
}

// The debugger's own prompts and commands read the keyboard, never the
// command line that is running, and always echo what is typed.
class Interactive {
public:
    // The member initializers below have saved the old values before this body changes them.
    explicit Interactive(bool show_commands) {
        executing_command_line = 0;
        settings.disinp = TRUE;
        if (show_commands) settings.discmd = TRUE;
    }
    // This also undoes what a typed command did to $disinp or $discmd.
    ~Interactive() {
        executing_command_line = executing_;
        settings.disinp = disinp_;
        settings.discmd = discmd_;
    }
    Interactive(const Interactive&) = delete;
    Interactive& operator=(const Interactive&) = delete;

private:
    int executing_ = executing_command_line;
    int disinp_ = settings.disinp;
    int discmd_ = settings.discmd;
};

// An expression typed after the prompt (shown even while $discmd is FALSE, as
// the trace is); false when the user aborted.
bool read_expression(const char* prompt, char* expression) {
    message_force(prompt);
    return read_string(expression, VALUE_LIMIT + 1, KEY_CTRL | 'M') != ABORT;
}

// Goes by the key's binding, so a rebound meta prefix still ends debugging.
bool is_meta_key(KeyCode key) {
    const KeyBinding* b = find_binding(key);
    return b && b->kind == BINDING_COMMAND && b->function == meta_prefix;
}

}  // namespace

int debug_step(Buffer* bp, const char* line, bool* resume) {
    for (;;) {
        const std::string trace = trace_line(bp, line);
        std::string shown = trace;
        for (bool rebuild = false; !rebuild;) {
            message_force(shown.c_str());
            update(TRUE);
            KeyCode key = read_key();
            if (key & KEY_MOUSE) continue;
            if (is_meta_key(key)) {
                settings.debug = FALSE;
                return TRUE;
            }
            if (key == editor.command.abort_key) return FALSE;
            char expression[VALUE_LIMIT + 1] = "";
            switch (key) {
            case ' ':
                return TRUE;
            case 's':
                *resume = true;
                // Through resume the caller learns that debugging is only suspended; the meta key
                // clears $debug without setting it.
                settings.debug = FALSE;
                return TRUE;
            case '?':
                shown = DEBUG_HELP;
                break;
            case 'c': {
                Interactive keyboard(true);
                execute_command_line(FALSE, 1);
                rebuild = true;
                break;
            }
            case 'x': {
                Interactive keyboard(true);
                // The traced macro may test $status next, so the typed command must not change it.
                int status = settings.status;
                execute_named_command(FALSE, 1);
                settings.status = status;
                rebuild = true;
                break;
            }
            case 'e': {
                Interactive keyboard(false);
                // An aborted expression leaves the trace as it was.
                if (!read_expression("Exp:", expression)) break;
                run_keeping_status((std::string("set %track ") + expression).c_str());
                message_force((" = [" + read_user_variable("track") + "]").c_str());
                update(TRUE);
                // This key only ends the display of the result; it is not taken as a debugger
                // command.
                read_key();
                shown = trace;
                break;
            }
            case 't': {
                Interactive keyboard(false);
                if (read_expression("Exp: ", expression)) {
                    // The command is only stored here; trace_line runs it when the trace is
                    // rebuilt. Aborting keeps the earlier one.
                    std::string command = std::string("set %track ") + expression;
                    copy_bounded(editor.macro.track_command, command.c_str(), sizeof editor.macro.track_command - 1);
                }
                rebuild = true;
                break;
            }
            default:
                term->beep();
                rebuild = true;
                break;
            }
        }
    }
}
