// The line command that inserts without moving the dot.
#pragma once

int insert_space(int flag, int count);
