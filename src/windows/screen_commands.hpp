// The screen commands: cycling, finding, deleting, renaming and listing screens.
#pragma once

int cycle_screens(int flag, int count);
int find_screen_command(int flag, int count);
int delete_screen(int flag, int count);
int rename_screen(int flag, int count);
int list_screens(int flag, int count);
