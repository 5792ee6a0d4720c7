// The kill ring commands: yanking, cycling, clearing.
#pragma once

int yank(int flag, int count);
int yank_pop(int flag, int count);
int cycle_ring(int flag, int count);
int delete_kill_ring(int flag, int count);
