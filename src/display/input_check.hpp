// Whether the redisplay should give way to input that is already waiting.
#pragma once

// True when typed-ahead keys are waiting or a keyboard macro is playing.
bool input_waiting();
