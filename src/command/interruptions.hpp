// Signals that arrive while the editor waits for a key are acted on at once, so
// that the screen follows the terminal without a key being pressed.
#pragma once

// The terminal's interruption handler: applies a pending stop, continue or size
// change and redraws the whole screen, a waiting prompt included.
void respond_to_interruptions();

// Gives the terminal back to the shell, stops, and takes the terminal again when
// continued, with everything to be redrawn (suspend-tarnel, or a stop signal).
void suspend_editor();
