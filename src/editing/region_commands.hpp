// The region commands: killing, copying, case, narrowing and indentation.
#pragma once

int kill_region(int flag, int count);
int copy_region(int flag, int count);
int case_region_lower(int flag, int count);
int case_region_upper(int flag, int count);
int narrow_to_region(int flag, int count);
int widen_from_region(int flag, int count);
int indent_region(int flag, int count);
int undent_region(int flag, int count);
