/*
 * Scans the arguments in order and prints the fixed text for the first --help or --version it
 * meets, then stops looking. main calls it ahead of the locale, signal and terminal set-up, so a
 * true result leaves nothing to undo.
 */
#include "command/usage.hpp"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* VERSION_TEXT = "Tarnel 4.00\n";

constexpr const char* USAGE_TEXT =
    "Usage: tarnel [options] [@command-file] [files]\n"
    "  -c            edit the files named after this normally\n"
    "  -e            run the command file error.cmd after the arguments\n"
    "  -g<n>, +<n>   go to line n\n"
    "  -i<var> <value>  set the variable to the value\n"
    "  -k<key>       edit the files named after this enciphered with the key\n"
    "  -p<n>         go to character n of the line\n"
    "  -r            restricted: no file, tag or shell commands\n"
    "  -s<text>      search for the text\n"
    "  -v            open the files named after this in VIEW mode\n"
    "  @file         run the command file instead of the startup file\n"
    "  --help        print this usage\n"
    "  --version     print the version\n";

}  // namespace

bool print_information(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // The value of -i is never an option, whatever it reads.
        if (arg[0] == '-' && std::tolower(static_cast<unsigned char>(arg[1])) == 'i') {
            // Steps onto the value, and the loop's own increment then steps past it. With -i as
            // the last argument, i goes beyond argc and the loop just ends.
            ++i;
            continue;
        }
        // The whole word must match, case included: --Help or --helpme gives nullptr and the scan
        // goes on.
        const char* text = std::strcmp(arg, "--help") == 0      ? USAGE_TEXT
                           : std::strcmp(arg, "--version") == 0 ? VERSION_TEXT
                                                                : nullptr;
        if (!text) continue;
        std::fputs(text, stdout);
        std::fflush(stdout);
        return true;
    }
    return false;
}
