#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "command/loop.hpp"
#include "interaction/prompts.hpp"
#include "text/buffer.hpp"

int exit_tarnel(int flag, int count) {
    if (!flag && any_buffer_changed()) {
        int answer = ask_yes_no("Modified buffers exist. Leave anyway");
        if (answer != TRUE) {
            message_erase();
            return answer;
        }
    }
    // An argument both skips the question and becomes the exit status.
    request_exit(flag ? count : 0);
    message_erase();
    return TRUE;
}
