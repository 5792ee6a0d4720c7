// The real editor and the signals a terminal session sends it: size changes
// applied without a key (also in the middle of a prompt), a too-small terminal
// waited out, suspending and stopping under a job-control shell, and interrupts
// from outside.
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "scenario_support.hpp"

namespace {

using scenario::ctrl;
using scenario::meta;
using scenario::mode_line;

class TerminalSignalsE2E : public scenario::Scenario {
protected:
    pid_t editor_pid = -1;

    // Starts the editor as a job of a shell with job control, as from a login
    // shell: a stopped editor is continued in the foreground ("fg") after the
    // pause given, as a user types it.
    void start_under_shell(const char* pause = "0") {
        pty::Options o;
        std::string tarnel = pty::tarnel_binary();
        o.args = {"-c", "set -m; '" + tarnel + "'; while jobs %1 >/dev/null 2>&1; do sleep " + pause +
                            "; fg >/dev/null; done"};
        s = std::make_unique<pty::Session>("/bin/bash", o);
        ASSERT_TRUE(s->start()) << s->dump();
        ASSERT_TRUE(s->wait_for_text("Tarnel 4.00")) << s->dump();
        s->wait_quiet();
        std::ifstream children("/proc/" + std::to_string(s->pid()) + "/task/" + std::to_string(s->pid()) +
                               "/children");
        children >> editor_pid;
        ASSERT_GT(editor_pid, 0);
    }

    bool editor_running() const { return editor_pid > 0 && ::kill(editor_pid, 0) == 0; }
    // The editor's process state letter ('T' while stopped).
    char editor_state() const {
        std::ifstream stat("/proc/" + std::to_string(editor_pid) + "/stat");
        std::string pid, name;
        char state = '?';
        stat >> pid >> name >> state;
        return state;
    }

    void TearDown() override {
        if (editor_pid > 0) ::kill(editor_pid, SIGKILL);
        Scenario::TearDown();
    }
};

TEST_F(TerminalSignalsE2E, AResizeRedrawsAtTheNewSizeWithNoKey) {
    start();
    ASSERT_TRUE(type_until("hello", [&] { return row_is(0, "hello"); })) << s->dump();
    s->resize(30, 100);
    ASSERT_TRUE(s->wait_for([&] { return s->row(28) == mode_line('=', true, "", "main", "", 100); }))
        << s->dump();
    s->wait_quiet();
    EXPECT_TRUE(row_is(0, "hello")) << s->dump();
    EXPECT_TRUE(cursor_at(0, 5)) << s->dump();
}

TEST_F(TerminalSignalsE2E, AResizeInThePromptRedrawsAndThePromptGoesOn) {
    start();
    ASSERT_TRUE(type_until("hello" + ctrl('x') + ctrl('f') + "ab", [&] { return message_is("Find file: ab"); }))
        << s->dump();
    s->resize(30, 100);
    ASSERT_TRUE(s->wait_for([&] { return text(29) == "Find file: ab" && row_is(0, "hello"); })) << s->dump();
    s->wait_quiet();
    EXPECT_EQ(s->row(28), mode_line('=', true, "", "main", "", 100)) << s->dump();
    EXPECT_TRUE(cursor_at(29, 13)) << s->dump();
    // The reply goes on where it was; no key came of the signal.
    ASSERT_TRUE(type_until("c", [&] { return text(29) == "Find file: abc"; })) << s->dump();
    ASSERT_TRUE(type_until(ctrl('g'), [&] { return text(29) == "[Aborted]"; })) << s->dump();
    EXPECT_TRUE(row_is(0, "hello")) << s->dump();
}

TEST_F(TerminalSignalsE2E, ATerminalTooSmallIsWaitedOutAndGrowingRedraws) {
    start();
    ASSERT_TRUE(type_until("kept", [&] { return row_is(0, "kept"); })) << s->dump();
    s->resize(3, 80);
    s->wait_quiet();
    EXPECT_TRUE(s->running());
    s->resize(24, 80);
    ASSERT_TRUE(s->wait_for([&] { return s->row(22) == mode_line('=', true, "", "main") && row_is(0, "kept"); }))
        << s->dump();
}

TEST_F(TerminalSignalsE2E, SuspendAndFgBringBackEveryRowAndClearAndRedrawToo) {
    start_under_shell();
    ASSERT_TRUE(type_until("hello", [&] { return row_is(0, "hello"); })) << s->dump();
    s->send(ctrl('x') + "d");
    ASSERT_TRUE(s->wait_for([&] { return s->row(22) == mode_line('=', true, "", "main") && row_is(0, "hello"); }))
        << s->dump();
    s->wait_quiet();
    ASSERT_TRUE(type_until(ctrl('l'), [&] { return s->row(22) == mode_line('=', true, "", "main"); })) << s->dump();
    ASSERT_TRUE(type_until("!", [&] { return row_is(0, "hello!"); })) << s->dump();
    EXPECT_TRUE(cursor_at(0, 6)) << s->dump();
}

TEST_F(TerminalSignalsE2E, SuspendingInATerminalTooSmallWaitsInsteadOfEnding) {
    start_under_shell("0.5");
    ASSERT_TRUE(type_until("precious", [&] { return row_is(0, "precious"); })) << s->dump();
    s->send(ctrl('x') + "d");
    ASSERT_TRUE(s->wait_for([&] { return editor_state() == 'T'; })) << s->dump();
    // Shrunk while stopped; continued in a terminal too small to draw in.
    s->resize(3, 80);
    ASSERT_TRUE(s->wait_for([&] { return editor_state() != 'T'; })) << s->dump();
    s->wait_quiet(300);
    EXPECT_TRUE(editor_running()) << s->dump();
    s->resize(24, 80);
    ASSERT_TRUE(s->wait_for([&] { return s->row(22) == mode_line('=', true, "", "main") && row_is(0, "precious"); }))
        << s->dump();
    s->wait_quiet();
    ASSERT_TRUE(type_until("!", [&] { return row_is(0, "precious!"); })) << s->dump();
}

TEST_F(TerminalSignalsE2E, AStopSignalFromOutsideIsASuspension) {
    start_under_shell();
    ASSERT_TRUE(type_until("hello", [&] { return row_is(0, "hello"); })) << s->dump();
    s->send(ctrl('x') + ctrl('f'));
    ASSERT_TRUE(s->wait_for([&] { return message_is("Find file:"); })) << s->dump();
    ::kill(editor_pid, SIGTSTP);
    // Continued by the shell: raw mode again, everything redrawn, the prompt kept.
    ASSERT_TRUE(s->wait_for([&] {
        return s->row(22) == mode_line('=', true, "", "main") && row_is(0, "hello") && message_is("Find file:");
    })) << s->dump();
    s->wait_quiet();
    ASSERT_TRUE(type_until(ctrl('g') + "!", [&] { return row_is(0, "hello!"); })) << s->dump();
}

TEST_F(TerminalSignalsE2E, ContinuedAfterAStopItCannotCatchTheEditorRedraws) {
    start_under_shell();
    ASSERT_TRUE(type_until("hello", [&] { return row_is(0, "hello"); })) << s->dump();
    ::kill(editor_pid, SIGSTOP);
    // The shell reports the stopped job on the screen and continues it; the
    // editor then paints over the report.
    ASSERT_TRUE(s->wait_for([&] { return !s->screen_contains("Stopped") && row_is(0, "hello") &&
                                         s->row(22) == mode_line('=', true, "", "main"); }))
        << s->dump();
    s->wait_quiet();
    ASSERT_TRUE(type_until("!", [&] { return row_is(0, "hello!"); })) << s->dump();
}

TEST_F(TerminalSignalsE2E, InterruptAndQuitFromOutsideSaveTheTextAndEnd) {
    for (int sig : {SIGINT, SIGQUIT}) {
        start();
        ASSERT_TRUE(type_until("unsaved", [&] { return row_is(0, "unsaved"); })) << s->dump();
        ::kill(s->pid(), sig);
        auto e = s->wait_exit();
        ASSERT_TRUE(e) << sig;
        EXPECT_TRUE(e->exited) << sig;
        EXPECT_EQ(e->code, 2) << sig;  // the hang-up status
        EXPECT_EQ(scenario::read_file(path("tarnel.save")), "unsaved\n") << sig;
        Scenario::TearDown();
        s.reset();
    }
}

}  // namespace
