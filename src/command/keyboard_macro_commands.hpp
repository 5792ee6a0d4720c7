// The keyboard macro commands.
#pragma once

int begin_macro(int flag, int count);
int end_macro(int flag, int count);
int execute_macro(int flag, int count);
