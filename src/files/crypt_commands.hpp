// The cipher command.
#pragma once

int set_encryption_key(int flag, int count);
