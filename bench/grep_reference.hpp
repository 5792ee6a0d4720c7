// The reference the search benchmarks measure against: grep -c over a file, timed
// as a whole process in the same run.
#pragma once
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double seconds_since(Clock::time_point begin) {
    return std::chrono::duration<double>(Clock::now() - begin).count();
}

// Best wall time of rounds runs of grep -c word file; count receives its count.
inline double time_grep(const std::string& word, const std::string& file, long* count, int rounds) {
    std::string command = "grep -c '" + word + "' " + file;
    double best = 1e30;
    for (int round = 0; round < rounds; ++round) {
        auto begin = Clock::now();
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return -1;
        if (std::fscanf(pipe, "%ld", count) != 1) *count = -1;
        pclose(pipe);
        best = std::min(best, seconds_since(begin));
    }
    return best;
}

}  // namespace bench
