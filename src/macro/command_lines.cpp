#include "macro/command_lines.hpp"

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "base/text_copy.hpp"
#include "command/command_table.hpp"
#include "interaction/keys.hpp"
#include "command/loop.hpp"
#include "interaction/prompts.hpp"
#include "files/file_commands.hpp"
#include "macro/debugger.hpp"
#include "macro/tokens.hpp"
#include "macro/values.hpp"
#include "macro/variables.hpp"
#include "terminal/interrupt.hpp"
#include "interaction/buffer_operations.hpp"
#include "text/buffer.hpp"
#include "text/line.hpp"
#include "text/line_number.hpp"

namespace {

MacroState& ms() { return editor.macro; }

constexpr int WHILE_LOOP = 0;
constexpr int WHILE_BREAK = 1;

// Lines are counted from 0 in the run's copy of the buffer.
struct WhileRecord {
    int start;  // the !while or !break line
    int end;    // the matching !endwhile line
    int kind;
};

enum Directive { IF, ELSE, ENDIF, GOTO, RETURN, ENDM, WHILE, ENDWHILE, BREAK, FORCE, NO_DIRECTIVE };

struct DirectiveName {
    const char* name;
    int match_length;
};

// In table order: the first name that agrees over its match length wins.
constexpr DirectiveName directive_names[] = {
    {"if", 2},     {"else", 4},     {"endif", 5}, {"goto", 4},  {"return", 6},
    {"endm", 4},   {"while", 5},    {"endwhile", 7}, {"break", 5}, {"force", 5},
};

// Matches the text after the '!'; *argument is left at the text after the directive word.
Directive find_directive(const char* text, const char** argument) {
    for (int d = 0; d < NO_DIRECTIVE; ++d) {
        if (std::strncmp(text, directive_names[d].name, directive_names[d].match_length) != 0) continue;
        while (*text && *text != ' ' && *text != '\t') ++text;
        *argument = text;
        return static_cast<Directive>(d);
    }
    return NO_DIRECTIVE;
}

bool starts_with(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// A line of the buffer as the run saw it when it started.
struct MacroLine {
    std::string raw;     // the whole line (labels are found only at its very start)
    std::size_t indent;  // leading blanks
    const char* text() const { return raw.c_str() + indent; }
};

// One run of a buffer: a copy of its lines, its loop records and its local
// block, released on every way out. The run works on the copy, so a macro that
// edits or empties its own buffer cannot pull lines from under it.
struct BufferRun {
    Buffer* bp;
    std::vector<MacroLine> lines;
    std::vector<WhileRecord> records;
    VariableBlock* locals = nullptr;
    int local_lines = 0;

    explicit BufferRun(Buffer* buffer) : bp(buffer) {
        ms().if_skip_level = 0;
        ++bp->exec_count;
        ++ms().run_depth;
    }
    ~BufferRun() {
        ms().if_skip_level = 0;
        --bp->exec_count;
        --ms().run_depth;
        if (locals) {
            ms().local_variables = locals->next;
            delete locals;
        }
    }

    // False when memory for the copy runs out.
    bool copy_lines() {
        try {
            for (const Line* lp = bp->header->next; lp != bp->header; lp = lp->next) {
                MacroLine line{std::string(lp->text(), lp->used), 0};
                line.indent = line.raw.find_first_not_of(" \t");
                if (line.indent == std::string::npos) line.indent = line.raw.size();
                lines.push_back(std::move(line));
            }
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }

    // Counts the local lines and pairs every !while and !break with its !endwhile.
    bool pre_scan() {
        bool skipping = ms().storing_procedure;
        std::vector<WhileRecord> open;
        for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
            const char* text = lines[i].text();
            if (!*text) continue;
            if (skipping) {
                if (starts_with(text, "!endm")) skipping = false;
            } else if (starts_with(text, "store-procedure")) {
                skipping = true;
            } else if (starts_with(text, "local")) {
                ++local_lines;
            } else if (starts_with(text, "!wh")) {
                open.push_back({i, 0, WHILE_LOOP});
            } else if (starts_with(text, "!br")) {
                if (open.empty()) return scan_error("%%!BREAK outside of any !WHILE loop", i);
                open.push_back({i, 0, WHILE_BREAK});
            } else if (starts_with(text, "!endw")) {
                if (open.empty()) return scan_error("%%!ENDWHILE with no preceding !WHILE", i);
                for (bool loop_closed = false; !loop_closed;) {
                    WhileRecord record = open.back();
                    open.pop_back();
                    record.end = i;
                    records.push_back(record);
                    loop_closed = record.kind == WHILE_LOOP;
                }
            }
        }
        if (!open.empty()) return scan_error("%%!WHILE with no matching !ENDWHILE", static_cast<int>(lines.size()));
        return true;
    }

    bool scan_error(const char* message, int line) {
        report_macro_error(message, bp, line + 1);
        return false;
    }

    const WhileRecord* record_starting(int line) const {
        for (const WhileRecord& r : records)
            if (r.start == line) return &r;
        return nullptr;
    }
    const WhileRecord* loop_ending(int line) const {
        for (const WhileRecord& r : records)
            if (r.end == line && r.kind == WHILE_LOOP) return &r;
        return nullptr;
    }

    // The first line whose very first character is '*' followed by the label, or -1.
    int find_label(const char* label) const {
        std::size_t length = std::strlen(label);
        for (int i = 0; i < static_cast<int>(lines.size()); ++i)
            if (lines[i].raw.size() > length && lines[i].raw[0] == '*' && lines[i].raw.compare(1, length, label) == 0)
                return i;
        return -1;
    }

    bool push_locals() {
        int parameters = bp->parameter_count > 0 ? bp->parameter_count : 0;
        try {
            auto block = std::make_unique<VariableBlock>();
            block->slots.resize(static_cast<std::size_t>(local_lines + parameters));
            locals = block.release();
        } catch (const std::bad_alloc&) {
            return false;
        }
        locals->owner = bp;
        locals->next = ms().local_variables;
        ms().local_variables = locals;
        return true;
    }

    // Each parameter takes the calling line's next argument, or is asked for.
    int bind_parameters() {
        for (ParameterName* p = bp->parameter_names; p; p = p->next) {
            char argument[VALUE_SIZE];
            int status = prompt_string("Argument: ", argument, sizeof argument);
            if (status != TRUE) return status;
            VariableRef ref = resolve_variable(p->name, RESOLVE_CREATE_LOCAL);
            assign_variable(ref, argument);
        }
        return TRUE;
    }

    // A failing line: every window of the current screen showing the buffer, and
    // the buffer's remembered point, go to the start of the line.
    void show_failing_line(int line) const {
        Line* lp = line_at_number(bp, line + 1);
        for (Window* wp = window_list; wp; wp = wp->next) {
            if (wp->buffer != bp) continue;
            wp->dot_line = lp;
            wp->dot_offset = 0;
            wp->flags |= WINDOW_HARD;
        }
        bp->dot_line = lp;
        bp->dot_offset = 0;
    }
};

bool condition_value(bool* truth) {
    std::string value;
    if (fetch_argument(value) != TRUE) return false;
    *truth = truth_of(value);
    return true;
}

// Carries out a directive with the command line at its argument text; line may
// move to the one execution continues after. Returns the error, or null.
const char* carry_out(const BufferRun& run, Directive directive, const char* argument, int& line, bool* end_run) {
    MacroState& m = ms();
    const char* saved_line = m.current_command_line;
    m.current_command_line = argument;
    bool skipping = m.if_skip_level > 0;
    bool truth = false;
    const char* error = nullptr;
    // Execution goes on after the !endwhile paired with this line.
    auto leave_loop = [&]() -> const char* {
        const WhileRecord* r = run.record_starting(line);
        if (!r) return "%%Internal While loop error";
        line = r->end;
        return nullptr;
    };
    switch (directive) {
    case IF:
        if (skipping) ++m.if_skip_level;
        else if (!condition_value(&truth)) *end_run = true;
        else if (!truth) m.if_skip_level = 1;
        break;
    case ELSE:
        if (!skipping) m.if_skip_level = 1;
        else if (m.if_skip_level == 1) m.if_skip_level = 0;
        break;
    case ENDIF:
        if (skipping) --m.if_skip_level;
        break;
    case GOTO:
        if (!skipping) {
            char label[VALUE_SIZE];
            next_token(label, sizeof label);
            int target = run.find_label(label);
            if (target >= 0) line = target;
            else error = "%%No such label";
        }
        break;
    case RETURN:
        if (!skipping) {
            std::string value;
            if (fetch_argument(value) == TRUE) copy_bounded(settings.rval, value.c_str(), VALUE_LIMIT);
            *end_run = true;
        }
        break;
    case WHILE:
        if (!skipping && !condition_value(&truth)) *end_run = true;
        else if (skipping || !truth) error = leave_loop();
        break;
    case BREAK:
        if (!skipping) error = leave_loop();
        break;
    case ENDWHILE:
        if (skipping) {
            --m.if_skip_level;
        } else if (const WhileRecord* r = run.loop_ending(line)) {
            line = r->start - 1;  // the loop's step lands on the !while again
        } else {
            error = "%%Internal While loop error";
        }
        break;
    case FORCE:
        if (!skipping) run_command_line(argument);
        break;
    default:
        break;
    }
    m.current_command_line = saved_line;
    return error;
}

}  // namespace

void report_macro_error(const char* message, Buffer* bp, int line_number) {
    // Macro errors show one '%', as the formatter shows them everywhere else.
    if (message[0] == '%' && message[1] == '%') ++message;
    // The report starts on a line of its own: earlier reports scroll up, so a
    // failure inside nested procedures shows every level.
    message_line_feed();
    std::string text = message;
    text += " in < ";
    text += bp->name;
    text += "> at line ";
    text += integer_to_text(line_number);
    message_force(text.c_str());
    editor.command.macro_error_pending = 1;
}

Buffer* find_procedure(const char* name) {
    char buffer_name[NAME_SIZE] = "[";
    copy_bounded(buffer_name + 1, name, NAME_SIZE - 3);
    std::strcat(buffer_name, "]");
    return find_buffer(buffer_name, FALSE, 0);
}

int run_buffer_repeatedly(Buffer* bp, int count) {
    int status = TRUE;
    // Asked between runs too: a procedure of no lines to run never asks itself.
    while (count-- > 0 && status == TRUE) status = interrupted() ? ABORT : run_buffer(bp);
    return status;
}

int run_command_line(const char* text) {
    MacroState& m = ms();
    if (m.if_skip_level) return TRUE;
    const char* saved_line = m.current_command_line;
    m.current_command_line = text;
    int flag = 0;
    int count = 1;
    last_command_flags = this_command_flags;
    this_command_flags = 0;

    std::string name;
    int status = fetch_argument(name);
    if (status == TRUE && token_class(name) != TOKEN_LITERAL) {
        flag = 1;
        std::string repeat;
        evaluate_token(name, repeat);
        count = text_to_integer(repeat);
        status = fetch_argument(name);
    }
    if (status != TRUE) {
        m.current_command_line = saved_line;
        return status;
    }

    CommandFunction function = command_by_name(name.c_str());
    Buffer* procedure = function ? nullptr : find_procedure(name.c_str());
    if (!function && !procedure) {
        message_write("[No such function]");
        m.current_command_line = saved_line;
        return FALSE;
    }
    int saved_executing = executing_command_line;
    executing_command_line = 1;
    // A command runs under its contract, as from a key; a std::bad_alloc that
    // escapes it fails the line.
    status = function ? run_guarded([&] { return run_command(function, flag, count); })
                      : run_buffer_repeatedly(procedure, count);
    settings.status = status != FALSE;
    executing_command_line = saved_executing;
    m.current_command_line = saved_line;
    return status;
}

int run_buffer(Buffer* bp) {
    MacroState& m = ms();
    if (m.run_depth >= RUN_DEPTH_LIMIT) {
        report_macro_error("%%Procedures nested too deeply", bp, 1);
        return FALSE;
    }
    BufferRun run(bp);
    if (!run.copy_lines()) {
        report_macro_error("%%Out of Memory during macro execution", bp, 1);
        return FALSE;
    }
    if (!run.pre_scan()) return FALSE;
    this_command_flags = last_command_flags;
    if (!run.push_locals()) {
        report_macro_error("%%Out of memory allocating locals", bp, 1);
        return FALSE;
    }
    int status = run.bind_parameters();
    if (status != TRUE) return status;

    const int count = static_cast<int>(run.lines.size());
    // Once the debugger's 's' has run a line untraced, tracing comes back on
    // after every later line of this run.
    bool resume = false;
    auto after_line = [&resume] {
        if (resume) settings.debug = TRUE;
    };
    for (int line = 0; line < count && !editor.command.exit_pending; after_line(), ++line) {
        const char* text = run.lines[line].text();
        if (!*text || *text == ';') continue;
        // The abort key typed while a macro runs stops it, however it loops.
        if (interrupted()) {
            report_macro_error("[Macro aborted]", bp, line + 1);
            return ABORT;
        }
        if (settings.debug && !m.storing_procedure && m.if_skip_level == 0 && debug_step(bp, text, &resume) != TRUE) {
            report_macro_error("[Macro aborted]", bp, line + 1);
            return FALSE;
        }

        const char* argument = "";
        Directive directive = NO_DIRECTIVE;
        if (*text == '!') {
            directive = find_directive(text + 1, &argument);
            if (directive == NO_DIRECTIVE) {
                report_macro_error("%%Unknown Directive", bp, line + 1);
                return FALSE;
            }
            if (directive == ENDM) {
                m.storing_procedure = 0;
                m.storing_buffer = nullptr;
                continue;
            }
        }
        if (m.storing_procedure) {
            if (append_line(m.storing_buffer, text) != TRUE) {
                report_macro_error("Out of memory while storing macro", bp, line + 1);
                return FALSE;
            }
            continue;
        }
        if (*text == '*') continue;
        if (directive == NO_DIRECTIVE) {
            status = run_command_line(text);
            if (status != TRUE) {
                run.show_failing_line(line);
                report_macro_error("%%Macro Failed", bp, line + 1);
                return status;
            }
            continue;
        }
        bool end_run = false;
        if (const char* error = carry_out(run, directive, argument, line, &end_run)) {
            report_macro_error(error, bp, line + 1);
            return FALSE;
        }
        if (end_run) return TRUE;
    }
    return TRUE;
}

int run_file(const char* path) {
    char name[NAME_SIZE];
    make_buffer_name(name, path);
    make_name_unique(name);
    Buffer* bp = find_buffer(name, TRUE, 0);
    if (!bp) return FALSE;
    bp->modes = MODE_VIEW;
    Buffer* saved = current_buffer;
    current_buffer = bp;
    int status = read_into_buffer(path, FALSE);
    current_buffer = saved;
    if (status != TRUE) return status;
    status = run_buffer(bp);
    if (status != TRUE) return status;
    if (bp->window_count == 0) delete_buffer_record(bp);
    return TRUE;
}
