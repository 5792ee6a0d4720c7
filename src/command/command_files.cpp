#include "command/command_files.hpp"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "base/text_copy.hpp"
#include "files/file_io.hpp"
#include "files/file_trust.hpp"
#include "macro/command_lines.hpp"
#include "text/records.hpp"

namespace {

constexpr const char* installation_directories[] = {"/usr/local/share/tarnel/", "/usr/local/lib/tarnel/", "/usr/lib/", ""};
// The path buffer holds what a file name may be.
constexpr int PATH_SIZE = FILE_NAME_SIZE;

// A candidate that does not fit the path buffer is passed over: cut short it
// would name another file.
bool found(const std::string& candidate, char* path) {
    if (candidate.size() >= PATH_SIZE || !file_exists(candidate.c_str())) return false;
    copy_bounded(path, candidate.c_str(), PATH_SIZE - 1);
    return true;
}

// The folder of the running program, with its final '/'; empty when the
// system does not tell.
std::string program_folder() {
    char program[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
    if (length <= 0) return "";
    std::string folder(program, static_cast<std::size_t>(length));
    return folder.substr(0, folder.rfind('/') + 1);
}

}  // namespace

bool find_command_file(const char* name, int use_home, char* path) {
    if (std::strpbrk(name, "/\\:")) return found(name, path);
    const char* home = std::getenv("HOME");
    if (use_home && home && found(std::string(home) + "/" + name, path)) return true;
    if (found(name, path)) return true;

    const char* path_variable = std::getenv("PATH");
    std::string directories = std::string(path_variable ? path_variable : "").substr(0, 231) + ":/usr/local/share/tarnel";
    for (std::size_t start = 0;;) {
        std::size_t end = directories.find(':', start);
        std::string element = directories.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!element.empty() && element.back() != '/') element += '/';
        if (found(element + name, path)) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    for (const char* directory : installation_directories)
        if (found(std::string(directory) + name, path)) return true;

    // Last, the program's own folder (a build tree) and share/tarnel/ beside it
    // (an installation under any prefix, however it was moved).
    std::string folder = program_folder();
    if (folder.empty()) return false;
    std::string above = folder.size() > 1 ? folder.substr(0, folder.rfind('/', folder.size() - 2) + 1) : folder;
    return found(folder + name, path) || found(above + "share/tarnel/" + name, path);
}

int run_startup_file(const char* name, char* refusal) {
    // A name with no room for ".cmd" could only be found cut short: it is not found.
    if (std::strlen(name) > PATH_SIZE - 5) return TRUE;
    char file_name[PATH_SIZE];
    std::strcpy(file_name, name[0] ? name : ".tarnelrc");
    if (name[0] && !std::strchr(file_name, '.')) std::strcat(file_name, ".cmd");
    char path[PATH_SIZE];
    if (!find_command_file(file_name, TRUE, path)) return TRUE;
    // The default startup file may lie in any folder the editor is started in;
    // one the user named is run wherever it is.
    if (!name[0]) {
        if (const char* reason = distrust_reason(path)) {
            std::string shown = path;
            char folder[PATH_MAX];
            if (shown[0] != '/' && getcwd(folder, sizeof folder)) shown = std::string(folder) + "/" + shown;
            message_write("[Not running %s: %s]", shown.c_str(), reason);
            copy_bounded(refusal, editor.message.lastmesg, REFUSAL_SIZE - 1);
            return TRUE;
        }
    }
    return run_file(path);
}
