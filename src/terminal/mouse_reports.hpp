// Mouse reports from an xterm-like terminal: in SGR mode (1006) with
// button-event tracking (1002) it sends ESC [ < b ; x ; y M for a press or a
// drag and ... m for a release, which become mouse keys in the extended form
// the key reader takes (0, flags >> 8, column, row, character).
#pragma once
#include "base/key_code.hpp"

// The report's introducer, stored in the key-sequence tree with this key, which
// is no key code (it lies beyond the 16 bits): the sequence reader then reads
// the rest of the report.
inline constexpr const char* MOUSE_REPORT_INTRODUCER = "\x1b[<";
constexpr KeyCode MOUSE_REPORT = 0x10000;

// Reads the rest of a report after its introducer and queues its key; a report
// cut off or malformed, or one no key stands for, queues nothing.
void read_mouse_report();

// Switches the terminal's reporting on or off, when the terminal reports at all
// (editor.terminal.mouse_reporting); written at once, past the output buffer.
void set_mouse_reporting(bool on);
