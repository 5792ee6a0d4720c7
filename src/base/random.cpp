#include "base/random.hpp"

#include "base/editor_state.hpp"

int next_random() {
    // Schrage's method keeps 16807 * seed within 32 bits.
    int state = settings.seed;
    int next = 16807 * (state % 127773) - 2836 * (state / 127773);
    if (next <= 0) next += 2147483647;
    settings.seed = next;
    return next;
}
