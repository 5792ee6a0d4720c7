// The private folder that holds the files shell commands exchange with the
// editor (a pipe's capture file, a filter's input and output). It is made on
// first use, readable by the user alone, and removed when the editor ends, so
// no user file is overwritten, a read-only current folder does not matter and
// two editors never share a file.
#pragma once
#include <string>

// The names of the files kept in the folder.
inline constexpr const char* CAPTURE_FILE = "command";
inline constexpr const char* FILTER_INPUT_FILE = "fltinp";
inline constexpr const char* FILTER_OUTPUT_FILE = "fltout";

// The path of a file of the folder, making the folder when it does not exist
// yet; empty when no folder can be made.
std::string shell_file_path(const char* name);
// Removes the folder's files and the folder; nothing when it was never made.
void remove_shell_folder();
