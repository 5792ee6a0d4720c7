// The keys that page through a pop-up listing.
#pragma once
#include "terminal/key_code.hpp"

// Reads one key while a listing waits.
KeyCode listing_read_key();
// Hands back the key that ended a listing, to be read as the next command key.
void listing_push_back(KeyCode key);
