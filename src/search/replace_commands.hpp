// Replacing matches of the search pattern, with or without a query for each.
#pragma once

int replace_string(int flag, int count);
int query_replace_string(int flag, int count);
