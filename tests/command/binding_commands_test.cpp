/*
 * Runs the interactive binding commands on queued input and checks the binding table, the special
 * keys kept beside it and the message line. A command takes its input in the order it was pushed,
 * so the name from reply() comes before the key to bind. In the expected codes 0x100 marks a
 * control key, 0x200 the Meta prefix and 0x400 the ^X prefix, each added to the upper-case
 * character. Rebinding a command that serves as a special key must also update the setting that
 * remembers that key.
 */
#include <gtest/gtest.h>

#include <string>

#include "command/bindings.hpp"
#include "command/loop.hpp"
#include "editor_fixture.hpp"
#include "interaction/keys.hpp"
#include "interaction/prefix_commands.hpp"
#include "text/buffer.hpp"

namespace {

class BindingCommands : public EditorTest {
protected:
    void reply(const std::string& text) { terminal.push_text(text + "\r"); }
};

TEST_F(BindingCommands, BindToKeyResolvesPrefixesAndReplacesInPlace) {
    reply("nop");
    // The prefix ^X and the letter q become one key: 0x400 plus 'Q' (0x51) is 0x451. The letter is
    // raised to upper case on the way.
    terminal.push_keys({0x18, 'q'});
    EXPECT_EQ(bind_to_key(0, 1), TRUE);
    ASSERT_TRUE(find_binding(0x451));
    EXPECT_EQ(find_binding(0x451)->function, nop);
    EXPECT_EQ(lastmesg(), ": bind-to-key nop ^XQ");

    KeyBinding* slot = find_binding(0x142);  // ^B, backward-character
    ASSERT_TRUE(slot);
    // A key that is already bound keeps its slot: the same address is found afterwards and the
    // count does not grow. The pointer can be compared because nothing is removed from the table
    // in between.
    int n = binding_count();
    reply("nop");
    terminal.push_keys({0x02});
    EXPECT_EQ(bind_to_key(0, 1), TRUE);
    EXPECT_EQ(find_binding(0x142), slot);
    EXPECT_EQ(slot->function, nop);
    EXPECT_EQ(binding_count(), n);
}

TEST_F(BindingCommands, BindToKeyRejectsUnknownNames) {
    int n = binding_count();
    // No key is queued after the name, so the command has to give up before it asks for one.
    reply("no-such-command");
    EXPECT_EQ(bind_to_key(0, 1), FALSE);
    EXPECT_EQ(lastmesg(), "[No such function]");
    EXPECT_EQ(binding_count(), n);
    EXPECT_FALSE(terminal.keys_left());
}

TEST_F(BindingCommands, AbortCommandMovesToOneUnprefixedKey) {
    reply("abort-command");
    terminal.push_keys({0x18});  // read without prefix resolution: the single key ^X
    EXPECT_EQ(bind_to_key(0, 1), TRUE);
    EXPECT_FALSE(terminal.keys_left());
    // The command leaves its old key ^G, and abort_key follows it to the new one, so the table and
    // the setting agree.
    EXPECT_EQ(find_binding(0x147), nullptr);
    EXPECT_EQ(find_binding(0x158)->function, abort_command);
    EXPECT_EQ(editor.command.abort_key, 0x158);
}

TEST_F(BindingCommands, UniversalArgumentKeyFollowsItsBinding) {
    reply("universal-argument");
    terminal.push_keys({0x01});
    EXPECT_EQ(bind_to_key(0, 1), TRUE);
    EXPECT_EQ(find_binding(0x155), nullptr);
    EXPECT_EQ(editor.command.universal_argument_key, 0x141);
    // The new key is tried in use: one press without digits gives the count 4, and x, which is no
    // digit, ends the argument and is returned as the key.
    terminal.push_keys({0x01, 'x'});
    CommandKey k = gather_argument(read_key());
    EXPECT_EQ(k.count, 4);
    EXPECT_EQ(k.key, 'x');
}

TEST_F(BindingCommands, QuoteCharacterLosesBothDefaultKeys) {
    ASSERT_TRUE(find_binding(0x151));
    ASSERT_TRUE(find_binding(0x15E));  // ^^ is quote-character too
    reply("quote-character");
    terminal.push_keys({0x18, 'q'});
    EXPECT_EQ(bind_to_key(0, 1), TRUE);
    EXPECT_EQ(find_binding(0x151), nullptr);
    EXPECT_EQ(find_binding(0x15E), nullptr);
    // Unlike abort-command, this command accepts a prefixed key, so the remembered key is the full
    // code 0x451.
    EXPECT_EQ(editor.command.quote_key, 0x451);
    EXPECT_STREQ(binding_name_of_text("^XQ"), "quote-character");
}

TEST_F(BindingCommands, MetaPrefixMovesTheSearchTerminators) {
    reply("meta-prefix");
    terminal.push_keys({0x01});
    EXPECT_EQ(bind_to_key(0, 1), TRUE);
    // Both search terminators take the code of the new meta key ^A, 0x141.
    EXPECT_EQ(settings.sterm, 0x141);
    EXPECT_EQ(settings.isterm, 0x141);
    EXPECT_EQ(find_binding(0x15B)->function, meta_prefix);  // the old ESC binding stays
    terminal.push_keys({0x01, 'a'});
    // ^A followed by a is read as Meta and A: 0x200 plus 0x41.
    EXPECT_EQ(read_prefixed_key(), 0x241);
}

TEST_F(BindingCommands, MacroToKeyNeedsAProcedureBuffer) {
    reply("missing");
    // With no buffer of that name the command fails before it reads a key, so none is queued.
    EXPECT_EQ(macro_to_key(0, 1), FALSE);
    EXPECT_EQ(lastmesg(), "Macro not defined");

    // The procedure's buffer has brackets around its name, but the user answers without them. The
    // binding points at this very buffer.
    Buffer* proc = find_buffer("[proc]", TRUE, BUFFER_INVISIBLE);
    reply("proc");
    terminal.push_keys({0x1B, 'p'});
    EXPECT_EQ(macro_to_key(0, 1), TRUE);
    EXPECT_EQ(lastmesg(), ": macro-to-key proc M-P");
    ASSERT_TRUE(find_binding(0x250));
    EXPECT_EQ(find_binding(0x250)->kind, BINDING_PROCEDURE);
    EXPECT_EQ(find_binding(0x250)->procedure, proc);
    EXPECT_STREQ(binding_name_of_text("M-P"), "[proc]");
}

TEST_F(BindingCommands, ExecuteNamedCommandPassesTheArgument) {
    set_text("abcdef");
    reply("forward-character");
    // The first argument says that a count was given and the second is the count: three characters
    // forward from offset 0 put the dot at offset 3.
    EXPECT_EQ(execute_named_command(1, 3), TRUE);
    EXPECT_EQ(dot(), std::make_pair(1, 3));
    reply("bogus");
    EXPECT_EQ(execute_named_command(0, 1), FALSE);
    EXPECT_EQ(lastmesg(), "[No such function]");
}

TEST_F(BindingCommands, ExitTarnel) {
    // No changed buffer: no question.
    EXPECT_EQ(exit_tarnel(0, 1), TRUE);
    // The command just marks the exit as pending and returns, so the test can go on. The mark is
    // cleared by hand before the later calls, as an old one would hide a failure.
    EXPECT_EQ(editor.command.exit_pending, 1);
    EXPECT_EQ(editor.command.exit_status, 0);

    editor.command.exit_pending = 0;
    current_buffer->flags |= BUFFER_CHANGED;
    // The three answers have three results: n gives FALSE, ^G gives ABORT, and neither sets the
    // mark; y gives TRUE and sets it.
    terminal.push_keys({'n'});
    EXPECT_EQ(exit_tarnel(0, 1), FALSE);
    EXPECT_EQ(editor.command.exit_pending, 0);
    terminal.push_keys({0x07});
    EXPECT_EQ(exit_tarnel(0, 1), ABORT);
    EXPECT_EQ(editor.command.exit_pending, 0);
    terminal.push_keys({'y'});
    EXPECT_EQ(exit_tarnel(0, 1), TRUE);
    EXPECT_EQ(editor.command.exit_pending, 1);

    // An argument skips the question and becomes the exit status.
    editor.command.exit_pending = 0;
    // The buffer is still marked as changed here, so a question would need an answer, and none is
    // queued.
    EXPECT_EQ(exit_tarnel(1, 3), TRUE);
    EXPECT_FALSE(terminal.keys_left());
    EXPECT_EQ(editor.command.exit_status, 3);

    // Changed invisible buffers do not count.
    editor.command.exit_pending = 0;
    current_buffer->flags &= ~BUFFER_CHANGED;
    find_buffer("[Buffers]", FALSE, 0)->flags |= BUFFER_CHANGED;
    EXPECT_EQ(exit_tarnel(0, 1), TRUE);
}

}  // namespace
