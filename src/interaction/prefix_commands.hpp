// The prefix keys: each leaves its prefix, with the argument given, for the next key.
#pragma once

int meta_prefix(int flag, int count);
int ctlx_prefix(int flag, int count);
