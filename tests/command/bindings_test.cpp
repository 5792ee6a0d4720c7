/*
 * Tests the tables behind key bindings, from the fixed ones to the one the editor changes while it
 * runs. A written-out list of names serves as the reference for the command table and the default
 * bindings, which are checked without an editor. The Bindings tests then start from the table the
 * fixture sets up, and add, replace and remove entries in it. That table has no gaps: a removed
 * entry is replaced by the last one, and the final slot is kept for an end marker.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "command/bindings.hpp"
#include "command/command_table.hpp"
#include "command/default_bindings.hpp"
#include "command/loop.hpp"
#include "editor_fixture.hpp"
#include "interaction/keys.hpp"
#include "interaction/prefix_commands.hpp"
#include "text/buffer.hpp"
#include "text/kill_ring_commands.hpp"

namespace {

// Every command name the program will have, in table order.
const char* const all_command_names[] = {
    "abort-command",
    "add-abbrev",
    "add-global-mode",
    "add-keymap",
    "add-mode",
    "append-file",
    "apropos",
    "back-from-tag-word",
    "backward-character",
    "begin-macro",
    "beginning-of-file",
    "beginning-of-line",
    "bind-to-key",
    "buffer-position",
    "case-region-lower",
    "case-region-upper",
    "case-word-capitalize",
    "case-word-lower",
    "case-word-upper",
    "change-file-name",
    "change-screen-column",
    "change-screen-row",
    "change-screen-size",
    "change-screen-width",
    "clear-and-redraw",
    "clear-message-line",
    "copy-region",
    "count-words",
    "ctlx-prefix",
    "cycle-ring",
    "cycle-screens",
    "define-abbrevs",
    "delete-abbrev",
    "delete-blank-lines",
    "delete-buffer",
    "delete-global-mode",
    "delete-kill-ring",
    "delete-mode",
    "delete-next-character",
    "delete-next-word",
    "delete-other-windows",
    "delete-previous-character",
    "delete-previous-word",
    "delete-screen",
    "delete-undos",
    "delete-window",
    "describe-abbrevs",
    "describe-bindings",
    "describe-functions",
    "describe-key",
    "describe-variables",
    "detab-region",
    "display",
    "end-macro",
    "end-of-file",
    "end-of-line",
    "end-of-word",
    "entab-region",
    "exchange-point-and-mark",
    "execute-buffer",
    "execute-command-line",
    "execute-file",
    "execute-macro",
    "execute-named-command",
    "execute-procedure",
    "execute-program",
    "exit-tarnel",
    "fill-paragraph",
    "filter-buffer",
    "find-file",
    "find-screen",
    "forward-character",
    "global",
    "goto-line",
    "goto-mark",
    "goto-matching-fence",
    "grow-window",
    "handle-tab",
    "help",
    "hunt-backward",
    "hunt-forward",
    "i-shell",
    "incremental-search",
    "indent-region",
    "insert-abbrevs",
    "insert-file",
    "insert-space",
    "insert-string",
    "kill-abbrevs",
    "kill-paragraph",
    "kill-region",
    "kill-to-end-of-line",
    "list-buffers",
    "list-keymappings",
    "list-screens",
    "list-undos",
    "local",
    "macro-to-key",
    "meta-prefix",
    "mouse-move",
    "mouse-move-down",
    "mouse-move-up",
    "mouse-region-down",
    "mouse-region-up",
    "mouse-resize-screen",
    "move-window-down",
    "move-window-up",
    "name-buffer",
    "narrow-to-region",
    "newline",
    "newline-and-indent",
    "next-buffer",
    "next-line",
    "next-page",
    "next-paragraph",
    "next-window",
    "next-word",
    "nop",
    "open-line",
    "overwrite-string",
    "pipe-command",
    "pop-buffer",
    "previous-line",
    "previous-page",
    "previous-paragraph",
    "previous-window",
    "previous-word",
    "print",
    "query-replace-string",
    "quick-exit",
    "quote-character",
    "re-tag-word",
    "read-file",
    "redraw-display",
    "remove-mark",
    "rename-screen",
    "replace-string",
    "resize-window",
    "restore-window",
    "reverse-incremental-search",
    "run",
    "save-file",
    "save-window",
    "scroll-next-down",
    "scroll-next-up",
    "search-forward",
    "search-reverse",
    "select-buffer",
    "set",
    "set-encryption-key",
    "set-mark",
    "shell-command",
    "show-files",
    "shrink-window",
    "source",
    "split-current-window",
    "store-procedure",
    "suspend-tarnel",
    "tag-word",
    "transpose-characters",
    "trim-region",
    "unbind-key",
    "undent-region",
    "undo",
    "universal-argument",
    "unmark-buffer",
    "update-screen",
    "view-file",
    "widen-from-region",
    "wrap-word",
    "write-file",
    "write-message",
    "yank",
    "yank-pop"
};

// The binary search is valid just while the list is in order, which the next test asserts. The
// comparison turns both sides into strings, so that characters are compared and not the addresses
// of the literals.
bool is_command_name(const std::string& name) {
    return std::binary_search(std::begin(all_command_names), std::end(all_command_names), name,
                              [](const std::string& a, const std::string& b) { return a < b; });
}

TEST(CommandTable, IsSortedAndNamesOnlyKnownCommands) {
    // The size and the order are fatal checks, because the lookups in the loop below mean nothing
    // on an unsorted list.
    ASSERT_EQ(std::size(all_command_names), 174u);
    ASSERT_TRUE(std::is_sorted(std::begin(all_command_names), std::end(all_command_names),
                               [](const char* a, const char* b) { return std::strcmp(a, b) < 0; }));
    // The command table may hold fewer names than the list but no others. Each name must be
    // strictly greater than the one before, which rules out duplicates as well as disorder; the
    // first has none to compare with.
    for (size_t i = 0; i < command_table.size(); ++i) {
        EXPECT_TRUE(is_command_name(command_table[i].name)) << command_table[i].name;
        if (i) {
            EXPECT_LT(std::strcmp(command_table[i - 1].name, command_table[i].name), 0);
        }
    }
}

TEST(CommandTable, DefaultBindingsNameKnownCommandsAndDistinctKeys) {
    // The commands not built yet (macro files) bring their 7 bindings with them.
    ASSERT_EQ(default_binding_count, 158);
    // Keys are compared by their decoded codes, so two different spellings of the same key count
    // as a duplicate.
    std::set<KeyCode> keys;
    for (int i = 0; i < default_binding_count; ++i) {
        const char* name = name_of_command(default_bindings[i].command);
        // A command that is not in the table gives a null name, which must be caught before it is
        // made into a string.
        EXPECT_TRUE(name && is_command_name(name)) << default_bindings[i].key;
        EXPECT_TRUE(keys.insert(text_to_key(default_bindings[i].key)).second) << default_bindings[i].key;
    }
    // Samples from the start, the middle and the end of the table pin the decoding itself. The
    // last, ^?, is 0x100 plus 0x3F, and Meta with a blank is 0x200 plus 0x20.
    EXPECT_EQ(text_to_key(default_bindings[0].key), KEY_MOUSE | 'm');
    EXPECT_EQ(text_to_key(default_bindings[9].key), KEY_CTRL | 'A');
    EXPECT_EQ(text_to_key(default_bindings[157].key), 0x13F);  // ^?
    EXPECT_EQ(text_to_key(default_bindings[106].key), 0x220);  // M- (blank)
}

TEST(CommandTable, CommandByNameFindsEveryEntryAndNothingElse) {
    for (const CommandEntry& e : command_table) EXPECT_EQ(command_by_name(e.name), e.function) << e.name;
    // The absent names are near misses: an empty name, one that sorts before the first entry and
    // one after the last, a beginning of a real name, real names with a character too many, and
    // one in the wrong case.
    for (const char* absent : {"", "a", "abort-command ", "nop-", "zzz", "Nop", "no"})
        EXPECT_EQ(command_by_name(absent), nullptr) << absent;
}

class Bindings : public EditorTest {};

// The defaults must be copied entry by entry, because the order of the table is what the binding
// list shows and what decides which entry fills a removed slot.
TEST_F(Bindings, StartUpTableHoldsTheDefaultsInOrder) {
    for (int i = 0; i < default_binding_count; ++i) {
        const KeyBinding& b = editor.command.binding_table[i];
        EXPECT_EQ(b.key, text_to_key(default_bindings[i].key));
        EXPECT_EQ(b.function, default_bindings[i].command);
    }
    EXPECT_EQ(binding_count(), default_binding_count);
    EXPECT_EQ(find_binding(0x147)->function, abort_command);
    EXPECT_EQ(find_binding(0x15B)->function, meta_prefix);
    EXPECT_EQ(find_binding(0x158)->function, ctlx_prefix);
    // 0x12A is control and '*', a key without a default binding; looking it up gives null and not
    // some end entry.
    EXPECT_EQ(find_binding(0x12A), nullptr);
}

TEST_F(Bindings, RemoveMovesTheLastBindingIntoTheSlot) {
    int n = binding_count();
    // Copied by value, since the removal changes the table. The slot below stays a pointer,
    // because the test wants to see what the same place holds afterwards.
    KeyBinding last = editor.command.binding_table[n - 1];
    KeyBinding* slot = find_binding(0x147);
    ASSERT_TRUE(slot);
    EXPECT_EQ(remove_binding(0x147), TRUE);
    EXPECT_EQ(binding_count(), n - 1);
    EXPECT_EQ(slot->key, last.key);
    EXPECT_EQ(slot->function, last.function);
    EXPECT_EQ(find_binding(0x147), nullptr);
    // A second removal finds nothing and says so with FALSE.
    EXPECT_EQ(remove_binding(0x147), FALSE);
}

TEST_F(Bindings, BindKeyReplacesInPlaceAndRefusesWhenFull) {
    KeyBinding* slot = find_binding(0x147);
    EXPECT_EQ(bind_key(0x147, BINDING_COMMAND, nop, nullptr), TRUE);
    // Rebinding ^G changes the function in the same slot and takes no new one.
    EXPECT_EQ(find_binding(0x147), slot);
    EXPECT_EQ(slot->function, nop);

    // Counting up from here gives a new code for each call while the table fills. The loop stops
    // one short of BINDING_SLOTS, as the final slot belongs to the end marker and is not counted
    // as a binding.
    KeyCode key = 0x4100;
    while (binding_count() < BINDING_SLOTS - 1) ASSERT_EQ(bind_key(key++, BINDING_COMMAND, nop, nullptr), TRUE);
    // This code has not been bound yet, so it would need a new slot and is refused with a message.
    EXPECT_EQ(bind_key(key, BINDING_COMMAND, nop, nullptr), FALSE);
    EXPECT_EQ(lastmesg(), "Binding table FULL!");
    EXPECT_EQ(bind_key(0x147, BINDING_COMMAND, abort_command, nullptr), TRUE);  // a bound key still rebinds
    // The end marker must survive both the refusal and the rebinding, or a scan that looks for it
    // would run past the table.
    EXPECT_EQ(editor.command.binding_table[BINDING_SLOTS - 1].kind, BINDING_END);
}

TEST_F(Bindings, RemoveProcedureBindingsReexaminesMovedSlots) {
    Buffer* proc = find_buffer("[p]", TRUE, BUFFER_INVISIBLE);
    Buffer* other = find_buffer("[q]", TRUE, BUFFER_INVISIBLE);
    int n = binding_count();
    // The new entries stand as proc, other, proc, proc. Removing the first moves the last, also a
    // proc, into its slot, so an upward scan that simply went on to the next slot would leave it
    // bound. The slot has to be looked at again until it holds something else; one new binding,
    // that of [q], remains.
    bind_key(0x4101, BINDING_PROCEDURE, nullptr, proc);
    bind_key(0x4102, BINDING_PROCEDURE, nullptr, other);
    bind_key(0x4103, BINDING_PROCEDURE, nullptr, proc);
    bind_key(0x4104, BINDING_PROCEDURE, nullptr, proc);
    remove_procedure_bindings(proc);
    EXPECT_EQ(binding_count(), n + 1);
    EXPECT_EQ(find_binding(0x4102)->procedure, other);
    for (KeyCode k : {0x4101, 0x4103, 0x4104}) EXPECT_EQ(find_binding(k), nullptr);
    // A procedure's name is that of its buffer, brackets included.
    EXPECT_STREQ(binding_name(find_binding(0x4102)), "[q]");
}

TEST_F(Bindings, BindByNameFillsHookRecords) {
    // A hook is a record of its own outside the table, filled by name and not tied to a key.
    KeyBinding hook;
    EXPECT_EQ(bind_by_name(hook, "nop"), TRUE);
    EXPECT_EQ(hook.kind, BINDING_COMMAND);
    EXPECT_EQ(hook.function, nop);
    // The name is no command, so it is tried as a procedure, with brackets put around it for the
    // lookup.
    EXPECT_EQ(bind_by_name(hook, "Buffers"), TRUE);  // the buffer "[Buffers]"
    EXPECT_EQ(hook.kind, BINDING_PROCEDURE);
    EXPECT_STREQ(hook.procedure->name, "[Buffers]");
    EXPECT_EQ(bind_by_name(hook, "no-such-thing"), FALSE);
    EXPECT_EQ(lastmesg(), "[No such function]");
    EXPECT_EQ(find_buffer("[no-such-thing]", FALSE, 0), nullptr);  // looked up, never created
    // An empty name counts as success and clears the hook: its kind becomes BINDING_END, whatever
    // it held before.
    EXPECT_EQ(bind_by_name(hook, ""), TRUE);
    EXPECT_EQ(hook.kind, BINDING_END);
}

TEST_F(Bindings, BindingNamesOfKeyTexts) {
    EXPECT_STREQ(binding_name_of_text("^G"), "abort-command");
    // A key text without a binding gives the word ERROR, while a null binding gives a null name,
    // so callers of binding_name must allow for null.
    EXPECT_STREQ(binding_name_of_text("^X^Q"), "ERROR");
    EXPECT_EQ(binding_name(nullptr), nullptr);
}

TEST_F(Bindings, DescribeKeyResolvesPrefixes) {
    terminal.push_keys({0x07});
    EXPECT_EQ(describe_key(0, 1), TRUE);
    EXPECT_EQ(lastmesg(), ": describe-key ^G abort-command");
    // The message shows the resolved key ^XQ, not the two keys that were typed, and an unbound key
    // is reported in place of a command name.
    terminal.push_keys({0x18, 'q'});
    describe_key(0, 1);
    EXPECT_EQ(lastmesg(), ": describe-key ^XQ Not Bound");
}

TEST_F(Bindings, UnbindKey) {
    terminal.push_keys({0x07});
    EXPECT_EQ(unbind_key(0, 1), TRUE);
    EXPECT_EQ(lastmesg(), ": unbind-key ^G");
    EXPECT_EQ(find_binding(0x147), nullptr);
    // The same key again finds no binding: the command returns FALSE, and its message replaces the
    // echo of the key.
    terminal.push_keys({0x07});
    EXPECT_EQ(unbind_key(0, 1), FALSE);
    EXPECT_EQ(lastmesg(), "[Key not bound]");
}

}  // namespace
