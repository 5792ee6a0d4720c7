// Moving text between buffers and files: read, insert, write with safe save, find.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <string>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "base/text_copy.hpp"
#include "display/screen_display.hpp"
#include "files/crypt.hpp"
#include "files/disk_stamp.hpp"
#include "files/file_commands.hpp"
#include "files/file_io.hpp"
#include "interaction/buffer_operations.hpp"
#include "interaction/key_binding.hpp"
#include "interaction/prompts.hpp"
#include "terminal/interrupt.hpp"
#include "text/buffer.hpp"
#include "text/line.hpp"
#include "text/line_number.hpp"
#include "text/undo.hpp"
#include "windows/screen.hpp"

namespace {

const char* plural(int count) { return count > 1 ? "s" : ""; }

const char* error_prefix(int status) {
    if (status == FILE_ERROR) return "I/O ERROR, ";
    if (status == FILE_NO_MEMORY) return "OUT OF MEMORY, ";
    if (status == FILE_LINE_TOO_LONG) return "Line too long, ";
    if (status == FILE_ABORTED) return "ABORTED, ";
    return "";
}

// Reads every line of the open file, linking them in front of before. The
// status that ended the reading: FILE_EOF, or else (FILE_ERROR, FILE_NO_MEMORY,
// FILE_LINE_TOO_LONG, FILE_ABORTED) the buffer is marked truncated, so that the
// part read is not taken for the whole file.
//
// The lines are chained to each other as they come and linked into the ring in
// one step at the end: the ring and its line numbers are not touched per line.
// Until then the buffer holds the text it had, whole, should a hang-up save it.
int read_lines_before(Buffer* bp, Line* before, int* count) {
    int status = FILE_OK;
    *count = 0;
    Line* first = nullptr;
    Line* last = nullptr;
    auto take = [&](const char* text, int length) {
        Line* lp = allocate_packed_line(length);
        if (!lp) return false;
        std::memcpy(lp->text(), text, length);
        if (last) last->next = lp, lp->prev = last;
        else first = lp;
        last = lp;
        ++*count;
        return true;
    };
    while (status == FILE_OK) {
        WholeLines lines;
        if (file_take_whole_lines(&lines)) {
            size_t from = lines.start;
            for (int i = 0; i < lines.count && status == FILE_OK; ++i) {
                const char* text = lines.bytes + from;
                auto length = static_cast<int>(line_length_without_returns(text, lines.feeds[i] - from));
                if (interrupted()) status = FILE_ABORTED;
                else if (!take(text, length)) status = FILE_NO_MEMORY;
                from = lines.feeds[i] + size_t{1};
            }
            continue;
        }
        int length;
        if (interrupted()) status = FILE_ABORTED;
        else if ((status = file_read_line(&length)) == FILE_OK && !take(editor.files.line_text, length))
            status = FILE_NO_MEMORY;
    }
    if (first) link_lines_before(bp, before, first, last, *count);
    if (status != FILE_EOF) bp->flags |= BUFFER_TRUNCATED;
    return status;
}

// A temporary number no other user can foresee, from the system's random source.
unsigned unforeseeable_number() {
    unsigned number = 0;
    while (::getrandom(&number, sizeof number, 0) != static_cast<ssize_t>(sizeof number))
        if (errno != EINTR) break;
    return number;
}

std::string directory_part(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Creates the temporary file next to target and leaves it open for writing;
// an exclusive creation never reuses or follows an existing name. False, with
// no message, when the folder refuses.
bool create_temporary(const std::string& target, std::string& temporary) {
    std::string base_start = directory_part(target);
    base_start += target[base_start.size()];
    for (int attempt = 0; attempt < 1000; ++attempt) {
        temporary = base_start + std::to_string(unforeseeable_number() & 0xFFFF);
        int status = file_create_exclusive(temporary.c_str());
        if (status == FILE_OK) return true;
        if (status != FILE_NOT_FOUND) break;  // not a clash: the directory refuses
    }
    return false;
}

// The safe save's temporary file, or where the folder takes no new file but
// the file itself may be written, the file in place once the user agrees
// (safe is cleared then).
bool open_for_safe_save(const std::string& target, std::string& temporary, bool& safe, unsigned create_mode) {
    if (create_temporary(target, temporary)) return true;
    int refused = file_failure_number();
    std::string reason = file_failure_reason();
    if ((refused == EACCES || refused == EPERM) && ::access(target.c_str(), W_OK) == 0) {
        if (ask_yes_no("Cannot make a safe copy here; write in place") != TRUE) {
            message_write("[Aborted]");
            return false;
        }
        safe = false;
        return file_open_write(target.c_str(), "w", create_mode) == FILE_OK;
    }
    message_write("Cannot open file for writing: %s", reason.c_str());
    return false;
}

// Copies the finished temporary file over the target in place (the target has
// other hard links, which must all see the new text) and flushes it to disk.
bool copy_in_place(const std::string& from, const std::string& to) {
    // O_NONBLOCK: a FIFO put in its place must not hold the save; the check below refuses it.
    int in = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) return false;
    struct stat info {};
    if (::fstat(in, &info) != 0 || !file_is_the_one_written(info) ||
        file_open_write(to.c_str(), "w", 0600) != FILE_OK) {
        ::close(in);
        return false;
    }
    // The file layer's writer carries the bytes; they are already enciphered.
    int crypt = editor.files.crypt_active;
    editor.files.crypt_active = 0;
    std::string block(1 << 20, '\0');
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(in, block.data(), block.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        if (file_write_bytes(block.data(), static_cast<size_t>(n)) != FILE_OK) {
            ok = false;
            break;
        }
    }
    ::close(in);
    if (ok && file_flush(TRUE) != FILE_OK) ok = false;
    if (file_close() != FILE_OK) ok = false;
    editor.files.crypt_active = crypt;
    return ok;
}

void sync_directory(const std::string& path) {
    std::string directory = directory_part(path);
    int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

enum class Replaced { DONE, FAILED, SWAPPED };

// True while the temporary name still holds the file this save wrote: in a
// folder others can write, the name could have been given to another file.
bool still_ours(const std::string& name) {
    struct stat info {};
    return ::lstat(name.c_str(), &info) == 0 && file_is_the_one_written(info);
}

// Puts the finished temporary file (owner, group and mode already given) in
// place of target.
Replaced replace_with_temporary(const std::string& target, const std::string& temporary,
                                const struct stat& old) {
    if (!still_ours(temporary)) return Replaced::SWAPPED;
    if (old.st_nlink > 1) {
        if (!copy_in_place(temporary, target)) return Replaced::FAILED;
        ::unlink(temporary.c_str());
        return Replaced::DONE;
    }
    // rename replaces the old file in one step, so no moment exists without it.
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        return still_ours(temporary) ? Replaced::FAILED : Replaced::SWAPPED;
    // The name changed hands between the check and the rename: what now stands
    // under the file's name is not this save's text, and a later save must not
    // follow it (it may be a link to another user's file), so it goes.
    if (!still_ours(target)) {
        ::unlink(target.c_str());
        return Replaced::SWAPPED;
    }
    sync_directory(target);
    return Replaced::DONE;
}

}  // namespace

int read_into_buffer(const char* file_name, int flag) {
    (void)flag;
    if (refuse_long_file_name(file_name)) return FALSE;
    char name[FILE_NAME_SIZE];
    copy_bounded(name, file_name, FILE_NAME_SIZE - 1);
    Buffer* bp = current_buffer;
    int status = clear_buffer(bp);
    if (status != TRUE) return status;
    // A new read decides afresh whether the text is whole.
    bp->flags &= ~(BUFFER_INVISIBLE | BUFFER_CHANGED | BUFFER_TRUNCATED);
    // The lines hidden by a narrowing belong to the old text: kept, they would
    // come back around the new file's lines on widening and be saved with them.
    release_narrowed_lines(bp);
    bp->flags &= ~BUFFER_NARROWED;
    copy_bounded(bp->file_name, name, FILE_NAME_SIZE - 1);
    bp->disk_stamp = FileStamp{};
    run_hook(editor.command.readhook);
    status = prepare_crypt();
    if (status != TRUE) return status;

    term->keypad_close();
    bp->file_mode = 0;
    int file_status = file_open_read(name);
    if (file_status == FILE_NOT_FOUND) {
        message_write("[New file]");
    } else if (file_status == FILE_ERROR) {
        // Something is there that this buffer does not hold: saving over it
        // asks first, as for a file read only in part.
        bp->flags |= BUFFER_TRUNCATED;
        message_write("[%s]", file_refusal());
    } else {
        message_write("[Reading file]");
        bp->file_mode = file_read_mode();
        int count;
        file_status = read_lines_before(bp, bp->header, &count);
        file_close();
        // A file with a line too long to hold cannot be written back whole.
        if (file_status == FILE_LINE_TOO_LONG || (file_status != FILE_ERROR && ::access(name, W_OK) != 0))
            bp->modes |= MODE_VIEW;
        message_write("[%sRead %d line%s]", error_prefix(file_status), count, plural(count));
    }
    remember_file_stamp(bp);
    term->keypad_open();

    for (Window* wp = window_list; wp; wp = wp->next) {
        if (wp->buffer != bp) continue;
        wp->top_line = wp->dot_line = bp->header->next;
        wp->dot_offset = 0;
        for (int i = 0; i < MARK_COUNT; ++i) wp->mark_line[i] = nullptr, wp->mark_offset[i] = 0;
        wp->flags |= WINDOW_HARD | WINDOW_MODE;
    }
    if (file_status == FILE_ABORTED) return ABORT;
    return file_status == FILE_ERROR || file_status == FILE_NOT_FOUND ? FALSE : TRUE;
}

namespace {

// The lines [first, end) just linked in are recorded as one inserted text from
// the start of the first, so that undo takes them out again.
void record_inserted_lines(Line* first, Line* end) {
    long long total = 0;
    for (Line* lp = first; lp != end; lp = lp->next) total += lp->used + 1LL;
    if (total == 0) return;
    if (total > INT32_MAX) {
        // Too long for one record: older records would replay on renumbered lines.
        discard_undo(current_buffer);
        return;
    }
    current_window->dot_line = first;
    current_window->dot_offset = 0;
    record_undo(UNDO_ISTR, static_cast<int>(total), 0);
}

}  // namespace

// The body of insert_file_at_dot; *above is the line that stood above the
// insertion line (null when the file was not opened).
int insert_file_lines(const char* file_name, Line** above) {
    *above = nullptr;
    Buffer* bp = current_buffer;
    Window* wp = current_window;
    bp->flags |= BUFFER_CHANGED;
    bp->flags &= ~BUFFER_INVISIBLE;
    int opened = file_open_read(file_name);
    if (opened != FILE_OK) {
        if (opened == FILE_NOT_FOUND) message_write("[No such file]");
        else message_write("[%s]", file_refusal());
        return FALSE;
    }
    message_write("[Inserting file]");
    int status = prepare_crypt();
    if (status != TRUE) {
        file_close();
        return status;
    }

    Line* insertion = wp->dot_line;
    *above = insertion->prev;
    wp->dot_line = *above;
    wp->dot_offset = 0;
    bool moved_mark[MARK_COUNT] = {};
    for (int i = 0; i < MARK_COUNT; ++i)
        if (wp->mark_line[i] == insertion) {
            wp->mark_line[i] = *above;
            wp->mark_offset[i] = 0;
            moved_mark[i] = true;
        }

    int count;
    int file_status = read_lines_before(bp, insertion, &count);
    file_close();
    message_write("[%sInserted %d line%s]", error_prefix(file_status), count, plural(count));

    // Marks that stood on the insertion line end at the start of the inserted text.
    for (int i = 0; i < MARK_COUNT; ++i)
        if (moved_mark[i]) wp->mark_line[i] = (*above)->next;
    record_inserted_lines((*above)->next, insertion);
    wp->dot_line = insertion;
    wp->dot_offset = 0;
    for (Window* other = window_list; other; other = other->next)
        if (other->buffer == bp) other->flags |= WINDOW_HARD | WINDOW_MODE;
    copy_positions(bp, wp);
    if (file_status == FILE_ABORTED) return ABORT;
    return file_status == FILE_ERROR ? FALSE : TRUE;
}

int insert_file_at_dot(const char* file_name) {
    Line* above;
    return insert_file_lines(file_name, &above);
}

int write_buffer_to_file(const char* file_name, const char* mode) {
    run_hook(editor.command.writehook);
    std::string target = file_name;
    bool safe = settings.ssave && file_exists(file_name) && mode[0] == 'w';
    int status = prepare_crypt();
    if (status != TRUE) return status;
    term->keypad_close();

    Buffer* bp = current_buffer;
    struct stat old {};
    std::string temporary;
    if (safe) {
        // Write through a symbolic link to the file it names; the link stays.
        char resolved[PATH_MAX];
        if (::realpath(file_name, resolved)) target = resolved;
        if (::stat(target.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) safe = false;
    }
    // A buffer's own file, deleted meanwhile, comes back with the permission
    // bits it was read with (the set-id bits are not given to a new file).
    bool own_file = bp->file_mode && std::strcmp(file_name, bp->file_name) == 0;
    unsigned create_mode = own_file ? bp->file_mode & 0777 : 0666;
    bool opened = safe ? open_for_safe_save(target, temporary, safe, create_mode)
                       : file_open_write(target.c_str(), mode, create_mode) == FILE_OK;
    if (!opened) {
        term->keypad_open();
        return FALSE;
    }

    message_write("[Writing...]");
    int count = 0;
    bool ok = true;
    for (Line* lp = bp->header->next; lp != bp->header; lp = lp->next) {
        if (file_write_line(lp->text(), lp->used) != FILE_OK) {
            ok = false;
            break;
        }
        ++count;
    }
    // A safe save flushes the new text to the disk before it replaces anything.
    if (ok && file_flush(safe) != FILE_OK) ok = false;
    if (ok && safe) file_give_attributes(old.st_uid, old.st_gid, old.st_mode);

    if (!ok) {
        // Nothing half-written stays behind, where it can be taken back.
        // The reason is taken before the take-back, whose calls may change it.
        std::string reason = file_failure_reason();
        if (!reason.empty()) reason.insert(0, ": ");
        TakenBack undone = file_take_back(safe ? temporary.c_str() : target.c_str());
        if (safe)
            message_write("%%Write I/O error, %s unchanged%s", file_name, reason.c_str());
        else if (undone == TakenBack::REMOVED)
            message_write("%%Write I/O error, unfinished %s removed%s", file_name, reason.c_str());
        else if (undone == TakenBack::CUT_BACK)
            message_write("%%Write I/O error, %s cut back to its old length%s", file_name, reason.c_str());
        term->keypad_open();
        return FALSE;
    }
    int result = file_close() == FILE_OK ? TRUE : FALSE;
    if (result != TRUE && safe && still_ours(temporary)) ::unlink(temporary.c_str());
    if (result == TRUE) {
        std::string message = "[Wrote " + std::to_string(count) + " line" + plural(count);
        Replaced replaced = safe ? replace_with_temporary(target, temporary, old) : Replaced::DONE;
        if (replaced == Replaced::FAILED) message += ", saved as " + temporary;
        message += "]";
        if (replaced == Replaced::SWAPPED)
            message = "%Not saved: another file took the place of " + temporary;
        if (replaced != Replaced::DONE) result = FALSE;
        message_write("%s", message.c_str());
    }
    term->keypad_open();
    return result;
}

int find_file_buffer(const char* file_name, int flag) {
    (void)flag;
    if (refuse_long_file_name(file_name)) return FALSE;
    char path[FILE_NAME_SIZE];
    copy_bounded(path, file_name, FILE_NAME_SIZE - 1);
    for (Buffer* bp = buffer_list; bp; bp = bp->next) {
        if ((bp->flags & BUFFER_INVISIBLE) || std::strcmp(bp->file_name, path) != 0) continue;
        switch_to_buffer(bp);
        Window* wp = current_window;
        Line* lp = wp->dot_line;
        for (int i = wp->rows / 2; i > 0 && lp->prev != bp->header; --i) lp = lp->prev;
        wp->top_line = lp;
        wp->flags |= WINDOW_HARD | WINDOW_MODE;
        message_write("[Old buffer]");
        return TRUE;
    }

    char name[NAME_SIZE];
    make_buffer_name(name, path);
    while (find_buffer(name, FALSE, 0)) {
        make_name_unique(name);
        if (executing_command_line) continue;  // macro text never asks
        std::string prompt = "Buffer name: ";
        prompt.replace(prompt.size() - 2, 2, "[");
        prompt += name;
        prompt += "]: ";
        char reply[NAME_SIZE];
        int status = prompt_string(prompt.c_str(), reply, NAME_SIZE);
        if (status == ABORT) return ABORT;
        if (status == TRUE) {
            copy_bounded(name, reply, NAME_SIZE - 1);
        } else {
            make_buffer_name(name, path);
            make_name_unique(name);
        }
    }

    Buffer* bp = find_buffer(name, TRUE, 0);
    if (!bp) {
        message_write("Cannot create buffer");
        return FALSE;
    }
    if (settings.newscreen) {
        // A screen that cannot be made leaves the file in the current window.
        Screen* sp = find_screen(name);
        if (!sp) sp = create_screen(name, bp);
        switch_to_screen(sp, FALSE);
    }
    switch_to_buffer(bp);
    return read_into_buffer(path, TRUE);
}
