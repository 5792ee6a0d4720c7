// The terminal on the termcap description named by TERM.
#pragma once
#include <string>

#include "terminal/terminal.hpp"

class TermcapTerminal : public Terminal {
public:
    // Output goes to the given file descriptor (standard output by default).
    explicit TermcapTerminal(int output_fd = 1);

    // Reads the description and decides the size and the control strings, without
    // touching the tty; on failure returns false with the message that open prints.
    bool load_description(std::string& failure);

    int open() override;
    void close() override;
    void keypad_open() override;
    void keypad_close() override;
    KeyCode get_key() override;
    void put_char(int c) override;
    int flush() override;
    void move(int row, int column) override;
    void erase_eol() override;
    void erase_eop() override;
    void clear_desktop() override;
    void beep() override;
    void reverse(int state) override;
    int resolution(int value) override;
    void set_foreground(int colour) override;
    void set_background(int colour) override;

    // Replaces colour string n (0-7 foreground "c0".."c7", 8-15 background "d0".."d7").
    void set_colour_string(int n, const char* text);
    // A fetched capability string of the table ("cl", "cm", ... "d7"), or null.
    const char* capability(const char* name) const;

    static constexpr int CAPABILITY_COUNT = 25;
    static constexpr int OUTPUT_SIZE = 256;

private:
    enum Index { CL, CM, CE, SE, SO, IS, KS, KE, VB, C0, D0 = C0 + 8 };
    void send(const char* string);
    [[noreturn]] void fail(const char* message);
    const char* fetch(const char* name);

    int output_fd_;
    char entry_[1024] = {};
    char area_[1024] = {};
    int area_used_ = 0;
    const char* strings_[CAPABILITY_COUNT] = {};
    std::string palette_[16];  // colour strings set at run time
    const char* up_ = nullptr;
    char output_[OUTPUT_SIZE] = {};
    int output_used_ = 0;
    int last_foreground_ = -1;
    int last_background_ = -1;
    bool opened_ = false;  // once open has succeeded, a failure has buffers to save
};
