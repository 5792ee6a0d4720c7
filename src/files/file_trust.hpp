// Whether a file of macro text that the user did not name may be run: one found
// by the default search could have been left by anyone (an unpacked archive, a
// cloned repository) and can run any shell command.
#pragma once

// Null when the file belongs to the user or to root and no one else can write
// it; otherwise why not ("not owned by you", "writable by others"). A file that
// cannot be examined is not trusted either.
const char* distrust_reason(const char* path);
