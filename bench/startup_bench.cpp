// The time from exec to the first full screen (its mode line drawn) for a
// 200-line file in a 80x24 pseudo-terminal, next to the time `cat` of the same
// file takes to the same kind of pseudo-terminal, measured in the same run
// (target: the editor within 1 ms of cat). Medians of 30 runs each.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "pty_harness.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// Runs the program in a fresh pty and reads its output until `done` holds of
// it or the output ends; the milliseconds that took from the fork.
double time_until(const std::vector<std::string>& args, const std::function<bool(const std::string&)>& done) {
    struct winsize ws {};
    ws.ws_row = 24;
    ws.ws_col = 80;
    int master = -1;
    std::vector<char*> argv;
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    auto start = Clock::now();
    pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
    if (pid == 0) {
        setenv("TERM", "xterm", 1);
        execv(argv[0], argv.data());
        _exit(127);
    }
    std::string out;
    char chunk[65536];
    double ms = -1;
    for (;;) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0) break;
        ssize_t n = read(master, chunk, sizeof chunk);
        if (n <= 0) break;
        out.append(chunk, static_cast<size_t>(n));
        if (done(out)) {
            ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            break;
        }
    }
    if (ms < 0) ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(master);
    return ms;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main() {
    if (!*pty::tarnel_binary()) {
        std::fprintf(stderr, "this build has no tarnel program\n");
        return 1;
    }
    char folder[] = "/tmp/tarnel-startup-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    std::string file = std::string(folder) + "/short.txt";
    {
        std::ofstream f(file);
        for (int n = 1; n <= 200; ++n) f << "line " << n << " of a short file, with some words on it to show\n";
    }
    std::string home = std::string(folder);
    setenv("HOME", home.c_str(), 1);  // no startup file of the user's
    // The first screen is complete once the mode line, the last row drawn,
    // has been sent and reverse video is switched off after it.
    const std::string mode_line_end = "File: " + file;
    auto editor_done = [&](const std::string& out) {
        size_t at = out.find(mode_line_end);
        return at != std::string::npos && out.find("\x1b[27m", at) != std::string::npos;
    };
    auto cat_done = [](const std::string& out) { return out.find("line 200 of") != std::string::npos &&
                                                        out.find("show", out.find("line 200 of")) != std::string::npos; };
    std::vector<double> editor_ms, cat_ms;
    for (int i = 0; i < 30; ++i) {
        cat_ms.push_back(time_until({"/bin/cat", file}, cat_done));
        editor_ms.push_back(time_until({pty::tarnel_binary(), file}, editor_done));
    }
    double e = median(editor_ms), c = median(cat_ms);
    std::printf("start to first screen, 200-line file, 80x24 pty (median of 30)\n");
    std::printf("  tarnel: %.2f ms   cat: %.2f ms   difference %.2f ms (target <= 1 ms: %s)\n", e, c, e - c,
                e - c <= 1.0 ? "met" : "NOT MET");
    std::remove(file.c_str());
    rmdir(folder);
    return 0;
}
