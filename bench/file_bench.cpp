// Opening and saving a large file, next to `wc -l` and `cp` of the same file,
// measured in the same run.
//
//   file_bench [directory]     (default /tmp; needs about 300 MB there)
//
// Prints the time from the start of reading to the first screen drawn, the peak
// memory of the process that opened the file (above what it used before), the
// time of a safe save over the file, and the references.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>

#include "base/editor_state.hpp"
#include "command/bindings.hpp"
#include "command/startup.hpp"
#include "display/redisplay.hpp"
#include "fake_terminal.hpp"
#include "files/file_commands.hpp"
#include "text/buffer.hpp"

namespace {

constexpr long TARGET_BYTES = 100L * 1000 * 1000;
constexpr long TARGET_LINES = 1'200'000;

double now_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Best of three runs of a shell command, in seconds.
double time_command(const std::string& command) {
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        double start = now_seconds();
        if (std::system(command.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", command.c_str());
        best = std::min(best, now_seconds() - start);
    }
    return best;
}

// Lines of 1 to 165 bytes of printable text, about 83 on average.
void make_file(const std::string& path) {
    std::mt19937 random(42);
    std::string data;
    data.reserve(TARGET_BYTES + 200);
    long lines = 0;
    while (lines < TARGET_LINES) {
        int length = 1 + static_cast<int>(random() % 165);
        for (int i = 0; i < length; ++i) data += static_cast<char>('a' + (i * 7 + lines) % 26 + (i % 9 == 8 ? ' ' - 'a' : 0));
        data += '\n';
        ++lines;
    }
    std::ofstream(path, std::ios::binary) << data;
}

long kilobytes_field(const char* name) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    char line[256];
    long value = -1;
    size_t n = std::strlen(name);
    while (f && std::fgets(line, sizeof line, f))
        if (std::strncmp(line, name, n) == 0) value = std::atol(line + n);
    if (f) std::fclose(f);
    return value;
}

void start_editor(FakeTerminal& terminal) {
    reset_editor(terminal);
    init_bindings();
    init_buffers_and_screen("main");
    editor.display.typeahead_probe = [] { return 0; };
    settings.popwait = 0;
    init_virtual_screen();
}

struct OpenFigures {
    double seconds;
    long peak_kb;  // above the process's use before reading
    long lines;
};

// Opens the file in a fresh child process so that its peak memory is its own.
OpenFigures measure_open(const std::string& path) {
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) std::exit(1);
    pid_t child = ::fork();
    if (child == 0) {
        FakeTerminal terminal(24, 80);
        start_editor(terminal);
        long before = kilobytes_field("VmRSS:");
        double start = now_seconds();
        read_into_buffer(path.c_str(), TRUE);
        update(TRUE);
        double seconds = now_seconds() - start;
        OpenFigures f{seconds, kilobytes_field("VmHWM:") - before, 0};
        for (Line* lp = current_buffer->header->next; lp != current_buffer->header; lp = lp->next) ++f.lines;
        if (::write(pipe_ends[1], &f, sizeof f) != sizeof f) ::_exit(1);
        ::_exit(0);
    }
    OpenFigures f{};
    if (::read(pipe_ends[0], &f, sizeof f) != sizeof f) std::fprintf(stderr, "open measurement failed\n");
    ::waitpid(child, nullptr, 0);
    ::close(pipe_ends[0]);
    ::close(pipe_ends[1]);
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    std::string directory = argc > 1 ? argv[1] : "/tmp";
    std::string path = directory + "/tarnel_file_bench.txt";
    std::string copy = directory + "/tarnel_file_bench_copy.txt";
    make_file(path);
    long size = 0;
    {
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        size = static_cast<long>(in.tellg());
    }
    std::printf("file: %s, %.1f MB, %ld lines\n", path.c_str(), size / 1e6, TARGET_LINES);

    // Written out first, so that the system's writing it to disk does not share
    // the machine with the measurements; then read into the page cache.
    time_command("sync '" + path + "'; cat '" + path + "' > /dev/null");
    double wc = time_command("wc -l '" + path + "' > /dev/null");
    double best_open = 1e9;
    OpenFigures open{};
    for (int i = 0; i < 3; ++i) {
        OpenFigures f = measure_open(path);
        if (f.seconds < best_open) best_open = f.seconds, open = f;
    }
    std::printf("open to first screen: %.3f s   wc -l: %.3f s   ratio %.2f (target <= 3)\n", open.seconds, wc,
                open.seconds / wc);
    std::printf("peak memory while opening: %.1f MB = %.2f x file size (target <= 1.2); %ld lines read\n",
                open.peak_kb * 1024.0 / 1e6, open.peak_kb * 1024.0 / size,
                open.lines);

    // Saving: a safe save over the existing file, then the references.
    FakeTerminal terminal(24, 80);
    start_editor(terminal);
    read_into_buffer(path.c_str(), TRUE);
    double best_save = 1e9;
    for (int i = 0; i < 3; ++i) {
        current_buffer->flags |= BUFFER_CHANGED;
        double start = now_seconds();
        if (save_file(FALSE, 1) != TRUE) std::fprintf(stderr, "save failed: %s\n", editor.message.lastmesg);
        best_save = std::min(best_save, now_seconds() - start);
    }
    double cp = time_command("cp '" + path + "' '" + copy + "'");
    double cp_sync = time_command("cp '" + path + "' '" + copy + "' && sync '" + copy + "'");
    std::printf("safe save (temporary file, fsync, rename): %.3f s   cp: %.3f s   ratio %.2f (target <= 4)\n",
                best_save, cp, best_save / cp);
    std::printf("   cp followed by sync of the copy: %.3f s   ratio %.2f\n", cp_sync, best_save / cp_sync);
    settings.ssave = 0;
    double best_plain = 1e9;
    for (int i = 0; i < 3; ++i) {
        current_buffer->flags |= BUFFER_CHANGED;
        double start = now_seconds();
        save_file(FALSE, 1);
        best_plain = std::min(best_plain, now_seconds() - start);
    }
    std::printf("save in place ($ssave 0, no fsync): %.3f s   ratio to cp %.2f\n", best_plain, best_plain / cp);
    free_editor_state();
    std::remove(copy.c_str());
    std::remove(path.c_str());
    return 0;
}
