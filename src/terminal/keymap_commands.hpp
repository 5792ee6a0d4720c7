// The key sequence commands: adding a mapping typed at the keyboard, listing them.
#pragma once

int add_keymap(int flag, int count);
int list_keymappings(int flag, int count);
