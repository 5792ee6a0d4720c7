// Tab conversion and trailing-blank removal over lines.
#pragma once

int detab_region(int flag, int count);
int entab_region(int flag, int count);
int trim_region(int flag, int count);
