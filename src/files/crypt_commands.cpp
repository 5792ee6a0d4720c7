/*
 * Runs ask_encryption_key as an editor command and returns its status unchanged.
 */
#include "files/crypt_commands.hpp"

#include "base/status.hpp"
#include "files/crypt.hpp"

int set_encryption_key(int flag, int count) {
    (void)flag, (void)count;
    return ask_encryption_key();
}
