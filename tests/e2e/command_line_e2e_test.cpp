// The informational options of the real binary: printed to standard output
// without a terminal (no TERM, input not a tty), status 0.
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "scenario_support.hpp"

namespace {

struct Outcome {
    std::string output;
    int status = -1;
};

// Runs the editor with the arguments, no TERM and /dev/null as its input.
Outcome run_without_terminal(const std::string& args) {
    std::string command = "env -u TERM '" + std::string(pty::tarnel_binary()) + "' " + args + " </dev/null 2>&1";
    Outcome run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[512];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(CommandLineE2E, HelpPrintsOneLinePerOptionAndVersionTheVersion) {
    Outcome help = run_without_terminal("--help");
    EXPECT_EQ(help.status, 0) << help.output;
    EXPECT_EQ(help.output.rfind("Usage: tarnel ", 0), 0u) << help.output;
    for (const char* option : {"  -c ", "  -e ", "  -g<n>", "  -i<var>", "  -k<key>", "  -p<n>", "  -r ", "  -s<text>",
                               "  -v ", "  @file", "  --help", "  --version"})
        EXPECT_NE(help.output.find(std::string("\n") + option), std::string::npos) << option;
    EXPECT_EQ(help.output.find('\x1b'), std::string::npos);  // nothing for a terminal

    Outcome version = run_without_terminal("-v --version");
    EXPECT_EQ(version.status, 0) << version.output;
    EXPECT_EQ(version.output, "Tarnel 4.00\n");

    // The value of -i is not an option; another unknown option keeps its
    // behaviour: without TERM the editor cannot start.
    Outcome value = run_without_terminal("-i%x --help");
    EXPECT_EQ(value.status, 1) << value.output;
    EXPECT_EQ(value.output, "Environment variable TERM not defined!\n");
}

}  // namespace
