// Motion and mark commands.
#pragma once

int forward_character(int flag, int count);
int backward_character(int flag, int count);
