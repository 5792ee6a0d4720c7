// The editor's pseudo-random generator, whose state is $seed.
#pragma once

// One step of the Park-Miller generator (multiplier 16807, modulus 2^31 - 1):
// the new state, also stored in $seed.
int next_random();
