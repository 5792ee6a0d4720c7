/*
 * Checks the state the editor is in after start-up: the first buffer, the hidden buffers, the
 * single screen with its window, and the hooks. Two further tests make a heap request fail and
 * expect an exit request with status 1 instead of a crash or a half-built editor. They rely on the
 * state the fixture prepares, except the last one, which resets the editor and runs start_up
 * itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/editor_state.hpp"
#include "command/bindings.hpp"
#include "command/loop.hpp"
#include "command/startup.hpp"
#include "editor_fixture.hpp"
#include "text/buffer.hpp"

namespace {

class StartUp : public EditorTest {};

TEST_F(StartUp, FirstBuffersScreenAndHooks) {
    ASSERT_TRUE(current_buffer);
    EXPECT_STREQ(current_buffer->name, "main");
    EXPECT_FALSE(current_buffer->flags & BUFFER_INVISIBLE);
    for (const char* name : {"[Buffers]", "[Screens]", "[Undos]"}) {
        Buffer* bp = find_buffer(name, FALSE, 0);
        ASSERT_TRUE(bp) << name;
        EXPECT_TRUE(bp->flags & BUFFER_INVISIBLE) << name;
    }
    ASSERT_TRUE(current_screen);
    EXPECT_STREQ(current_screen->name, "MAIN");
    // One screen with one window: the list head, the screen's first window and both current-window
    // pointers must all name the same record.
    EXPECT_EQ(current_screen->next, nullptr);
    EXPECT_EQ(current_window, current_screen->first_window);
    EXPECT_EQ(window_list, current_screen->first_window);
    EXPECT_EQ(current_screen->current_window, current_window);
    EXPECT_EQ(current_window->buffer, current_buffer);
    // The 24 lines less the mode line and the message line leave 22 for text.
    EXPECT_EQ(current_window->rows, 22);

    const CommandState& cs = editor.command;
    for (const KeyBinding* hook : {&cs.cmdhook, &cs.exithook, &cs.bufhook, &cs.exbhook, &cs.readhook, &cs.writehook}) {
        EXPECT_EQ(hook->kind, BINDING_COMMAND);
        EXPECT_EQ(hook->function, nop);
    }
    EXPECT_EQ(cs.wraphook.kind, BINDING_COMMAND);
    EXPECT_EQ(editor.command.exit_pending, 0);
}

TEST_F(StartUp, BufferThatCannotBeMadeRequestsExit) {
    // Cleared first, so that an exit bit found below must come from the failure.
    settings.gflags = 0;
    editor.text.failing_heap_requests = 1;
    init_buffers_and_screen("other");
    EXPECT_EQ(editor.command.exit_pending, 1);
    EXPECT_EQ(editor.command.exit_status, 1);
    EXPECT_TRUE(settings.gflags & GLOBAL_FLAG_EXIT);
}

TEST_F(StartUp, FailedFirstBufferLeavesTheFileArgumentsAlone) {
    reset_editor(terminal);
    init_bindings();
    editor.text.failing_heap_requests = 1;  // "main" cannot be made
    std::string program = "tarnel", file = "some-file.txt";
    char* argv[] = {program.data(), file.data(), nullptr};
    start_up(2, argv);
    EXPECT_EQ(editor.command.exit_pending, 1);
    EXPECT_EQ(editor.command.exit_status, 1);
    // A buffer for argv[1] would show that start_up went on after the failure.
    EXPECT_EQ(find_buffer("some-file.txt", FALSE, 0), nullptr);
}

}  // namespace
