// The tags commands: jumping to a definition, to the next one, and back.
#pragma once

int tag_word(int flag, int count);
int re_tag_word(int flag, int count);
int back_from_tag_word(int flag, int count);
