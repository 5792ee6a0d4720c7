// Finding command files: the home directory, the current directory, PATH and
// the installation directories.
#pragma once

// The first place a file of that name can be read, into path (256 bytes); a
// name holding '/', '\\' or ':' is tried only as it stands. HOME is tried
// first when use_home is set. False when it is nowhere.
bool find_command_file(const char* name, int use_home, char* path);
