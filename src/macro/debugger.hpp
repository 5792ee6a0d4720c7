// Stepping through macro text while $debug is TRUE.
#pragma once

struct Buffer;

// Shows the line a buffer run is about to execute and lets the user decide with
// one key: TRUE to execute it, FALSE to abort the run. 's' sets resume: the line
// runs untraced, and the run turns $debug on again after each later line.
int debug_step(Buffer* bp, const char* line, bool* resume);
