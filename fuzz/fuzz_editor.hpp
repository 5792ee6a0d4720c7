// The editor started in-process on a recording terminal, for the fuzz targets.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fake_terminal.hpp"

// Resets the whole editor onto the terminal with the first buffer and screen,
// as start-up makes them, in restricted mode so that no input reaches the shell
// or the file system.
void start_fuzz_editor(FakeTerminal& terminal);
struct Buffer;
// Appends lines split at '\n' to a buffer, without undo records.
void fill_buffer(Buffer* bp, std::string_view text);
// Fills the current buffer so and puts the current window's dot at its start.
void fill_current_buffer(std::string_view text);
