/*
 * Checks the line-based file calls against real files in a temporary directory: bytes are written
 * to disk, read back as lines, and compared along with the status codes. The calls take no file
 * handle; the current file and the last line read are found through the shared editor.files, so a
 * test opens, reads or writes, and then closes before it goes on to the next file. Error tests
 * plant a failure in that same state and compare the status and the message left by lastmesg.
 */
#include "files/file_io.hpp"

#include <sys/stat.h>

#include <string>
#include <vector>

#include "base/text_copy.hpp"
#include "editor_fixture.hpp"
#include "temp_dir.hpp"

namespace {

// GoogleTest builds a new fixture object for each test, so dir is not shared between tests; within
// one test, repeated read_lines calls overwrite the same "in" file.
class FileIoTest : public EditorTest {
protected:
    TempDir dir;

    // Every line file_read_line gives for the bytes, and the status that ended it.
    std::pair<std::vector<std::string>, int> read_lines(const std::string& bytes) {
        std::string path = dir / "in";
        write_file(path, bytes);
        // EXPECT rather than ASSERT, because GoogleTest's fatal assertions can only be used in
        // functions that return void.
        EXPECT_EQ(file_open_read(path.c_str()), FILE_OK);
        std::vector<std::string> lines;
        int status, length;
        // The text is copied on each pass because line_text is set anew by the next read. The
        // length is passed along so that a NUL inside a line does not cut the copy short.
        while ((status = file_read_line(&length)) == FILE_OK)
            lines.emplace_back(editor.files.line_text, length);
        file_close();
        return {lines, status};
    }
};

using Lines = std::vector<std::string>;

TEST_F(FileIoTest, LinesAndTheirEnds) {
    struct Case {
        std::string bytes;
        Lines lines;
    };
    // The case with a NUL byte gives explicit sizes, 7 for the input and 3 for its first line,
    // since building a string from the bare literal would stop at the NUL.
    const Case cases[] = {
        {"a\nb", {"a", "b"}},         // final line without a line feed
        {"a\n", {"a"}},
        {"", {}},
        {"\n\n", {"", ""}},
        {"x\r\n", {"x"}},
        {"x\r\r\n", {"x"}},           // every trailing CR goes
        {"x\ry\n", {"x\ry"}},         // a CR inside stays
        {"x\r", {"x"}},
        {"\r", {}},                   // a lone CR at the end gives no line
        {std::string("n\0l\n\x80\xff\n", 7), {std::string("n\0l", 3), "\x80\xff"}},
    };
    for (const Case& c : cases) {
        auto [lines, status] = read_lines(c.bytes);
        // PrintToString escapes control bytes, so a failing case can be told apart by its CRs and
        // line feeds.
        EXPECT_EQ(lines, c.lines) << testing::PrintToString(c.bytes);
        EXPECT_EQ(status, FILE_EOF);
    }
}

TEST_F(FileIoTest, EndOfFileIsReportedAgainAfterTheLastLine) {
    std::string path = dir / "in";
    write_file(path, "a\nb");
    ASSERT_EQ(file_open_read(path.c_str()), FILE_OK);
    int length;
    EXPECT_EQ(file_read_line(&length), FILE_OK);
    // The unterminated "b" still comes back as FILE_OK; the end is reported only by the call after
    // it.
    EXPECT_EQ(file_read_line(&length), FILE_OK);
    EXPECT_EQ(file_read_line(&length), FILE_EOF);
    EXPECT_EQ(file_read_line(&length), FILE_EOF);
    file_close();
}

// A line that ends inside a read block is handed out where it lies; one that
// runs across a block edge is gathered in a buffer that grows by doubling from
// 128 bytes and is given up again before the next line.
TEST_F(FileIoTest, LinesAcrossABlockEdgeAreGatheredInABufferThatDoesNotOutliveThem) {
    const size_t block = IO_BLOCK_SIZE;
    std::string path = dir / "in";
    // The first line and its line feed take block - 10 bytes, so 10 of the y's lie in the first
    // block and the other 990 in the next.
    write_file(path, std::string(block - 11, 'x') + "\n" + std::string(1000, 'y') + "\nshort\n");
    ASSERT_EQ(file_open_read(path.c_str()), FILE_OK);
    int length;
    ASSERT_EQ(file_read_line(&length), FILE_OK);
    EXPECT_EQ(length, static_cast<int>(block - 11));
    EXPECT_EQ(editor.files.line_buffer, nullptr);
    ASSERT_EQ(file_read_line(&length), FILE_OK);
    EXPECT_EQ(std::string(editor.files.line_text, length), std::string(1000, 'y'));
    EXPECT_EQ(editor.files.line_text, editor.files.line_buffer);
    // 1000 characters do not fit in 128, 256 or 512 bytes, so doubling stops at 1024.
    EXPECT_EQ(editor.files.line_capacity, 1024);
    ASSERT_EQ(file_read_line(&length), FILE_OK);
    EXPECT_EQ(std::string(editor.files.line_text, length), "short");
    EXPECT_EQ(editor.files.line_text[length], '\0');
    EXPECT_EQ(editor.files.line_buffer, nullptr);
    EXPECT_EQ(file_read_line(&length), FILE_EOF);
    file_close();
}

TEST_F(FileIoTest, LinesLongerThanAReadBlockAndAcrossBlockEdges) {
    std::string huge(3'000'001, 'h');
    // A changed letter at every 997th position, 'a' at 0 and 'j' at 997, makes a lost, repeated or
    // swapped piece show up in the comparison.
    for (size_t i = 0; i < huge.size(); i += 997) huge[i] = static_cast<char>('a' + i % 26);
    // Short lines so that line feeds fall on and around the block edges.
    std::string bytes = huge + "\n";
    Lines expected = {huge};
    while (bytes.size() < (5u << 20)) {
        // The size starts at 3,000,002, which leaves 5 modulo 7, so the lengths run 5, 4, 2 and
        // then repeat, 14 bytes a round with the line feeds.
        std::string l(bytes.size() % 7, 'x');
        bytes += l + "\n";
        expected.push_back(l);
    }
    auto [lines, status] = read_lines(bytes);
    EXPECT_EQ(status, FILE_EOF);
    ASSERT_EQ(lines.size(), expected.size());
    // Compared as a plain boolean so that a mismatch does not print the three-million-character
    // line.
    EXPECT_TRUE(lines == expected);
}

TEST_F(FileIoTest, WritesLinesWithTheTerminatorOfLterm) {
    std::string path = dir / "out";
    const std::string nul_line("a\0b", 3);
    for (auto [lterm, expected] : {std::pair<const char*, std::string>{"", nul_line + "\n\xe9\n"},
                                   {"\r\n", nul_line + "\r\n\xe9\r\n"}}) {
        // An empty lterm gives a bare line feed, as the first expected string shows.
        copy_bounded(settings.lterm, lterm, 127);
        ASSERT_EQ(file_open_write(path.c_str(), "w", 0666), FILE_OK);
        EXPECT_EQ(file_write_line(nul_line.data(), 3), FILE_OK);
        EXPECT_EQ(file_write_line("\xe9", 1), FILE_OK);
        EXPECT_EQ(file_close(), FILE_OK);
        EXPECT_EQ(read_file(path), expected);
        // Reading drops the CRs again.
        auto [lines, status] = read_lines(expected);
        EXPECT_EQ(lines, (Lines{nul_line, "\xe9"}));
    }
}

TEST_F(FileIoTest, AppendModeAddsToTheEnd) {
    std::string path = dir / "out";
    write_file(path, "old\n");
    ASSERT_EQ(file_open_write(path.c_str(), "a", 0666), FILE_OK);
    file_write_line("new", 3);
    EXPECT_EQ(file_close(), FILE_OK);
    EXPECT_EQ(read_file(path), "old\nnew\n");
}

TEST_F(FileIoTest, OpenFailures) {
    EXPECT_EQ(file_open_read((dir / "missing").c_str()), FILE_NOT_FOUND);
    EXPECT_EQ(file_exists((dir / "missing").c_str()), 0);
    write_file(dir / "there", "");
    EXPECT_EQ(file_exists((dir / "there").c_str()), 1);
    // A missing parent directory counts as FILE_ERROR when writing, whereas a missing file gives
    // FILE_NOT_FOUND when reading.
    EXPECT_EQ(file_open_write((dir / "no/such/dir").c_str(), "w", 0666), FILE_ERROR);
    EXPECT_EQ(lastmesg(), "Cannot open file for writing: No such file or directory");
}

TEST_F(FileIoTest, ExclusiveCreationNeverTakesAnExistingName) {
    std::string path = dir / "t";
    write_file(path, "keep");
    // FILE_NOT_FOUND is the status for a name already taken here, not for a missing file.
    EXPECT_EQ(file_create_exclusive(path.c_str()), FILE_NOT_FOUND);
    // The link dangles: a creation that followed it would succeed and make "target", so both the
    // status and the absence of the target are checked.
    std::filesystem::create_symlink(dir / "target", dir / "link");
    EXPECT_EQ(file_create_exclusive((dir / "link").c_str()), FILE_NOT_FOUND);
    EXPECT_FALSE(std::filesystem::exists(dir / "target"));
    EXPECT_EQ(read_file(path), "keep");
}

TEST_F(FileIoTest, OnlyRegularFilesOpenForReadingAndNoneWaits) {
    std::string fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        int status;
        const char* refusal;
    };
    const Case cases[] = {
        {dir / "missing", FILE_NOT_FOUND, ""},
        {dir / "missing/below", FILE_NOT_FOUND, ""},
        {dir.path, FILE_ERROR, "Is a directory"},
        {fifo, FILE_ERROR, "Not a regular file"},  // no writer: an open that waited would never return
        {"/dev/null", FILE_ERROR, "Not a regular file"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(file_open_read(c.path.c_str()), c.status) << c.path;
        EXPECT_STREQ(file_refusal(), c.refusal) << c.path;
        // A refused open must leave no descriptor behind, including for paths that exist but are
        // of the wrong kind.
        EXPECT_EQ(editor.files.descriptor, -1) << c.path;
    }
}

TEST_F(FileIoTest, ReadErrorsAreReported) {
    int length;
    std::string path = dir / "in";
    write_file(path, "one\ntwo\n");
    editor.files.failing_read_after = 0;
    // The open itself still succeeds; the planted failure surfaces at the first line read.
    ASSERT_EQ(file_open_read(path.c_str()), FILE_OK);
    EXPECT_EQ(file_read_line(&length), FILE_ERROR);
    EXPECT_EQ(lastmesg(), "File read error: Input/output error");
    file_close();
}

TEST_F(FileIoTest, WriteErrorIsReportedAfterTheLineThatHitIt) {
    std::string path = dir / "out";
    editor.files.failing_write_after = 10;
    ASSERT_EQ(file_open_write(path.c_str(), "w", 0666), FILE_OK);
    std::string big(2 * IO_BLOCK_SIZE, 'b');  // more than a block, so it is sent at once
    EXPECT_EQ(file_write_line(big.data(), static_cast<int>(big.size())), FILE_ERROR);
    EXPECT_EQ(lastmesg(), "Write I/O error: No space left on device");
    file_close();

    // An error in the last block shows when the file is closed.
    editor.files.failing_write_after = 0;
    ASSERT_EQ(file_open_write(path.c_str(), "w", 0666), FILE_OK);
    // The short line is accepted although writing is set to fail, because it waits in the block
    // until file_close sends it. A caller must therefore check the result of file_close as well.
    EXPECT_EQ(file_write_line("small", 5), FILE_OK);
    EXPECT_EQ(file_close(), FILE_ERROR);
    EXPECT_EQ(lastmesg(), "Error closing file: No space left on device");
}

}  // namespace
