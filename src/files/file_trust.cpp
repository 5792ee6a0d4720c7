#include "files/file_trust.hpp"

#include <sys/stat.h>
#include <unistd.h>

const char* distrust_reason(const char* path) {
    struct stat info;
    // stat follows a link: what counts is the file that would be read.
    if (stat(path, &info) != 0) return "cannot be examined";
    if (info.st_uid != geteuid() && info.st_uid != 0) return "not owned by you";
    // A group may hold others than the user, so group write counts as well.
    if (info.st_mode & (S_IWGRP | S_IWOTH)) return "writable by others";
    return nullptr;
}
