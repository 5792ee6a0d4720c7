// Mutable state of prompts and completion.
#pragma once

struct PromptState {
};
