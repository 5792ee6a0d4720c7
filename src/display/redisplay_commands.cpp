/*
 * Runs the redisplay as a command that ignores its arguments and reports success.
 */
#include "display/redisplay_commands.hpp"

#include "base/status.hpp"
#include "display/redisplay.hpp"

int update_screen(int flag, int count) {
    (void)flag, (void)count;
    update(TRUE);
    return TRUE;
}
