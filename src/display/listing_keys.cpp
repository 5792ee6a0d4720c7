#include "display/listing_keys.hpp"

#include "command/editor_state.hpp"
#if __has_include("command/keys.hpp")
#include "command/keys.hpp"
#define TARNEL_HAVE_KEY_READER 1
#endif

// The only place the listing reaches the key readers, so that the display builds
// and is tested on its own.
KeyCode listing_read_key() {
#ifdef TARNEL_HAVE_KEY_READER
    return read_key();
#else
    return term->get_key();
#endif
}

void listing_push_back([[maybe_unused]] KeyCode key) {
#ifdef TARNEL_HAVE_KEY_READER
    push_back_key(key);
#endif
}
