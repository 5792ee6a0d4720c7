// list-keymappings: the stored key sequences as a listing.
#include <string>

#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "base/status.hpp"
#include "command/keys.hpp"
#include "display/listing.hpp"
#include "terminal/key_sequences.hpp"
#include "text/buffer.hpp"
#include "text/line.hpp"

namespace {

// Siblings are followed through next in the loop and children by recursion, so the depth equals
// the length of the longest sequence. path holds the bytes from the top level down to the current
// node; each pass pushes one byte and pops it again, so the caller gets path back unchanged.
void list_node(Buffer* bp, int node, std::string& path) {
    const TerminalState& s = editor.terminal;
    for (; node != NO_NODE; node = s.sequence_pool[node].next) {
        const SequenceNode& n = s.sequence_pool[node];
        path.push_back(static_cast<char>(n.character));
        // Only a leaf gives a line: for a stored ESC [ A, the nodes for ESC and [ just extend
        // path.
        if (n.child == NO_NODE) {
            std::string line = "\"" + path + "\"";
            line.resize(20, ' ');  // the key's name starts at offset 20 whatever came before
            char key[16];
            key_to_text(n.key, key);
            line += key;
            append_line(bp, line.c_str());
        } else {
            list_node(bp, n.child, path);
        }
        path.pop_back();
    }
}

}  // namespace

int list_keymappings(int, int) {
    Buffer* bp = find_buffer("Key sequence list", TRUE, BUFFER_INVISIBLE);
    if (bp) bp->flags &= ~BUFFER_CHANGED;  // a listing is never worth a question
    if (!bp || clear_buffer(bp) != TRUE) {
        message_write("Cannot display key sequences list");
        return FALSE;
    }
    std::string path;
    // The walk starts at node 0, which holds a sequence byte only once a node is in use; otherwise
    // the listing is shown empty.
    if (editor.terminal.sequence_nodes_used > 0) list_node(bp, 0, path);
    show_list_buffer(bp);
    message_erase();
    return TRUE;
}
