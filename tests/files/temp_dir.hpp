// A scratch directory for file tests, removed with everything in it.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

struct TempDir {
    std::string path;
    TempDir() {
        char name[] = "/tmp/tarnel_files_XXXXXX";
        path = ::mkdtemp(name);
    }
    // Adding the owner's rights first lets remove_all empty the directory even when a test has
    // taken them away. Errors go into a variable, so these calls do not throw from the destructor.
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path, ignored);
    }
    std::string operator/(const std::string& name) const { return path + "/" + name; }
};

// An existing file is truncated. The stream is a temporary, closed at the end of the statement, so
// the bytes are written out before the caller goes on.
inline void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A file that cannot be opened reads as an empty string.
inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
