// Emergency files: when the editor is cut off, every changed buffer is written
// to a new file of its own, so no text is lost with the session.
#pragma once
#include <string>

struct Buffer;

// Writes one buffer's whole text (hidden narrowed parts included, enciphered
// with the buffer's key in CRYPT mode) to a new private file named after its
// file with ".save" (".save1" ... ".save999" when taken): beside the file (the
// current folder for a buffer without one), else in $HOME, else in the system
// temporary folder. Returns the name used, empty when no folder took it.
std::string emergency_save(const Buffer* bp);
// Saves every changed visible buffer and adds one line per buffer to report,
// for standard error once the terminal is given back; returns the number of
// buffers that could not be saved anywhere.
int emergency_save_all(std::string& report);
