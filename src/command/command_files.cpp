#include "command/command_files.hpp"

#include <cstdlib>
#include <cstring>
#include <string>

#include "base/text_copy.hpp"
#include "files/file_io.hpp"

namespace {

constexpr const char* installation_directories[] = {"/usr/local/share/tarnel/", "/usr/local/lib/tarnel/", "/usr/lib/", ""};
constexpr int PATH_SIZE = 256;

bool found(const std::string& candidate, char* path) {
    if (candidate.size() >= PATH_SIZE || !file_exists(candidate.c_str())) return false;
    copy_bounded(path, candidate.c_str(), PATH_SIZE - 1);
    return true;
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
    return false;
}
