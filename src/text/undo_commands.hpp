// The undo commands and the undo listing.
#pragma once

int undo(int flag, int count);
int delete_undos(int flag, int count);
int list_undos(int flag, int count);
