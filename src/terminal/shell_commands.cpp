#include "terminal/shell_commands.hpp"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "base/text_copy.hpp"
#include "display/redisplay.hpp"
#include "files/file_commands.hpp"
#include "files/file_io.hpp"
#include "interaction/buffer_operations.hpp"
#include "interaction/prompts.hpp"
#include "terminal/shell_folder.hpp"
#include "terminal/tty.hpp"
#include "text/buffer.hpp"
#include "text/line.hpp"
#include "windows/window.hpp"
#include "windows/window_commands.hpp"

namespace {

// A command line, the reply and the redirections the editor adds, holds at most
// this many characters.
constexpr int COMMAND_SIZE = 256;

// Reads the command for a prompt into reply: TRUE, or FALSE for an empty
// reply and ABORT, after which nothing runs.
int read_command(const char* prompt, char* reply) { return prompt_string(prompt, reply, COMMAND_SIZE); }

// The reply as one group with the redirections after it, so that every part of
// a compound reply ("ls; pwd") reads and writes the files, and a comment at its
// end cannot swallow them. False, after a message, when the whole does not fit
// the command line: cutting it would run some other command.
bool redirected(const char* reply, const std::string& redirections, std::string& command) {
    command = std::string("{ ") + reply + "\n}" + redirections;
    if (static_cast<int>(command.size()) < COMMAND_SIZE) return true;
    message_write("%%Command too long");
    return false;
}

bool folder_path(const char* name, std::string& path) {
    path = shell_file_path(name);
    if (!path.empty()) return true;
    message_write("%%Cannot make a folder for temporary files");
    return false;
}

// When the current window shows the buffer "command" of an earlier pipe, that
// window takes the new output. Otherwise the old buffer goes, after this
// screen's other windows when one of them shows it, and a new window is split
// off later; FALSE when the buffer cannot go (another screen shows it).
int make_room_for_capture(bool* reuse) {
    Buffer* old = find_buffer(CAPTURE_BUFFER, FALSE, 0);
    *reuse = old && current_window->buffer == old;
    if (!old || *reuse) return TRUE;
    for (Window* wp = window_list; wp; wp = wp->next)
        if (wp->buffer == old) {
            delete_other_windows(FALSE, 1);
            break;
        }
    return delete_buffer_record(old);
}

// Reads the capture file into the buffer "command" in the current window.
int show_capture(const std::string& path, bool reuse) {
    if (!reuse) {
        if (split_current_window(FALSE, 1) != TRUE) return FALSE;
        Buffer* bp = find_buffer(CAPTURE_BUFFER, TRUE, 0);
        if (!bp) {
            message_write("Cannot create buffer");
            return FALSE;
        }
        switch_to_buffer(bp);
    }
    int status = read_into_buffer(path.c_str(), TRUE);
    // The capture file is gone once read: the buffer names no file, so saving
    // it asks where to.
    current_buffer->file_name[0] = '\0';
    if (status != TRUE) return status;
    current_buffer->modes |= MODE_VIEW;
    redraw_mode_lines();
    return TRUE;
}

// Reads the whole filter output: false, leaving lines incomplete, on any error.
bool read_whole_file(const std::string& path, std::vector<std::string>& lines) {
    if (file_open_read(path.c_str()) != FILE_OK) return false;
    editor.files.crypt_active = 0;  // the filter works on the plain text
    int status, length;
    while ((status = file_read_line(&length)) == FILE_OK) lines.emplace_back(editor.files.line_text, length);
    return file_close() == FILE_OK && status == FILE_EOF;
}

// Replaces the current buffer's text through the primitives, so that the
// replacement is recorded and one undo brings the old text back.
int replace_text(const std::vector<std::string>& lines) {
    Buffer* bp = current_buffer;
    Window* wp = current_window;
    long total = 0;
    for (Line* lp = bp->header->next; lp != bp->header; lp = lp->next) total += lp->used + 1L;
    wp->dot_line = bp->header->next;
    wp->dot_offset = 0;
    if (total > 0 && delete_chars(total, FALSE) != TRUE) return FALSE;
    // Line breaks go between the lines only, or the text would gain an empty
    // last line; a lone empty line is still one line.
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& text = lines[i];
        if (i > 0 && insert_newline() != TRUE) return FALSE;
        if (!text.empty() && insert_bytes(text.data(), static_cast<int>(text.size())) != TRUE) return FALSE;
    }
    if (lines.size() == 1 && lines[0].empty() && insert_newline() != TRUE) return FALSE;
    wp->dot_line = bp->header->next;
    wp->dot_offset = 0;
    wp->flags |= WINDOW_HARD | WINDOW_MODE;
    bp->flags |= BUFFER_CHANGED;
    return TRUE;
}

// Writes the buffer to the filter's input file: TRUE, or FALSE after a message.
// The file name is the input file's during the write (the write hook sees it)
// and comes back exactly; CRYPT is held off so that the command reads plain text.
int write_filter_input(const std::string& input) {
    Buffer* bp = current_buffer;
    char file_name[FILE_NAME_SIZE];
    std::memcpy(file_name, bp->file_name, sizeof file_name);
    int crypt = bp->modes & MODE_CRYPT;
    bp->modes &= ~MODE_CRYPT;
    copy_bounded(bp->file_name, input.c_str(), FILE_NAME_SIZE - 1);
    int written = write_buffer_to_file(input.c_str(), "w");
    std::memcpy(bp->file_name, file_name, sizeof file_name);
    bp->modes |= crypt;
    if (written == TRUE) return TRUE;
    message_write("[Cannot write filter file]");
    return FALSE;
}

// Runs the filter command; the text is replaced only when the command succeeded
// and its whole output was read.
int run_filter(const std::string& command, const std::string& output) {
    int status = run_system_command(command.c_str());
    std::vector<std::string> lines;
    if (status == TRUE && !read_whole_file(output, lines)) status = FALSE;
    if (status == TRUE) status = replace_text(lines);
    if (status == FALSE) {
        // Written after the redraw the command made necessary, so that it stays.
        update(TRUE);
        message_write("[Execution failed]");
    }
    return status;
}

}  // namespace

int i_shell(int flag, int count) {
    (void)flag, (void)count;
    const char* shell = std::getenv("SHELL");
    return run_system_command(shell ? shell : "/bin/sh");
}

int shell_command(int flag, int count) {
    (void)flag, (void)count;
    char reply[COMMAND_SIZE];
    int status = read_command("!", reply);
    if (status != TRUE) return status;
    status = run_system_command(reply);
    // The key that ends the pause is read from the terminal itself: it is no
    // part of a keyboard macro being recorded or played.
    message_write("[End]");
    term->flush();
    term->get_key();
    return status;
}

int execute_program(int flag, int count) { return shell_command(flag, count); }

int pipe_command(int flag, int count) {
    (void)flag, (void)count;
    char reply[COMMAND_SIZE];
    int status = read_command("@", reply);
    if (status != TRUE) return status;
    std::string path, command;
    if (!folder_path(CAPTURE_FILE, path) || !redirected(reply, " >" + path, command)) return FALSE;

    bool reuse;
    if (make_room_for_capture(&reuse) != TRUE) return FALSE;
    status = run_system_command(command.c_str());
    if (status == TRUE) status = show_capture(path, reuse);
    unlink(path.c_str());
    return status;
}

int filter_buffer(int flag, int count) {
    (void)flag, (void)count;
    char reply[COMMAND_SIZE];
    int status = read_command("#", reply);
    if (status != TRUE) return status;
    std::string input, output, command;
    if (!folder_path(FILTER_INPUT_FILE, input) || !folder_path(FILTER_OUTPUT_FILE, output) ||
        !redirected(reply, " <" + input + " >" + output, command))
        return FALSE;

    status = write_filter_input(input);
    if (status == TRUE) status = run_filter(command, output);
    unlink(input.c_str());
    unlink(output.c_str());
    return status;
}
