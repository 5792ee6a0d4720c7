#include "files/file_commands.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/text_copy.hpp"
#include "command/loop.hpp"
#include "display/screen_display.hpp"
#include "editing/region.hpp"
#include "editing/region_commands.hpp"
#include "editor_fixture.hpp"
#include "files/crypt.hpp"
#include "files/crypt_commands.hpp"
#include "files/disk_stamp.hpp"
#include "files/file_io.hpp"
#include "interaction/buffer_operations.hpp"
#include "interaction/key_binding.hpp"
#include "macro/command_lines.hpp"
#include "temp_dir.hpp"
#include "text/buffer.hpp"
#include "text/line.hpp"
#include "text/line_number.hpp"
#include "text/text_check.hpp"
#include "windows/screen.hpp"

namespace {

namespace fs = std::filesystem;

class FileCommandTest : public EditorTest {
protected:
    TempDir dir;

    std::string path(const std::string& name) const { return dir / name; }
    void type(const std::string& text) { terminal.push_text(text); }
    std::set<std::string> entries() const {
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(dir.path)) out.insert(e.path().filename().string());
        return out;
    }
    static std::vector<std::string> lines_of(Buffer* bp = nullptr) {
        if (!bp) bp = current_buffer;
        std::vector<std::string> out;
        for (Line* lp = bp->header->next; lp != bp->header; lp = lp->next) out.emplace_back(lp->text(), lp->used);
        return out;
    }
    // Runs check in a child as the user nobody (root may read and write any
    // file, so a permission check is only seen as another user) and returns
    // the child's exit status: 0 when check held, else the step that failed.
    static int as_nobody(const std::function<int()>& check) {
        pid_t child = ::fork();
        if (child == 0) {
            if (::getuid() == 0 && ::setuid(65534) != 0) ::_exit(100);
            ::_exit(check());
        }
        int wstatus = 0;
        ::waitpid(child, &wstatus, 0);
        return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    }
    // Saves the current buffer over its file after marking it changed.
    int save() {
        current_buffer->flags |= BUFFER_CHANGED;
        return save_file(FALSE, 1);
    }
};

using Lines = std::vector<std::string>;

TEST_F(FileCommandTest, FilesRoundTripByteForByte) {
    std::string long_line(150'000, 'L');
    long_line[70'000] = '\t';
    struct Case {
        const char* what;
        std::string bytes;
        const char* lterm;
        std::string written;  // what writing the buffer back gives
    };
    const Case cases[] = {
        {"LF lines", "one\ntwo\n\nfour\n", "", "one\ntwo\n\nfour\n"},
        {"no final line break", "one\ntwo", "", "one\ntwo\n"},
        {"long line", long_line + "\nend\n", "", long_line + "\nend\n"},
        {"NUL bytes", std::string("a\0b\n\0\n", 6), "", std::string("a\0b\n\0\n", 6)},
        {"bytes 128-255", "\x80\x9f\xa0\xff\xe9t\xe9\n", "", "\x80\x9f\xa0\xff\xe9t\xe9\n"},
        {"CR LF", "dos\r\nlines\r\n", "\r\n", "dos\r\nlines\r\n"},
    };
    for (const Case& c : cases) {
        std::string bytes = c.bytes;
        std::string file = path("round");
        write_file(file, bytes);
        copy_bounded(settings.lterm, c.lterm, 127);
        ASSERT_EQ(read_into_buffer(file.c_str(), TRUE), TRUE) << c.what;
        EXPECT_FALSE(current_buffer->flags & BUFFER_CHANGED);
        EXPECT_EQ(save(), TRUE) << c.what;
        EXPECT_EQ(read_file(file), c.written) << c.what;
        // Written to a new name (no safe save) gives the same bytes.
        std::string copy = path("copy");
        fs::remove(copy);
        EXPECT_EQ(write_buffer_to_file(copy.c_str(), "w"), TRUE) << c.what;
        EXPECT_EQ(read_file(copy), c.written) << c.what;
    }
    EXPECT_EQ(entries(), (std::set<std::string>{"round", "copy"}));  // no temporary left behind
}

TEST_F(FileCommandTest, ReadMessagesAndStatus) {
    struct Case {
        std::string bytes;
        const char* message;
    };
    for (const Case& c : {Case{"", "[Read 0 line]"}, Case{"x", "[Read 1 line]"}, Case{"x\ny\n", "[Read 2 lines]"}}) {
        write_file(path("f"), c.bytes);
        EXPECT_EQ(read_into_buffer(path("f").c_str(), TRUE), TRUE);
        EXPECT_EQ(lastmesg(), c.message);
        EXPECT_STREQ(current_buffer->file_name, path("f").c_str());
        EXPECT_FALSE(current_buffer->modes & MODE_VIEW);  // root may write anything
    }

    // Lines hidden by a narrowing of the old text do not survive a read.
    Line* hidden = allocate_line(3);
    hidden->next = nullptr;
    current_buffer->narrow_top = hidden;
    current_buffer->flags |= BUFFER_NARROWED;
    set_text("old");
    EXPECT_EQ(read_into_buffer(path("missing").c_str(), TRUE), FALSE);
    EXPECT_EQ(current_buffer->narrow_top, nullptr);
    EXPECT_FALSE(current_buffer->flags & BUFFER_NARROWED);
    EXPECT_EQ(lastmesg(), "[New file]");
    EXPECT_EQ(buffer_text(), "");
    EXPECT_STREQ(current_buffer->file_name, path("missing").c_str());
    EXPECT_FALSE(current_buffer->modes & MODE_VIEW);

    // The same for a narrowing of lines that were read from a file.
    write_file(path("f"), "a\nb\nc\nd\n");
    ASSERT_EQ(read_into_buffer(path("f").c_str(), TRUE), TRUE);
    put_dot(3, 0);
    current_window->mark_line[0] = line(2);
    current_window->mark_offset[0] = 0;
    ASSERT_EQ(narrow_to_region(FALSE, 1), TRUE);
    EXPECT_EQ(buffer_text(), "b");
    write_file(path("f"), "new\n");
    EXPECT_EQ(read_into_buffer(path("f").c_str(), TRUE), TRUE);
    EXPECT_EQ(current_buffer->narrow_top, nullptr);
    EXPECT_EQ(current_buffer->narrow_bottom, nullptr);
    EXPECT_EQ(buffer_text(), "new");
}

TEST_F(FileCommandTest, AReadErrorLeavesTheBufferTruncatedAndSavingItAsks) {
    std::string file = path("big");
    std::string text;
    for (int i = 0; i < 300'000; ++i) text += "line " + std::to_string(i) + "\n";
    write_file(file, text);
    editor.files.failing_read_after = 1 << 20;  // the first block arrives, the second fails
    EXPECT_EQ(read_into_buffer(file.c_str(), TRUE), FALSE);
    EXPECT_TRUE(current_buffer->flags & BUFFER_TRUNCATED);
    EXPECT_EQ(lastmesg().rfind("[I/O ERROR, Read ", 0), 0u) << lastmesg();
    EXPECT_LT(lines_of().size(), 300'000u);

    // Neither save-file nor write-file onto the same file writes it without asking.
    type("n");
    EXPECT_EQ(save(), FALSE);
    EXPECT_EQ(lastmesg(), "[Aborted]");
    type((std::string(file) + "\r") + "n");
    EXPECT_EQ(write_file(FALSE, 1), FALSE);
    EXPECT_EQ(read_file(file), text);
    type("y");
    EXPECT_EQ(save(), TRUE);
    EXPECT_LT(read_file(file).size(), text.size());

    // A directory is refused with its reason, and the buffer does not hold what is there.
    EXPECT_EQ(read_into_buffer(dir.path.c_str(), TRUE), FALSE);
    EXPECT_EQ(lastmesg(), "[Is a directory]");
    EXPECT_TRUE(current_buffer->flags & BUFFER_TRUNCATED);

    // A later read that gets the whole file leaves the buffer whole again.
    editor.files.failing_read_after = -1;
    EXPECT_EQ(read_into_buffer(file.c_str(), TRUE), TRUE);
    EXPECT_FALSE(current_buffer->flags & BUFFER_TRUNCATED);
    current_buffer->flags |= BUFFER_CHANGED;
    EXPECT_EQ(save(), TRUE);  // no question asked
    EXPECT_FALSE(terminal.keys_left());
}

TEST_F(FileCommandTest, ReadOnlyFileOpensInViewModeForAnOrdinaryUser) {
    std::string file = path("locked");
    write_file(file, "look, do not touch\n");
    ::chmod(file.c_str(), 0444);
    ::chmod(dir.path.c_str(), 0755);
    EXPECT_EQ(as_nobody([&] {
                  int status = read_into_buffer(file.c_str(), TRUE);
                  return status == TRUE && (current_buffer->modes & MODE_VIEW) ? 0 : 1;
              }),
              0);
}

TEST_F(FileCommandTest, AnUnreadableFileIsNotANewFileAndIsNotWrittenOverUnasked) {
    std::string file = path("write-only");
    write_file(file, "hidden text\n");
    ::chmod(file.c_str(), 0200);
    ::chmod(dir.path.c_str(), 0777);
    EXPECT_EQ(as_nobody([&] {
                  if (read_into_buffer(file.c_str(), TRUE) != FALSE) return 1;
                  if (lastmesg() != "[Cannot read file: Permission denied]") return 2;
                  set_text("new text");
                  current_buffer->flags |= BUFFER_CHANGED;
                  type("n");
                  return save_file(FALSE, 1) == FALSE && lastmesg() == "[Aborted]" ? 0 : 3;
              }),
              0);
    EXPECT_EQ(read_file(file), "hidden text\n");
}

TEST_F(FileCommandTest, ALineTooLongToHoldOpensTheBufferInViewMode) {
    editor.files.line_length_limit = 100;  // stands in for the 32-bit limit
    std::string file = path("huge");
    std::string text = "short\n" + std::string(101, 'x') + "\nafter\n";
    write_file(file, text);
    EXPECT_EQ(read_into_buffer(file.c_str(), TRUE), TRUE);
    EXPECT_EQ(lastmesg(), "[Line too long, Read 1 line]");
    EXPECT_TRUE(current_buffer->modes & MODE_VIEW);
    EXPECT_TRUE(current_buffer->flags & BUFFER_TRUNCATED);
    current_buffer->flags |= BUFFER_CHANGED;
    EXPECT_EQ(run_command(save_file, FALSE, 1), FALSE);  // refused: VIEW mode
    EXPECT_EQ(read_file(file), text);
    current_buffer->flags &= ~BUFFER_CHANGED;
    // A line of exactly the limit is held whole, also when it spans read blocks.
    editor.files.line_length_limit = IO_BLOCK_SIZE + 10;
    write_file(file, std::string(IO_BLOCK_SIZE + 10, 'y') + "\n");
    EXPECT_EQ(read_into_buffer(file.c_str(), TRUE), TRUE);
    EXPECT_EQ(lastmesg(), "[Read 1 line]");
    EXPECT_FALSE(current_buffer->flags & BUFFER_TRUNCATED);
}

// Reading takes most lines whole from the read block and the rest (those that
// cross a block's end) line by line: both must give the same lines, and the
// lines linked in one step must keep the line numbers exact.
TEST_F(FileCommandTest, ReadingAcrossManyBlocksKeepsEveryLineAndItsNumber) {
    // A file of a few blocks is read in turn; one past READ_AHEAD_FROM is read
    // ahead on another thread. Both must give the same lines.
    for (size_t size : {5 * IO_BLOCK_SIZE, static_cast<size_t>(READ_AHEAD_FROM) + 5 * IO_BLOCK_SIZE}) {
        SCOPED_TRACE(size);
        std::mt19937 random(7);
        std::string text;
        std::vector<std::string> lines;
        const char* endings[] = {"\n", "\r\n", "\r\r\n"};
        while (text.size() < size) {
            if (random() % 200 == 0) {
                // More line feeds in a row than a block holds bytes.
                text += std::string(IO_BLOCK_SIZE + 3, '\n');
                lines.insert(lines.end(), IO_BLOCK_SIZE + 3, "");
                continue;
            }
            size_t length = random() % 50 == 0 ? IO_BLOCK_SIZE + random() % 300 : random() % 200;
            std::string line(length, 'a');
            for (char& c : line) c = static_cast<char>(random() % 6 == 0 ? '\0' : 'a' + random() % 26);
            lines.push_back(line);
            text += line + endings[random() % 3];
        }
        lines.push_back("no line feed");
        text += lines.back();
        std::string expected;
        for (const std::string& line : lines) expected += (expected.empty() ? "" : "\n") + line;
        std::string file = path("blocks");
        write_file(file, text);

        ASSERT_EQ(read_into_buffer(file.c_str(), TRUE), TRUE);
        EXPECT_EQ(lastmesg(), "[Read " + std::to_string(lines.size()) + " lines]");
        EXPECT_EQ(buffer_text(), expected);
        EXPECT_EQ(check_text_store(), std::nullopt);

        // Inserted in the middle, after the line numbers near it were asked for.
        Line* at = line_at_number(current_buffer, 10);
        Line* after = at->next;
        EXPECT_EQ(line_number_of(current_buffer, after), 11);
        current_window->dot_line = at;
        current_window->dot_offset = 0;
        ASSERT_EQ(insert_file_at_dot(file.c_str()), TRUE);
        int count = static_cast<int>(lines.size());
        EXPECT_EQ(line_number_of(current_buffer, at), 10 + count);
        EXPECT_EQ(line_number_of(current_buffer, after), 11 + count);
        EXPECT_EQ(line_number_of(current_buffer, current_buffer->header), 2 * count + 1);
        EXPECT_EQ(check_text_store(), std::nullopt);
        current_buffer->flags &= ~BUFFER_CHANGED;  // the next size reads over it unasked
    }
}

TEST_F(FileCommandTest, FileNamesLongerThan255CharactersAreRefusedNeverCut) {
    // Each name is 256 characters; cut to 255 it would name another file.
    std::string prefix = path("");
    std::string long_name = prefix + std::string(256 - prefix.size(), 'n');
    ASSERT_EQ(long_name.size(), 256u);
    const std::string refused = "%File name too long (255 characters at most)";
    for (CommandFunction command : {read_file, insert_file, find_file, view_file, write_file, append_file,
                                    change_file_name}) {
        editor.message.lastmesg[0] = '\0';
        type(long_name + "\r");
        EXPECT_EQ(command(FALSE, 1), FALSE);
        EXPECT_EQ(lastmesg(), refused);
        EXPECT_STREQ(current_buffer->file_name, "");
    }
    EXPECT_EQ(make_unread_file_buffer(long_name.c_str(), FALSE, nullptr), nullptr);
    EXPECT_EQ(lastmesg(), refused);
    EXPECT_EQ(entries(), std::set<std::string>{});
    // 255 characters are a file name.
    type(long_name.substr(0, 255) + "\r");
    EXPECT_EQ(find_file(FALSE, 1), FALSE);
    EXPECT_EQ(lastmesg(), "[New file]");
    EXPECT_EQ(current_buffer->file_name, long_name.substr(0, 255));
}

TEST_F(FileCommandTest, ABufferSavedWhileNarrowedStaysChanged) {
    write_file(path("n"), "a\nb\nc\n");
    ASSERT_EQ(read_into_buffer(path("n").c_str(), TRUE), TRUE);
    put_dot(2, 0);
    current_window->mark_line[0] = line(3);
    current_window->mark_offset[0] = 0;
    ASSERT_EQ(narrow_to_region(FALSE, 1), TRUE);
    set_text("B");
    current_buffer->flags |= BUFFER_CHANGED;
    type("y");
    EXPECT_EQ(save_file(FALSE, 1), TRUE);
    EXPECT_EQ(read_file(path("n")), "B\n");
    EXPECT_TRUE(current_buffer->flags & BUFFER_CHANGED);
    type(path("w") + "\r");
    EXPECT_EQ(write_file(FALSE, 1), TRUE);
    EXPECT_TRUE(current_buffer->flags & BUFFER_CHANGED);
    // Widened, a save writes every line and the buffer is saved.
    ASSERT_EQ(widen_from_region(FALSE, 1), TRUE);
    EXPECT_EQ(save_file(FALSE, 1), TRUE);
    EXPECT_EQ(read_file(path("w")), "a\nB\nc\n");
    EXPECT_FALSE(current_buffer->flags & BUFFER_CHANGED);
}

TEST_F(FileCommandTest, AFileDeletedMeanwhileComesBackWithTheModeItWasReadWith) {
    ::umask(022);
    std::string file = path("private");
    write_file(file, "secret\n");
    ASSERT_EQ(::chmod(file.c_str(), 04600), 0);
    ASSERT_EQ(read_into_buffer(file.c_str(), TRUE), TRUE);
    ASSERT_EQ(::unlink(file.c_str()), 0);
    type("y");  // its going is a change on disk, and the user wants it back
    EXPECT_EQ(save(), TRUE);
    EXPECT_EQ(lastmesg(), "[Wrote 1 line]");
    struct stat now {};
    ASSERT_EQ(::stat(file.c_str(), &now), 0);
    EXPECT_EQ(now.st_mode & 07777, 0600u);  // the set-id bit is not given to a new file
    EXPECT_EQ(read_file(file), "secret\n");

    // A file the buffer was not read from is created as usual.
    type(path("fresh") + "\r");
    EXPECT_EQ(write_file(FALSE, 1), TRUE);
    struct stat fresh {};
    ::stat(path("fresh").c_str(), &fresh);
    EXPECT_EQ(fresh.st_mode & 07777, 0644u);
}

TEST_F(FileCommandTest, SafeSaveKeepsOwnerGroupAndModeAndReplacesTheFile) {
    std::string file = path("kept");
    write_file(file, "before\n");
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    if (::getuid() == 0) {
        ASSERT_EQ(::chown(file.c_str(), 1234, 5678), 0);
    }
    struct stat old {};
    ::stat(file.c_str(), &old);

    ASSERT_EQ(read_into_buffer(file.c_str(), TRUE), TRUE);
    set_text("after");
    EXPECT_EQ(save(), TRUE);
    EXPECT_EQ(lastmesg(), "[Wrote 1 line]");
    EXPECT_FALSE(current_buffer->flags & BUFFER_CHANGED);
    struct stat now {};
    ::stat(file.c_str(), &now);
    EXPECT_EQ(read_file(file), "after\n");
    EXPECT_EQ(now.st_mode & 07777, 0640u);
    EXPECT_EQ(now.st_uid, old.st_uid);
    EXPECT_EQ(now.st_gid, old.st_gid);
    EXPECT_NE(now.st_ino, old.st_ino);  // a new file took the old one's place
    EXPECT_EQ(entries(), (std::set<std::string>{"kept"}));

    // Without safe save the file is written in place.
    settings.ssave = 0;
    EXPECT_EQ(save(), TRUE);
    struct stat in_place {};
    ::stat(file.c_str(), &in_place);
    EXPECT_EQ(in_place.st_ino, now.st_ino);
}

TEST_F(FileCommandTest, SavingThroughASymbolicLinkWritesTheFileItNames) {
    fs::create_directory(path("real"));
    std::string target = path("real/text");
    write_file(target, "old\n");
    fs::create_symlink("real/text", path("link"));
    ASSERT_EQ(read_into_buffer(path("link").c_str(), TRUE), TRUE);
    set_text("new");
    EXPECT_EQ(save(), TRUE);
    EXPECT_TRUE(fs::is_symlink(path("link")));
    EXPECT_EQ(read_file(target), "new\n");
    EXPECT_EQ(entries(), (std::set<std::string>{"real", "link"}));
    EXPECT_EQ(fs::directory_iterator(path("real"))->path().filename(), "text");
}

TEST_F(FileCommandTest, AFileWithSeveralHardLinksIsWrittenInPlace) {
    std::string file = path("one");
    write_file(file, "shared\n");
    fs::create_hard_link(file, path("two"));
    struct stat old {};
    ::stat(file.c_str(), &old);
    ASSERT_EQ(read_into_buffer(file.c_str(), TRUE), TRUE);
    set_text("changed for both");
    EXPECT_EQ(save(), TRUE);
    EXPECT_EQ(read_file(path("two")), "changed for both\n");
    struct stat now {};
    ::stat(file.c_str(), &now);
    EXPECT_EQ(now.st_ino, old.st_ino);
    EXPECT_EQ(entries(), (std::set<std::string>{"one", "two"}));

    // When the in-place write fails, the finished copy stays and is named.
    set_text("third version");
    editor.files.failing_write_after = static_cast<long>(std::string("third version\n").size());
    EXPECT_EQ(save(), FALSE);
    EXPECT_TRUE(current_buffer->flags & BUFFER_CHANGED);
    std::set<std::string> left = entries();
    left.erase("one");
    left.erase("two");
    ASSERT_EQ(left.size(), 1u);
    std::string copy = *left.begin();
    EXPECT_EQ(copy[0], 'o');
    EXPECT_EQ(lastmesg(), "[Wrote 1 line, saved as " + path(copy) + "]");
    EXPECT_EQ(read_file(path(copy)), "third version\n");
}

TEST_F(FileCommandTest, FailedSavesLeaveTheOriginalAndTheBufferChanged) {
    std::string file = path("precious");
    write_file(file, "original\n");
    ASSERT_EQ(read_into_buffer(file.c_str(), TRUE), TRUE);
    set_text("replacement");

    // The folder refuses the temporary file, and the user will not have the
    // file written in place.
    editor.files.failing_temporary_creates = 1;
    type("n");
    EXPECT_EQ(save(), FALSE);
    EXPECT_EQ(lastmesg(), "[Aborted]");
    EXPECT_EQ(read_file(file), "original\n");
    EXPECT_TRUE(current_buffer->flags & BUFFER_CHANGED);
    EXPECT_EQ(entries(), (std::set<std::string>{"precious"}));

    // A full disk: the write into the temporary file fails, and the unfinished
    // copy, no copy of anything, is removed.
    editor.files.failing_write_after = 3;
    EXPECT_EQ(save(), FALSE);
    EXPECT_EQ(read_file(file), "original\n");
    EXPECT_TRUE(current_buffer->flags & BUFFER_CHANGED);
    EXPECT_EQ(entries(), (std::set<std::string>{"precious"}));
    EXPECT_EQ(lastmesg(), "%Write I/O error, " + file + " unchanged: No space left on device");
    editor.files.failing_write_after = -1;
}

TEST_F(FileCommandTest, AFolderThatRefusesTheSafeCopyLetsTheFileBeWrittenInPlace) {
    std::string file = path("notes");
    write_file(file, "old\n");
    struct stat before {};
    ::stat(file.c_str(), &before);
    ASSERT_EQ(read_into_buffer(file.c_str(), TRUE), TRUE);
    set_text("new");
    editor.files.failing_temporary_creates = 1;
    type("y");
    EXPECT_EQ(save(), TRUE);
    EXPECT_EQ(lastmesg(), "[Wrote 1 line]");
    EXPECT_EQ(read_file(file), "new\n");
    struct stat after {};
    ::stat(file.c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino);  // written in place, not replaced
    EXPECT_EQ(entries(), std::set<std::string>{"notes"});
    EXPECT_FALSE(current_buffer->flags & BUFFER_CHANGED);
}

// Another program changed the file since it was read or last written: its
// size, its modification time or its inode. The user decides; "n" keeps the
// other program's text.
TEST_F(FileCommandTest, SavingOverAFileChangedOnDiskAsksFirst) {
    std::string file = path("shared");
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"longer", [&] { write_file(file, "theirs, longer\n"); }},
        {"touched", [&] {
             struct timespec times[2] = {{0, UTIME_OMIT}, {12345, 0}};
             ::utimensat(AT_FDCWD, file.c_str(), times, 0);
         }},
        {"replaced", [&] {
             write_file(path("other"), "ours\n");  // the same size and, often, time
             ::rename(path("other").c_str(), file.c_str());
         }},
        {"removed", [&] { ::unlink(file.c_str()); }},
    };
    for (const auto& c : changes) {
        write_file(file, "ours\n");
        ASSERT_EQ(read_into_buffer(file.c_str(), TRUE), TRUE);
        set_text("mine");
        c.change();
        std::string theirs = std::filesystem::exists(file) ? read_file(file) : "(none)";
        type("n");
        EXPECT_EQ(save(), FALSE) << c.what;
        EXPECT_EQ(lastmesg(), "[Aborted]") << c.what;
        EXPECT_EQ(std::filesystem::exists(file) ? read_file(file) : "(none)", theirs) << c.what;
        type("y");
        EXPECT_EQ(save(), TRUE) << c.what;
        EXPECT_EQ(read_file(file), "mine\n") << c.what;
        // Written by this buffer, the file is no longer another program's change.
        set_text("again");
        EXPECT_EQ(save(), TRUE) << c.what;
        EXPECT_EQ(lastmesg(), "[Wrote 1 line]") << c.what;
    }
    // Unchanged, nothing is asked.
    EXPECT_FALSE(file_changed_on_disk(current_buffer));
}

TEST_F(FileCommandTest, WriteFileOntoAnotherExistingFileAsksFirst) {
    write_file(path("mine"), "mine\n");
    write_file(path("theirs"), "theirs\n");
    ASSERT_EQ(read_into_buffer(path("mine").c_str(), TRUE), TRUE);
    set_text("edited");
    type(path("theirs") + "\rn");
    EXPECT_EQ(write_file(FALSE, 1), FALSE);
    EXPECT_EQ(lastmesg(), "[Aborted]");
    EXPECT_EQ(read_file(path("theirs")), "theirs\n");
    EXPECT_EQ(std::string(current_buffer->file_name), path("mine"));

    type(path("theirs") + "\ry");
    EXPECT_EQ(write_file(FALSE, 1), TRUE);
    EXPECT_EQ(read_file(path("theirs")), "edited\n");
    EXPECT_EQ(std::string(current_buffer->file_name), path("theirs"));

    // The buffer's own file, under its name or through a link, and a new
    // name: written without the question.
    ASSERT_EQ(::symlink(path("theirs").c_str(), path("link").c_str()), 0);
    for (const char* name : {"theirs", "link", "fresh"}) {
        set_text(name);
        type(path(name) + "\r");
        EXPECT_EQ(write_file(FALSE, 1), TRUE) << name;
        EXPECT_EQ(lastmesg(), "[Wrote 1 line]") << name;
    }
}

TEST_F(FileCommandTest, FailedWritesOfNewFilesAndAppendsLeaveNoDebris) {
    settings.ssave = 0;
    set_text("0123456789\nabcdefghij");
    // A new file that could not be written completely is removed.
    editor.files.failing_write_after = 5;
    EXPECT_EQ(write_buffer_to_file(path("new").c_str(), "w"), FALSE);
    EXPECT_EQ(lastmesg(), "%Write I/O error, unfinished " + path("new") + " removed: No space left on device");
    EXPECT_EQ(entries(), std::set<std::string>{});

    // An append that failed is cut back to the file's old length.
    write_file(path("log"), "kept\n");
    editor.files.failing_write_after = 15;
    EXPECT_EQ(write_buffer_to_file(path("log").c_str(), "a"), FALSE);
    EXPECT_EQ(lastmesg(), "%Write I/O error, " + path("log") + " cut back to its old length: No space left on device");
    EXPECT_EQ(read_file(path("log")), "kept\n");

    // Written in place, the old text is gone already: the file layer's message stays.
    editor.files.failing_write_after = 5;
    EXPECT_EQ(write_buffer_to_file(path("log").c_str(), "w"), FALSE);
    EXPECT_EQ(lastmesg(), "Write I/O error: No space left on device");
    EXPECT_EQ(entries(), std::set<std::string>{"log"});
}

TEST_F(FileCommandTest, TemporaryNamesCannotBeForeseenOrBlocked) {
    std::string file = path("precious");
    write_file(file, "original\n");
    ASSERT_EQ(read_into_buffer(file.c_str(), TRUE), TRUE);
    set_text("replacement");
    // Another user takes, ahead of time, every name the editor's own
    // pseudo-random sequence would give from its starting seed.
    long long state = settings.seed;
    std::set<std::string> taken;
    for (int i = 0; i < 1000; ++i) {
        state = state * 16807 % 2147483647;
        std::string name = "p" + std::to_string(state & 0xFFFF);
        if (taken.insert(name).second) write_file(path(name), "someone else's");
    }
    int seed = settings.seed;
    for (int i = 0; i < 20; ++i) ASSERT_EQ(save(), TRUE) << lastmesg();
    EXPECT_EQ(settings.seed, seed);  // the macro generator is not consulted
    EXPECT_EQ(read_file(file), "replacement\n");
    std::set<std::string> left = entries();
    left.erase("precious");
    EXPECT_EQ(left, taken);
    for (const std::string& name : taken) ASSERT_EQ(read_file(path(name)), "someone else's");
}

TEST_F(FileCommandTest, AnotherUserSwappingALinkInUnderTheTemporaryNameNeverRedirectsASave) {
    TempDir elsewhere;
    std::string secret = elsewhere / "secret";
    write_file(secret, "not yours\n");
    ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
    std::string file = path("target");
    write_file(file, "start\n");
    ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
    ASSERT_EQ(read_into_buffer(file.c_str(), TRUE), TRUE);

    pid_t attacker = ::fork();
    if (attacker == 0) {
        // Every other name that appears in the folder is replaced by a link to the secret.
        for (;;) {
            DIR* d = ::opendir(dir.path.c_str());
            if (!d) ::_exit(1);
            while (dirent* e = ::readdir(d)) {
                std::string name = e->d_name;
                if (name == "." || name == ".." || name == "target") continue;
                std::string full = dir / name;
                struct stat st {};
                if (::lstat(full.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) continue;
                if (::unlink(full.c_str()) == 0 && ::symlink(secret.c_str(), full.c_str()) != 0) {
                }
            }
            ::closedir(d);
        }
    }
    for (int i = 0; i < 300; ++i) {
        std::string text = "version " + std::to_string(i);
        set_text(text);
        int status = save();
        struct stat st {};
        bool present = ::lstat(file.c_str(), &st) == 0;
        ASSERT_FALSE(present && S_ISLNK(st.st_mode)) << "save " << i << ": " << lastmesg();
        if (status == TRUE) {
            ASSERT_EQ(read_file(file), text + "\n") << i;
        } else {
            EXPECT_EQ(lastmesg().rfind("%Not saved: another file took the place of " + path("t"), 0), 0u)
                << lastmesg();
        }
        if (!present) {
            // Put back behind the editor's back: the next save asks, and is told to go on.
            write_file(file, "again\n");
            type("y");
        }
    }
    ::kill(attacker, SIGKILL);
    ::waitpid(attacker, nullptr, 0);
    EXPECT_EQ(read_file(secret), "not yours\n");
    struct stat st {};
    ASSERT_EQ(::stat(secret.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(FileCommandTest, SaveFileCases) {
    // Unchanged: nothing is written.
    copy_bounded(current_buffer->file_name, path("never").c_str(), 255);
    EXPECT_EQ(save_file(FALSE, 1), TRUE);
    EXPECT_FALSE(fs::exists(path("never")));

    current_buffer->file_name[0] = '\0';
    EXPECT_EQ(save(), FALSE);
    EXPECT_EQ(lastmesg(), "No file name");

    copy_bounded(current_buffer->file_name, path("narrow").c_str(), 255);
    set_text("part");
    current_buffer->flags |= BUFFER_NARROWED;
    type("n");
    EXPECT_EQ(save(), FALSE);
    EXPECT_EQ(lastmesg(), "[Aborted]");
    type("y");
    EXPECT_EQ(save(), TRUE);
    EXPECT_EQ(read_file(path("narrow")), "part\n");

    current_buffer->modes |= MODE_VIEW;
    EXPECT_EQ(run_command(save_file, FALSE, 1), FALSE);
    EXPECT_EQ(lastmesg(), "[Key illegal in VIEW mode]");
}

TEST_F(FileCommandTest, WriteAppendAndChangeFileName) {
    set_text("alpha\nbeta");
    current_buffer->flags |= BUFFER_CHANGED;
    type(path("w") + "\r");
    EXPECT_EQ(write_file(FALSE, 1), TRUE);
    EXPECT_EQ(lastmesg(), "[Wrote 2 lines]");
    EXPECT_STREQ(current_buffer->file_name, path("w").c_str());
    EXPECT_FALSE(current_buffer->flags & BUFFER_CHANGED);

    // Appending writes another file than the buffer's own (or adds to it): the
    // change flag stays as it was, set or clear.
    for (int changed : {BUFFER_CHANGED, 0}) {
        current_buffer->flags = (current_buffer->flags & ~BUFFER_CHANGED) | changed;
        type(path("log") + "\r");
        EXPECT_EQ(append_file(FALSE, 1), TRUE);
        EXPECT_EQ(current_buffer->flags & BUFFER_CHANGED, changed);
    }
    EXPECT_EQ(read_file(path("log")), "alpha\nbeta\nalpha\nbeta\n");

    current_buffer->modes |= MODE_VIEW;
    type("renamed\r");
    EXPECT_EQ(change_file_name(FALSE, 1), TRUE);
    EXPECT_STREQ(current_buffer->file_name, "renamed");
    EXPECT_FALSE(current_buffer->modes & MODE_VIEW);
    type("\x07");
    EXPECT_EQ(change_file_name(FALSE, 1), ABORT);
    EXPECT_STREQ(current_buffer->file_name, "renamed");
    type("\r");
    EXPECT_EQ(change_file_name(FALSE, 1), TRUE);
    EXPECT_STREQ(current_buffer->file_name, "");
}

TEST_F(FileCommandTest, RestrictedAndViewRefusals) {
    editor.command.restricted_mode = 1;
    for (CommandFunction command :
         {read_file, insert_file, find_file, view_file, write_file, append_file, change_file_name}) {
        editor.message.lastmesg[0] = '\0';
        EXPECT_EQ(run_command(command, FALSE, 1), FALSE);
        EXPECT_EQ(lastmesg(), "[That command is RESTRICTED]");
    }
    editor.command.restricted_mode = 0;
    current_buffer->modes |= MODE_VIEW;
    EXPECT_EQ(run_command(insert_file, FALSE, 1), FALSE);
    EXPECT_EQ(lastmesg(), "[Key illegal in VIEW mode]");
    // Cancelled and empty file prompts do nothing.
    current_buffer->modes = 0;
    type("\x07");
    EXPECT_EQ(read_file(FALSE, 1), FALSE);
    type("\r");
    EXPECT_EQ(find_file(FALSE, 1), FALSE);
}

TEST_F(FileCommandTest, FindFileReusesAVisibleBufferAndAsksOnANameClash) {
    write_file(path("notes"), "first\n");
    type(path("notes") + "\r");
    EXPECT_EQ(find_file(FALSE, 1), TRUE);
    Buffer* notes = current_buffer;
    EXPECT_STREQ(notes->name, "notes");
    EXPECT_EQ(lastmesg(), "[Read 1 line]");

    write_file(path("notes"), "changed on disk\n");
    ASSERT_EQ(switch_to_buffer(find_buffer("main", FALSE, 0)), TRUE);
    EXPECT_EQ(find_file_buffer(path("notes").c_str(), TRUE), TRUE);
    EXPECT_EQ(current_buffer, notes);
    EXPECT_EQ(lastmesg(), "[Old buffer]");
    EXPECT_EQ(lines_of(), (Lines{"first"}));

    // Another file of the same base name: notes0 is proposed, Return accepts it.
    fs::create_directory(path("a"));
    write_file(path("a/notes"), "other\n");
    type("\r");
    EXPECT_EQ(find_file_buffer(path("a/notes").c_str(), TRUE), TRUE);
    EXPECT_STREQ(current_buffer->name, "notes0");
    EXPECT_EQ(lines_of(), (Lines{"other"}));

    // A typed name that is taken is made unique and offered again.
    write_file(path("notes;2"), "third\n");
    type("notes\rmine\r");
    EXPECT_EQ(find_file_buffer(path("notes;2").c_str(), TRUE), TRUE);
    EXPECT_STREQ(current_buffer->name, "mine");
    type("\x07");
    EXPECT_EQ(find_file_buffer(path("a/../notes;9").c_str(), TRUE), ABORT);
    EXPECT_STREQ(current_buffer->name, "mine");

    // view-file puts the found buffer in VIEW mode, a new file not.
    type(path("a/notes") + "\r");
    EXPECT_EQ(view_file(FALSE, 1), TRUE);
    EXPECT_STREQ(current_buffer->name, "notes0");
    EXPECT_TRUE(current_buffer->modes & MODE_VIEW);
    type(path("brand-new") + "\r");
    EXPECT_EQ(view_file(FALSE, 1), FALSE);
    EXPECT_EQ(lastmesg(), "[New file]");
    EXPECT_FALSE(current_buffer->modes & MODE_VIEW);
}

TEST_F(FileCommandTest, NewScreenGivesEachNewFileAScreenOfItsOwn) {
    settings.newscreen = 1;
    Buffer* main_buffer = current_buffer;
    write_file(path("notes"), "first\n");
    EXPECT_EQ(find_file_buffer(path("notes").c_str(), TRUE), TRUE);
    Buffer* notes = current_buffer;
    EXPECT_STREQ(current_screen->name, "notes");
    EXPECT_EQ(window_list, current_screen->first_window);
    EXPECT_EQ(current_window->buffer, notes);
    EXPECT_EQ(current_window->next, nullptr);
    EXPECT_EQ(notes->window_count, 1);
    EXPECT_EQ(lines_of(), (Lines{"first"}));
    EXPECT_EQ(lastmesg(), "[Read 1 line]");  // the switch is not announced
    ASSERT_TRUE(current_screen->next);
    EXPECT_STREQ(current_screen->next->name, "MAIN");
    EXPECT_EQ(current_screen->next->first_window->buffer, main_buffer);
    EXPECT_EQ(main_buffer->window_count, 1);

    // A file already in a buffer is shown where we are, with no new screen.
    ASSERT_EQ(switch_to_screen(find_screen("MAIN"), FALSE), TRUE);
    EXPECT_EQ(find_file_buffer(path("notes").c_str(), TRUE), TRUE);
    EXPECT_STREQ(current_screen->name, "MAIN");
    EXPECT_EQ(current_window->buffer, notes);
    EXPECT_EQ(notes->window_count, 2);

    // A screen already named like the new buffer is reused; a missing file
    // still gets its screen.
    ASSERT_TRUE(create_screen("fresh", main_buffer));
    EXPECT_EQ(find_file_buffer(path("fresh").c_str(), TRUE), FALSE);
    EXPECT_EQ(lastmesg(), "[New file]");
    EXPECT_STREQ(current_screen->name, "fresh");
    EXPECT_STREQ(current_buffer->name, "fresh");
    EXPECT_EQ(current_window->buffer, current_buffer);
    EXPECT_EQ(main_buffer->window_count, 0);
    int screens = 0;
    for (Screen* sp = current_screen; sp; sp = sp->next) ++screens;
    EXPECT_EQ(screens, 3);
}

TEST_F(FileCommandTest, PromptForAClashingNameShowsTheProposal) {
    find_buffer("notes", TRUE, 0);
    write_file(path("notes"), "x\n");
    // The keys run out while the prompt waits, so the screen still shows it.
    EXPECT_THROW(find_file_buffer(path("notes").c_str(), TRUE), FakeTerminal::KeysExhausted);
    EXPECT_NE(terminal.row(23).find("Buffer name[notes0]: "), std::string::npos) << terminal.row(23);
}

TEST_F(FileCommandTest, BufferNamesFromFileNames) {
    char name[NAME_SIZE];
    const char* file = "/tmp/a/notes;3";
    EXPECT_EQ(make_buffer_name(name, file), file + 7);
    EXPECT_STREQ(name, "notes");
    make_buffer_name(name, "plain");
    EXPECT_STREQ(name, "plain");
    make_buffer_name(name, (std::string("/d/") + std::string(300, 'n')).c_str());
    EXPECT_EQ(std::string(name).size(), 127u);

    std::vector<std::string> made;
    for (int i = 0; i < 12; ++i) {
        copy_bounded(name, "notes", 127);
        make_name_unique(name);
        made.push_back(name);
        find_buffer(name, TRUE, 0);
    }
    EXPECT_EQ(made, (std::vector<std::string>{"notes", "notes0", "notes1", "notes2", "notes3", "notes4",
                                              "notes5", "notes6", "notes7", "notes8", "notes9", "notes90"}));
    // A full-length name counts up at its end instead of growing.
    std::string full(127, 'x');
    find_buffer(full.c_str(), TRUE, 0);
    copy_bounded(name, full.c_str(), 127);
    make_name_unique(name);
    EXPECT_EQ(std::string(name), std::string(126, 'x') + "1");
}

TEST_F(FileCommandTest, InsertFileAtTheFirstLine) {
    write_file(path("ins"), "i1\ni2\n");
    set_text("first\nsecond");
    current_window->mark_line[0] = line(1);
    current_window->mark_offset[0] = 3;
    type(path("ins") + "\r");
    EXPECT_EQ(insert_file(FALSE, 1), TRUE);
    EXPECT_EQ(lastmesg(), "[Inserted 2 lines]");
    EXPECT_EQ(buffer_text(), "i1\ni2\nfirst\nsecond");
    EXPECT_EQ(dot(), (std::pair<int, int>{3, 0}));
    EXPECT_EQ(current_window->mark_line[0], line(1));  // the start of the inserted text
    EXPECT_EQ(current_window->mark_offset[0], 0);
    EXPECT_TRUE(current_buffer->flags & BUFFER_CHANGED);

    settings.yankflag = 1;
    put_dot(4, 2);
    type(path("ins") + "\r");
    EXPECT_EQ(insert_file(FALSE, 1), TRUE);
    EXPECT_EQ(buffer_text(), "i1\ni2\nfirst\ni1\ni2\nsecond");
    EXPECT_EQ(dot(), (std::pair<int, int>{4, 0}));

    type(path("none") + "\r");
    EXPECT_EQ(insert_file(FALSE, 1), FALSE);
    EXPECT_EQ(lastmesg(), "[No such file]");
    EXPECT_EQ(buffer_text(), "i1\ni2\nfirst\ni1\ni2\nsecond");
}

int hook_calls = 0;
std::string hook_seen;
int read_hook(int, int) {
    ++hook_calls;
    hook_seen = std::string(current_buffer->file_name) + "|" + std::to_string(current_buffer->header->next == current_buffer->header);
    return TRUE;
}
int write_hook(int, int) {
    ++hook_calls;
    append_line(current_buffer, "added by the hook");
    return TRUE;
}

TEST_F(FileCommandTest, ReadAndWriteHooks) {
    hook_calls = 0;
    bind_hook(editor.command.readhook, read_hook);
    bind_hook(editor.command.writehook, write_hook);
    write_file(path("h"), "text\n");
    set_text("old");
    ASSERT_EQ(read_into_buffer(path("h").c_str(), TRUE), TRUE);
    EXPECT_EQ(hook_seen, path("h") + "|1");  // named and emptied, not yet read
    ASSERT_EQ(write_buffer_to_file(path("out").c_str(), "w"), TRUE);
    EXPECT_EQ(read_file(path("out")), "text\nadded by the hook\n");
    EXPECT_EQ(hook_calls, 2);
}

TEST_F(FileCommandTest, CryptBuffersRoundTripAndMatchTheFixture) {
    set_text("Secret plans\n\twith a tab and \xe9\xff bytes\n" + std::string("nul\0inside", 10));
    std::string clear = buffer_text();
    current_buffer->modes |= MODE_CRYPT;
    prepare_key_from_text(current_buffer->crypt_key, "swordfish");
    ASSERT_EQ(write_buffer_to_file(path("c1").c_str(), "w"), TRUE);
    std::string bytes = read_file(path("c1"));
    EXPECT_EQ(bytes.find("Secret"), std::string::npos);
    EXPECT_NE(bytes.find("\xe9\xff"), std::string::npos);  // non-printable bytes pass as they are

    // Another buffer with the same key and text writes the same file.
    Buffer* first = current_buffer;
    ASSERT_EQ(switch_to_buffer(find_buffer("second", TRUE, 0)), TRUE);
    current_buffer->modes |= MODE_CRYPT;
    copy_bounded(current_buffer->crypt_key, first->crypt_key, 127);
    ASSERT_EQ(read_into_buffer(path("c1").c_str(), TRUE), TRUE);
    EXPECT_EQ(buffer_text(), clear);
    ASSERT_EQ(write_buffer_to_file(path("c2").c_str(), "w"), TRUE);
    EXPECT_EQ(read_file(path("c2")), bytes);

    // The stored fixture reads back with its key.
    std::string fixture = (fs::path(__FILE__).parent_path() / "fixtures" / "crypt_tarnel-key.txt").string();
    prepare_key_from_text(current_buffer->crypt_key, "tarnel-key");
    ASSERT_EQ(read_into_buffer(fixture.c_str(), TRUE), TRUE);
    EXPECT_EQ(lines_of()[0], "The quick brown fox jumps over the lazy dog.");
}

TEST_F(FileCommandTest, TheKeyIsAskedForWithoutEchoAndACancelAbandonsTheRead) {
    write_file(path("k"), "data\n");
    current_buffer->modes |= MODE_CRYPT;
    type("\x07");
    EXPECT_EQ(read_into_buffer(path("k").c_str(), TRUE), ABORT);
    EXPECT_EQ(buffer_text(), "");
    EXPECT_FALSE(editor.files.crypt_active);

    type("hunter2\r");
    EXPECT_EQ(set_encryption_key(FALSE, 1), TRUE);
    EXPECT_EQ(terminal.row(23).find("hunter2"), std::string::npos) << terminal.row(23);
    EXPECT_STRNE(current_buffer->crypt_key, "hunter2");
    EXPECT_EQ(settings.disinp, 1);
    char expected[NAME_SIZE];
    prepare_key_from_text(expected, "hunter2");
    EXPECT_STREQ(current_buffer->crypt_key, expected);
}

}  // namespace

namespace {

// write-file typed at the keyboard asks before it replaces another file; from
// macro text it writes where it says.
TEST_F(FileCommandTest, WriteFileAsksAtTheKeyboardButNotFromMacroText) {
    write_file(path("other"), "keep me\n");
    set_text("the buffer's text");
    type(path("other") + "\rn");
    EXPECT_EQ(::write_file(FALSE, 1), FALSE);
    EXPECT_EQ(read_file(path("other")), "keep me\n");
    EXPECT_EQ(run_command_line(("write-file " + path("other")).c_str()), TRUE);
    EXPECT_EQ(read_file(path("other")), "the buffer's text\n");
    EXPECT_FALSE(terminal.keys_left());
}

}  // namespace
