// Mutable state of prompts and completion.
#pragma once

// Room for the longest reply any caller asks for (file names: 256) and its NUL.
constexpr int REPLY_FIELD_SIZE = 257;

struct PromptState {
    char reply[REPLY_FIELD_SIZE] = "";  // the field the completion prompt collects its reply in
};
