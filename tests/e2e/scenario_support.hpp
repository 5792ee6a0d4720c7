// A small fixture for the user scenarios: the editor started in a pseudo-terminal
// of 80x24 with TERM=xterm, keys sent as a user types them, and the screen, the
// message line and the files the session leaves behind read back.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "pty_harness.hpp"

namespace scenario {

// The user id the permission scenarios run the editor as.
constexpr int NOBODY = 65534;

using pty::ctrl;
using pty::meta;

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void write_file(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// A mode line as drawn for a window: the four flag columns, the banner, the
// modes, the buffer name and the file, filled with `fill` to the width.
inline std::string mode_line(char fill, bool changed, const std::string& modes, const std::string& buffer,
                             const std::string& file = "", int width = 80) {
    std::string line;
    line += fill;
    line += changed ? '*' : fill;
    line += fill;
    line += fill;
    line += " Tarnel 4.00 (" + modes + ") ";
    line += std::string(2, fill) + " " + buffer + " " + std::string(2, fill);
    if (!file.empty()) line += " File: " + file + " ";
    line.resize(static_cast<size_t>(width), fill);
    return line;
}

class Scenario : public ::testing::Test {
protected:
    std::unique_ptr<pty::Session> s;

    // Starts the editor with the arguments and waits for its first mode line.
    void start(const std::vector<std::string>& args = {}, pty::Options o = {}) {
        o.args = args;
        s = std::make_unique<pty::Session>(pty::tarnel_binary(), o);
        ASSERT_TRUE(s->start()) << s->dump();
        ASSERT_TRUE(s->wait_for_text("Tarnel 4.00")) << s->dump();
        s->wait_quiet();
    }

    // Starts the editor on files (name, text) made in its session directory,
    // its working directory, before it runs.
    void start_with(const std::vector<std::pair<std::string, std::string>>& files,
                    const std::vector<std::string>& args, pty::Options o = {}) {
        o.args = args;
        s = std::make_unique<pty::Session>(pty::tarnel_binary(), o);
        for (const auto& [name, content] : files) {
            std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path());
            write_file(path(name), content);
        }
        ASSERT_TRUE(s->start()) << s->dump();
        ASSERT_TRUE(s->wait_for_text("Tarnel 4.00")) << s->dump();
        s->wait_quiet();
    }

    std::string path(const std::string& name) const { return s->directory() + "/" + name; }
    // The names in the session directory, to see what a command left behind.
    std::set<std::string> directory_entries() const {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(s->directory()))
            names.insert(e.path().filename().string());
        return names;
    }
    std::string mode_row() const { return s->row(s->rows() - 2); }
    // The rows holding a mode line, top to bottom.
    std::vector<int> mode_rows() const {
        std::vector<int> out;
        for (int r = 0; r < s->rows(); ++r)
            if (s->row(r).find(" Tarnel 4.00 ") != std::string::npos) out.push_back(r);
        return out;
    }

    // Sends keys, waits until cond holds (limited), then until the output settles.
    bool type_until(const std::string& keys, const std::function<bool()>& cond, int limit_ms = 5000) {
        s->send(keys);
        bool ok = s->wait_for(cond, limit_ms);
        s->wait_quiet();
        return ok;
    }
    // Sends keys and waits for the output to settle.
    void type(const std::string& keys) {
        s->send(keys);
        s->wait_quiet();
    }

    std::string text(int r) const { return pty::trim_right(s->row(r)); }
    bool row_is(int r, const std::string& t) const { return text(r) == t; }
    std::string message() const { return text(s->rows() - 1); }
    bool message_is(const std::string& t) const { return message() == t; }
    bool cursor_at(int r, int c) const { return s->cursor_row() == r && s->cursor_column() == c; }

    // Rows r0 .. r1 (inclusive) as trimmed text.
    std::vector<std::string> rows(int r0, int r1) const {
        std::vector<std::string> out;
        for (int r = r0; r <= r1; ++r) out.push_back(text(r));
        return out;
    }

    // Runs a command by name through M-X, the name completed with a blank when
    // needed and then confirmed with Return.
    void named_command(const std::string& name) { type(meta("x") + name + "\r"); }

    void TearDown() override {
        if (!s) return;
        s->kill_child();
        EXPECT_EQ(s->sanitizer_reports(), "");
    }
};

}  // namespace scenario
