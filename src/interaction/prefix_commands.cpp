/*
 * Turns a prefix key into pending state in editor.command and returns without reading the next
 * key.
 */
#include "interaction/prefix_commands.hpp"

#include "base/editor_state.hpp"

namespace {

int leave_prefix(KeyCode prefix, int flag, int count) {
    // Or-ing keeps a prefix that is already pending.
    editor.command.pending_prefix |= prefix;
    editor.command.pending_flag = flag;
    editor.command.pending_count = count;
    return TRUE;
}

}  // namespace

int meta_prefix(int flag, int count) { return leave_prefix(KEY_META, flag, count); }
int ctlx_prefix(int flag, int count) { return leave_prefix(KEY_CTLX, flag, count); }
