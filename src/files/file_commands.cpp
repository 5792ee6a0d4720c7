// The file commands: read, insert, find, view, write, append, save, rename the file.
#include <cstring>
#include <sys/stat.h>

#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "base/text_copy.hpp"
#include "files/disk_stamp.hpp"
#include "files/file_commands.hpp"
#include "interaction/buffer_operations.hpp"
#include "interaction/listing.hpp"
#include "interaction/prompts.hpp"
#include "terminal/directory.hpp"
#include "text/buffer.hpp"
#include "text/line.hpp"
#include "windows/window.hpp"

namespace {

// The reply of a file-name prompt, copied out of the shared reply field; false
// when the prompt was cancelled or left empty.
bool ask_file_name(const char* prompt, char* name) {
    const char* reply = prompt_file_name(prompt);
    if (!reply || !*reply || refuse_long_file_name(reply)) return false;
    copy_bounded(name, reply, FILE_NAME_SIZE - 1);
    return true;
}

// The buffer's text is now in its file, unless a narrowing hid part of it: the
// hidden lines are in no file yet, so the buffer stays changed for the exit
// question and the next save after widening.
void mark_saved() {
    if (!(current_buffer->flags & BUFFER_NARROWED)) current_buffer->flags &= ~BUFFER_CHANGED;
    redraw_mode_lines();
}

// A truncated or narrowed buffer holds only part of its file: before anything
// writes it over that file, the user is asked. TRUE to go on.
int confirm_partial_overwrite(const char* target) {
    Buffer* bp = current_buffer;
    if (!(bp->flags & (BUFFER_TRUNCATED | BUFFER_NARROWED))) return TRUE;
    struct stat own, other;
    if (std::strcmp(target, bp->file_name) != 0 &&
        (::stat(bp->file_name, &own) != 0 || ::stat(target, &other) != 0 || own.st_dev != other.st_dev ||
         own.st_ino != other.st_ino))
        return TRUE;
    if ((bp->flags & BUFFER_TRUNCATED) && ask_yes_no("Truncated file..write it out") != TRUE) {
        message_write("[Aborted]");
        return FALSE;
    }
    if ((bp->flags & BUFFER_NARROWED) && ask_yes_no("Narrowed Buffer..write it out") != TRUE) {
        message_write("[Aborted]");
        return FALSE;
    }
    return TRUE;
}

// A yes to the question, or "[Aborted]" and false.
bool confirmed(const char* question) {
    if (ask_yes_no(question) == TRUE) return true;
    message_write("[Aborted]");
    return false;
}

// Whether target names the buffer's own file, under its name or another.
bool is_own_file(const char* target) {
    const char* own = current_buffer->file_name;
    if (!own[0]) return false;
    if (std::strcmp(target, own) == 0) return true;
    struct stat mine, other;
    return ::stat(own, &mine) == 0 && ::stat(target, &other) == 0 && mine.st_dev == other.st_dev &&
           mine.st_ino == other.st_ino;
}

// Another program's change to the buffer's file would be lost by writing
// over it: the user decides. True to go on.
bool confirm_over_changed_file() {
    return !file_changed_on_disk(current_buffer) || confirmed("File changed on disk; write anyway");
}

}  // namespace

int read_file(int flag, int count) {
    (void)flag, (void)count;
    char name[FILE_NAME_SIZE];
    if (!ask_file_name("Read file", name)) return FALSE;
    return read_into_buffer(name, TRUE);
}

int insert_file(int flag, int count) {
    (void)flag, (void)count;
    char name[FILE_NAME_SIZE];
    if (!ask_file_name("Insert file", name)) return FALSE;
    Line* above = current_window->dot_line->prev;
    int status = insert_file_at_dot(name);
    if (settings.yankflag && above->next != current_window->dot_line) {
        // Dot to the start of the inserted text.
        current_window->dot_line = above->next;
        current_window->dot_offset = 0;
    }
    return status;
}

int find_file(int flag, int count) {
    (void)flag, (void)count;
    char name[FILE_NAME_SIZE];
    if (!ask_file_name("Find file", name)) return FALSE;
    return find_file_buffer(name, TRUE);
}

int view_file(int flag, int count) {
    (void)flag, (void)count;
    char name[FILE_NAME_SIZE];
    if (!ask_file_name("View file", name)) return FALSE;
    int status = find_file_buffer(name, FALSE);
    // Only a buffer that now shows the file: after an abort the old buffer is still current.
    if (status == TRUE) {
        current_buffer->modes |= MODE_VIEW;
        redraw_mode_lines();
    }
    return status;
}

int write_file(int flag, int count) {
    (void)flag, (void)count;
    char name[FILE_NAME_SIZE];
    if (!ask_file_name("Write file: ", name)) return FALSE;
    if (confirm_partial_overwrite(name) != TRUE) return FALSE;
    // A name typed at the keyboard may be a slip onto some other file; macro
    // text writes where it says without this question.
    struct stat existing;
    bool own = is_own_file(name);
    if (own ? !confirm_over_changed_file()
            : !executing_command_line && ::stat(name, &existing) == 0 && !confirmed("File exists, overwrite"))
        return FALSE;
    int status = write_buffer_to_file(name, "w");
    if (status == TRUE) {
        copy_bounded(current_buffer->file_name, name, FILE_NAME_SIZE - 1);
        current_buffer->file_mode = 0;
        mark_saved();
    }
    // As for save-file: what a failed write did to the own file, it did itself.
    if (status == TRUE || own) remember_file_stamp(current_buffer);
    return status;
}

int append_file(int flag, int count) {
    (void)flag, (void)count;
    char name[FILE_NAME_SIZE];
    if (!ask_file_name("Append file: ", name)) return FALSE;
    // The buffer's own file was not written: the change flag stays as it was.
    bool own = is_own_file(name);
    if (own && !confirm_over_changed_file()) return FALSE;
    int status = write_buffer_to_file(name, "a");
    // The buffer's own change to its file is no other program's.
    if (status == TRUE && own) remember_file_stamp(current_buffer);
    return status;
}

int save_file(int flag, int count) {
    (void)flag, (void)count;
    Buffer* bp = current_buffer;
    if (!(bp->flags & BUFFER_CHANGED)) return TRUE;
    if (!bp->file_name[0]) {
        message_write("No file name");
        return FALSE;
    }
    if (confirm_partial_overwrite(bp->file_name) != TRUE) return FALSE;
    if (!confirm_over_changed_file()) return FALSE;
    int status = write_buffer_to_file(bp->file_name, "w");
    // Even a save that failed did what it did to the file itself (a file it
    // cut short or took away is no other program's change).
    remember_file_stamp(bp);
    if (status == TRUE) mark_saved();
    return status;
}

int change_file_name(int flag, int count) {
    (void)flag, (void)count;
    char name[FILE_NAME_SIZE + 1];  // room for one character too many, to tell a name too long
    int status = prompt_string("Name: ", name, sizeof name);
    if (status == ABORT) return ABORT;
    if (status == TRUE && refuse_long_file_name(name)) return FALSE;
    if (status == TRUE) copy_bounded(current_buffer->file_name, name, FILE_NAME_SIZE - 1);
    else current_buffer->file_name[0] = '\0';
    current_buffer->file_mode = 0;
    current_buffer->disk_stamp = FileStamp{};  // a name the buffer never read nor wrote
    redraw_mode_lines();
    current_buffer->modes &= ~MODE_VIEW;
    return TRUE;
}

int show_files(int flag, int count) {
    (void)flag, (void)count;
    char pattern[NAME_SIZE - 1];
    int status = prompt_string("Directory to show: ", pattern, sizeof pattern);
    if (status == ABORT) return ABORT;
    if (status != TRUE) pattern[0] = '\0';
    Buffer* bp = find_buffer("File List", TRUE, BUFFER_INVISIBLE);
    if (!bp || clear_buffer(bp) != TRUE) {
        message_write("Can not display file list");
        return FALSE;
    }
    message_write("[Building File List]");
    for (const char* path = first_file(pattern); path; path = next_file())
        if (append_line(bp, path) != TRUE) {
            close_directory();
            return FALSE;
        }
    show_list_buffer(bp);
    message_erase();
    return TRUE;
}
