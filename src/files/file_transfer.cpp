// Moving text between buffers and files: read, insert, write with safe save, find.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "base/random.hpp"
#include "base/text_copy.hpp"
#include "command/loop.hpp"
#include "command/prompts.hpp"
#include "files/crypt.hpp"
#include "files/file_commands.hpp"
#include "files/file_io.hpp"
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
    return "";
}

// Reads every line of the open file, linking each in front of before. The
// status that ended the reading: FILE_EOF, FILE_ERROR or FILE_NO_MEMORY.
int read_lines_before(Buffer* bp, Line* before, int* count) {
    int status, length;
    *count = 0;
    while ((status = file_read_line(&length)) == FILE_OK) {
        Line* lp = allocate_packed_line(length);
        if (!lp) {
            status = FILE_NO_MEMORY;
            break;
        }
        std::memcpy(lp->text(), editor.files.line_text, length);
        link_line_before(bp, before, lp);
        ++*count;
    }
    if (status == FILE_ERROR || status == FILE_NO_MEMORY) bp->flags |= BUFFER_TRUNCATED;
    return status;
}

std::string directory_part(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Creates the temporary file next to target and leaves it open for writing;
// an exclusive creation never reuses or follows an existing name.
bool create_temporary(const std::string& target, std::string& temporary) {
    std::string base_start = directory_part(target);
    base_start += target[base_start.size()];
    for (int attempt = 0; attempt < 1000; ++attempt) {
        temporary = base_start + std::to_string(next_random() & 0xFFFF);
        int status = file_create_exclusive(temporary.c_str());
        if (status == FILE_OK) return true;
        if (status != FILE_NOT_FOUND) break;  // not a clash: the directory refuses
    }
    message_write("Cannot open file for writing");
    return false;
}

// Copies the finished temporary file over the target in place (the target has
// other hard links, which must all see the new text) and flushes it to disk.
bool copy_in_place(const std::string& from, const std::string& to) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    if (file_open_write(to.c_str(), "w") != FILE_OK) {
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
    if (ok && file_sync() != FILE_OK) ok = false;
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

// Puts the finished temporary file in place of target, keeping owner, group
// and permission bits. False when the target could not be replaced.
bool replace_with_temporary(const std::string& target, const std::string& temporary,
                            const struct stat& old) {
    if (old.st_nlink > 1) {
        if (!copy_in_place(temporary, target)) return false;
        ::unlink(temporary.c_str());
        return true;
    }
    // Owner and group first: changing them may clear the set-id permission bits.
    if (::chown(temporary.c_str(), old.st_uid, old.st_gid) != 0)
        if (::chown(temporary.c_str(), static_cast<uid_t>(-1), old.st_gid) != 0) {
            // Not permitted to give the file away: it stays the writer's own.
        }
    ::chmod(temporary.c_str(), old.st_mode & 07777);
    // rename replaces the old file in one step, so no moment exists without it.
    if (::rename(temporary.c_str(), target.c_str()) != 0) return false;
    sync_directory(target);
    return true;
}

}  // namespace

int read_into_buffer(const char* file_name, int flag) {
    (void)flag;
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
    run_hook(editor.command.readhook);
    status = prepare_crypt();
    if (status != TRUE) return status;

    term->keypad_close();
    int file_status;
    if (file_open_read(name) != FILE_OK) {
        message_write("[New file]");
        file_status = FILE_NOT_FOUND;
    } else {
        message_write("[Reading file]");
        int count;
        file_status = read_lines_before(bp, bp->header, &count);
        file_close();
        if (file_status != FILE_ERROR && ::access(name, W_OK) != 0) bp->modes |= MODE_VIEW;
        message_write("[%sRead %d line%s]", error_prefix(file_status), count, plural(count));
    }
    term->keypad_open();

    for (Window* wp = window_list; wp; wp = wp->next) {
        if (wp->buffer != bp) continue;
        wp->top_line = wp->dot_line = bp->header->next;
        wp->dot_offset = 0;
        for (int i = 0; i < MARK_COUNT; ++i) wp->mark_line[i] = nullptr, wp->mark_offset[i] = 0;
        wp->flags |= WINDOW_HARD | WINDOW_MODE;
    }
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
    if (file_open_read(file_name) != FILE_OK) {
        message_write("[No such file]");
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

    struct stat old {};
    std::string temporary;
    if (safe) {
        // Write through a symbolic link to the file it names; the link stays.
        char resolved[PATH_MAX];
        if (::realpath(file_name, resolved)) target = resolved;
        if (::stat(target.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) safe = false;
    }
    bool opened = safe ? create_temporary(target, temporary)
                       : file_open_write(target.c_str(), mode) == FILE_OK;
    if (!opened) {
        term->keypad_open();
        return FALSE;
    }

    message_write("[Writing...]");
    Buffer* bp = current_buffer;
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
    if (ok && safe && file_sync() != FILE_OK) ok = false;
    if (file_close() != FILE_OK) ok = false;

    int result = FALSE;
    if (ok) {
        result = TRUE;
        std::string message = "[Wrote " + std::to_string(count) + " line" + plural(count);
        if (safe && !replace_with_temporary(target, temporary, old)) {
            message += ", saved as " + temporary;
            result = FALSE;
        }
        message += "]";
        message_write("%s", message.c_str());
    } else if (safe) {
        message_write("%%Write I/O error, %s unchanged, unfinished copy in %s", file_name,
                      temporary.c_str());
    }
    term->keypad_open();
    return result;
}

int find_file_buffer(const char* file_name, int flag) {
    (void)flag;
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
