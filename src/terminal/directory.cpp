/*
 * Walks one directory at a time through a stream kept in the shared editor state, so first_file
 * ends any listing still in progress. It then takes its first entry from next_file, which closes
 * the stream itself at the end.
 */
#include "terminal/directory.hpp"

#include <sys/stat.h>

#include <cstring>

#include "base/editor_state.hpp"

namespace {
DirectoryState& ds() { return editor.terminal.directory; }
}  // namespace

void close_directory() {
    if (ds().stream) closedir(ds().stream);
    ds().stream = nullptr;
}

const char* first_file(const char* pattern) {
    close_directory();
    const char* slash = std::strrchr(pattern, '/');
    // "src/ma" gives 4, keeping "src/"; the "ma" filters nothing here. Without a slash the length
    // is 0 and paths come out as bare names, without "./".
    int length = slash ? static_cast<int>(slash - pattern) + 1 : 0;
    if (length >= DIRECTORY_PATH_SIZE) return nullptr;
    std::memcpy(ds().directory, pattern, length);
    ds().directory[length] = '\0';
    ds().directory_length = length;
    ds().stream = opendir(length ? ds().directory : "./");
    if (!ds().stream) return nullptr;
    return next_file();
}

const char* next_file() {
    if (!ds().stream) return nullptr;
    while (const dirent* entry = readdir(ds().stream)) {
        int name_length = static_cast<int>(std::strlen(entry->d_name));
        // An entry whose path (with a possible '/') would not fit is passed over
        // rather than cut, since a cut path names some other file.
        if (ds().directory_length + name_length + 1 >= DIRECTORY_PATH_SIZE) continue;
        // With a 200-character directory part, names up to 55 characters get here.
        char* path = ds().path;
        std::memcpy(path, ds().directory, ds().directory_length);
        std::memcpy(path + ds().directory_length, entry->d_name, name_length + 1);
        struct stat status;
        // stat follows symbolic links, so a link to a directory counts as one and a dangling link
        // is skipped.
        if (stat(path, &status) != 0) continue;
        if (S_ISDIR(status.st_mode)) {
            std::strcat(path, "/");
            return path;
        }
        if (S_ISREG(status.st_mode)) return path;
    }
    close_directory();
    return nullptr;
}
