// The abbreviation commands.
#pragma once

// These commands share the flag and count signature; only add_abbrev uses the two values.
int add_abbrev(int flag, int count);
int delete_abbrev(int flag, int count);
int kill_abbrevs(int flag, int count);
int describe_abbrevs(int flag, int count);
int insert_abbrevs(int flag, int count);
int define_abbrevs(int flag, int count);
