// Noticing that another program changed a buffer's file on disk.
#pragma once
#include "text/records.hpp"

// The file as it stands now (a missing file gives a stamp that says so).
FileStamp take_file_stamp(const char* file_name);
// Takes the stamp of the buffer's file after it was read or written.
void remember_file_stamp(Buffer* bp);
// True when the buffer's file differs from its stamp in size, modification
// time or inode, or has come or gone; false when no stamp was taken.
bool file_changed_on_disk(const Buffer* bp);
