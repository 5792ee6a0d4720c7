/*
 * Checks the commands that set, declare, display and list macro variables, both as command lines
 * and as direct calls. A direct call takes its name and value from keys queued on the fake
 * terminal, while run_command_line supplies them from the text. Results are read back through
 * read_user_variable, the last message, or the text of the list buffers.
 */
#include <gtest/gtest.h>

#include <string>

#include "command/command_table.hpp"
#include "macro/environment.hpp"
#include "macro/variables.hpp"
#include "macro_fixture.hpp"

namespace {

using VariableCommands = MacroTest;

TEST_F(VariableCommands, SetTakesANumericArgumentAsItsValue) {
    terminal.push_text("%v\r");
    // With a numeric argument only the name is asked for, and 42 becomes the value; without one a
    // second prompt reads the value.
    EXPECT_EQ(set(TRUE, 42), TRUE);
    EXPECT_EQ(read_user_variable("v"), "42");
    terminal.push_text("%w\rtyped value\r");
    EXPECT_EQ(set(FALSE, 1), TRUE);
    EXPECT_EQ(read_user_variable("w"), "typed value");
    // The abort key at the value prompt comes before any assignment, so the earlier value must
    // survive.
    terminal.push_text("%w\r\x07");
    EXPECT_EQ(set(FALSE, 1), ABORT);
    EXPECT_EQ(read_user_variable("w"), "typed value");
}

TEST_F(VariableCommands, UnknownNamesAreRefused) {
    for (const char* line : {"set $FILLCOL 10", "set plain 1", "display %never-set", "local $nosuch"}) {
        EXPECT_EQ(run_command_line(line), FALSE) << line;
        // rfind with position 0 can match only at the start, so this tests the message's prefix
        // whatever name follows.
        EXPECT_EQ(lastmesg().rfind("%No such variable as '", 0), 0u) << lastmesg();
    }
}

TEST_F(VariableCommands, DisplayShowsTheNameAndValue) {
    run_command_line("set %v 42");
    terminal.push_text("%v\r");
    EXPECT_EQ(display(FALSE, 1), TRUE);
    EXPECT_EQ(lastmesg(), "%v = 42");
}

TEST_F(VariableCommands, LocalWithoutAMacroDeclaresAGlobalAndDeclaringResets) {
    run_command_line("set %x old");
    EXPECT_EQ(run_command_line("local %x"), TRUE);
    // Declaring an existing variable empties it, so the value old is gone.
    EXPECT_EQ(read_user_variable("x"), "");
    EXPECT_EQ(run_command_line("global %y"), TRUE);
    // Slot 0 already holds %x, so the newly declared %y takes the next one.
    EXPECT_EQ(editor.macro.global_variables.slots[1].name, std::string("y"));
}

TEST_F(VariableCommands, AFullGlobalBlockActsAsAnUnknownVariable) {
    // Each new name takes up one slot, so this fills the block exactly and the next new name has
    // nowhere to go.
    for (int i = 0; i < GLOBAL_VARIABLE_SLOTS; ++i) {
        std::string line = "set %g" + std::to_string(i) + " 1";
        ASSERT_EQ(run_command_line(line.c_str()), TRUE) << line;
    }
    EXPECT_EQ(run_command_line("set %one-more 1"), FALSE);
    EXPECT_EQ(lastmesg(), "%No such variable as '%one-more'");
}

TEST_F(VariableCommands, DebugPausesAfterEachAssignmentAndTheAbortKeyFailsIt) {
    settings.debug = 1;
    // The pause after an assignment reads one key: a space goes on, and the abort key below makes
    // the command fail.
    terminal.push_keys({' '});
    EXPECT_EQ(run_command_line("set %v 1"), TRUE);
    EXPECT_EQ(lastmesg(), "(((%v <- 1)))");
    terminal.push_keys({KEY_CTRL | 'G'});
    EXPECT_EQ(run_command_line("global %w"), FALSE);
    EXPECT_EQ(lastmesg(), "[Macro aborted]");
    EXPECT_EQ(run_command_line("set %track 2"), TRUE) << "no pause, no key read";
    EXPECT_FALSE(terminal.keys_left());
}

TEST_F(VariableCommands, DescribeVariablesListsTheTableThenEachBlock) {
    settings.popflag = 0;
    run_command_line("set %first 1");
    run_command_line("set %second two");
    EXPECT_EQ(describe_variables(FALSE, 1), TRUE);
    Buffer* list = find_buffer("Variable list", FALSE, 0);
    ASSERT_NE(list, nullptr);
    std::string text = buffer_text(list);
    std::vector<std::string> lines;
    // The bound includes text.size() so that an empty last line is counted too; a stray newline at
    // the end of the list would then break the line count below.
    for (std::size_t start = 0, end; start <= text.size(); start = end + 1) {
        end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
    }
    // The four extra lines are an empty one, the heading and the two variables.
    ASSERT_EQ(lines.size(), environment_variable_count + 4u);
    EXPECT_EQ(lines[0].substr(0, 14), "$abbell       ");
    EXPECT_EQ(lines[environment_variable_count - 1].substr(0, 5), "$ypos");
    EXPECT_EQ(lines[environment_variable_count], "");
    EXPECT_EQ(lines[environment_variable_count + 1], "----- Global User Variables -----");
    // Names are padded to 14 columns: %first has six characters and is followed by eight blanks.
    EXPECT_EQ(lines[environment_variable_count + 2], "%first        1");
    EXPECT_EQ(lines[environment_variable_count + 3], "%second       two");
}

TEST_F(VariableCommands, DescribeVariablesNamesTheBlocksOfRunningProcedures) {
    settings.popflag = 0;
    // The list is made inside the running procedure, so its block comes first with both parameters
    // and the local %c, which has no value yet. The calling script's block follows, empty, and the
    // globals come last.
    run_script("store-procedure show %a %b\nlocal %c\ndescribe-variables\n!endm\nshow 1 2");
    std::string text = buffer_text(find_buffer("Variable list", FALSE, 0));
    EXPECT_NE(text.find("\n\n----- Defined in [show](%a, %b) -----\n%a            1\n%b            2\n%c            \n"
                        "\n----- Defined in script -----\n\n----- Global User Variables -----"),
              std::string::npos)
        << text;
}

TEST_F(VariableCommands, DescribeFunctionsListsTheFiftyNames) {
    settings.popflag = 0;
    EXPECT_EQ(describe_functions(FALSE, 1), TRUE);
    std::string text = buffer_text(find_buffer("Function list", FALSE, 0));
    EXPECT_EQ(text.substr(0, 12), "&abbrev\n&abs");
    EXPECT_EQ(text.substr(text.size() - 7), "&xlate\n") << "one empty line ends it";
    // Each name carries one ampersand, so counting them counts the names.
    EXPECT_EQ(std::count(text.begin(), text.end(), '&'), 50);
}

}  // namespace
