/*
 * Detects outside changes by comparing a file's current stat data with the stamp stored in its
 * buffer. Without an earlier remember_file_stamp there is nothing to compare, and the answer is
 * false.
 */
#include "files/disk_stamp.hpp"

#include <sys/stat.h>

FileStamp take_file_stamp(const char* file_name) {
    FileStamp stamp;
    stamp.taken = true;
    struct stat info {};
    // Any stat failure, not just a missing file, returns the stamp without existed being set.
    if (::stat(file_name, &info) != 0) return stamp;
    stamp.existed = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.modified_seconds = info.st_mtim.tv_sec;
    stamp.modified_nanoseconds = info.st_mtim.tv_nsec;
    return stamp;
}

void remember_file_stamp(Buffer* bp) { bp->disk_stamp = take_file_stamp(bp->file_name); }

bool file_changed_on_disk(const Buffer* bp) {
    const FileStamp& then = bp->disk_stamp;
    if (!then.taken || !bp->file_name[0]) return false;
    FileStamp now = take_file_stamp(bp->file_name);
    if (now.existed != then.existed) return true;
    // Both stamps agree on existence here; if the file is absent in both, nothing has changed.
    return now.existed && (now.device != then.device || now.inode != then.inode || now.size != then.size ||
                           now.modified_seconds != then.modified_seconds ||
                           now.modified_nanoseconds != then.modified_nanoseconds);
}
