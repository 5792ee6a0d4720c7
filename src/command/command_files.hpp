// Finding command files: the home directory, the current directory, PATH, the
// installation directories and the program's own folder; running the startup file.
#pragma once

// The first place a file of that name can be read, into path (256 bytes); a
// name holding '/', '\\' or ':' is tried only as it stands. HOME is tried
// first when use_home is set. False when it is nowhere.
bool find_command_file(const char* name, int use_home, char* path);

// Runs a command file named at start-up (".cmd" added when the name has no '.')
// or, for an empty name, the default ".tarnelrc", which is passed over with a
// message unless it is the user's own (distrust_reason); that message is also
// copied into refusal (REFUSAL_SIZE bytes), for showing again once the screen
// is drawn. TRUE when nothing is found; otherwise the status of the run.
constexpr int REFUSAL_SIZE = 128;
int run_startup_file(const char* name, char* refusal);
