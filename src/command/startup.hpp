// Start-up: the first buffers and screen, and the command-line arguments.
#pragma once

// Empties the kill ring, binds the hooks, creates the named buffer, the listing
// buffers and the screen "MAIN"; requests an exit with status 1 when that fails.
void init_buffers_and_screen(const char* name);
// Interprets the command line (options, @command files, file names).
void process_arguments(int argc, char** argv);
// The start-up after the virtual screen: the first buffers and screen, the
// character tables, then the command line.
void start_up(int argc, char** argv);
