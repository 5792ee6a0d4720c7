#include "terminal/shell_folder.hpp"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "base/editor_state.hpp"

namespace {

// The folder's path goes into shell command lines unquoted: a TMPDIR holding
// anything the shell could read as syntax is passed over for /tmp.
bool plain_path(const char* path) {
    for (const char* p = path; *p; ++p)
        if (!std::strchr("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-", *p)) return false;
    return path[0] == '/';
}

}  // namespace

std::string shell_file_path(const char* name) {
    char* folder = editor.terminal.shell_folder;
    if (!folder[0]) {
        const char* base = std::getenv("TMPDIR");
        if (!base || !plain_path(base)) base = "/tmp";
        std::string pattern = std::string(base) + "/tarnel-XXXXXX";
        if (pattern.size() >= sizeof editor.terminal.shell_folder) pattern = "/tmp/tarnel-XXXXXX";
        std::strcpy(folder, pattern.c_str());
        // mkdtemp makes the folder with mode 0700 and a name no one else has.
        if (!mkdtemp(folder)) {
            folder[0] = '\0';
            return "";
        }
    }
    return std::string(folder) + "/" + name;
}

void remove_shell_folder() {
    char* folder = editor.terminal.shell_folder;
    if (!folder[0]) return;
    for (const char* name : {CAPTURE_FILE, FILTER_INPUT_FILE, FILTER_OUTPUT_FILE})
        unlink((std::string(folder) + "/" + name).c_str());
    rmdir(folder);
    folder[0] = '\0';
}
