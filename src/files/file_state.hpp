// Mutable state of file input and output and the cipher.
#pragma once

struct FileState {
};
