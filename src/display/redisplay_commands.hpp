// The display command.
#pragma once

// update-screen: update with force.
int update_screen(int flag, int count);
