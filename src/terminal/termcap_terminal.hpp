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
    void put_character(const char* bytes, int length, int width) override;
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
    bool insert_characters(int count) override;
    bool delete_characters(int count) override;
    bool insert_lines(int count) override;
    bool delete_lines(int count) override;
    void repeat_character(int c, int count) override;
    int edit_cost(int count) const override;
    void bracketed_paste(bool on) override;
    void settle_modes() override;

    // Replaces colour string n (0-7 foreground "c0".."c7", 8-15 background "d0".."d7").
    void set_colour_string(int n, const char* text);
    // A fetched capability string of the table ("cl", "cm", ... "d7"), or null.
    const char* capability(const char* name) const;

    static constexpr int CAPABILITY_COUNT = 25;
    static constexpr int OUTPUT_SIZE = 256;

private:
    enum Index { CL, CM, CE, SE, SO, IS, KS, KE, VB, C0, D0 = C0 + 8 };
    // The strings for editing the screen in place and for short cursor moves:
    // a parameterised form (count first) and a single-step form of each.
    struct Motion {
        const char* insert_chars = nullptr;  // IC / ic
        const char* insert_char = nullptr;
        const char* delete_chars = nullptr;  // DC / dc
        const char* delete_char = nullptr;
        const char* insert_lines = nullptr;  // AL / al
        const char* insert_line = nullptr;
        const char* delete_lines = nullptr;  // DL / dl
        const char* delete_line = nullptr;
        const char* right = nullptr;         // RI / nd
        const char* right_one = nullptr;
        const char* left = nullptr;          // LE / le
        const char* left_one = nullptr;
        const char* column = nullptr;        // ch: to a column of the row
        const char* carriage_return = nullptr;
        const char* home = nullptr;
        const char* repeat = nullptr;        // rp: a character and its count
    };
    // The standard colour strings, used when the description has no "c0".
    struct Colours {
        const char* foreground = nullptr;  // AF or Sf, the colour as parameter
        const char* background = nullptr;  // AB or Sb
        const char* reset = nullptr;       // op, else me
        bool standard = false;
    };
    static constexpr int OWN_FOREGROUND = 7;
    static constexpr int OWN_BACKGROUND = 0;
    void load_colours();
    void set_standard_colour(int colour, int& last, int own, int first_string, const char* standard);
    // Gives the terminal its own colours back, for the shell.
    void reset_colours();
    void load_paste();
    void load_motion();
    // A parameterised string when there is one, else the single step repeated;
    // empty when neither can be had.
    std::string repeated(const char* many, const char* one, int count) const;
    bool send_edit(const char* many, const char* one, int count);
    void send(const char* string);
    void send(const std::string& string) { send(string.c_str()); }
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
    Motion motion_;
    Colours colours_;
    const char* enter_screen_ = nullptr;  // ti: the alternate screen, when the terminal has one
    const char* leave_screen_ = nullptr;  // te
    const char* paste_on_ = nullptr;      // BE and BD, when pastes come bracketed
    const char* paste_off_ = nullptr;
    bool paste_mode_ = false;
    // Where the cursor stands, as far as this driver's own output tells;
    // -1 when unknown (after text written into the last column, a bare
    // control string or another program's output).
    int cursor_row_ = -1;
    int cursor_column_ = -1;
    bool newline_returns_ = false;  // the tty turns a line feed into CR LF
    bool keypad_on_ = false;
    bool keypad_off_pending_ = false;  // "ke" owed, unless "ks" comes first
    bool opened_ = false;  // once open has succeeded, a failure has buffers to save
};
