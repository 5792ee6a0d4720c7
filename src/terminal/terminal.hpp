// The dispatch record through which all screen output and key input pass.
#pragma once
#include "base/key_code.hpp"

class Terminal {
public:
    virtual ~Terminal() = default;

    int max_rows = 120;     // rows the screen images are allocated for
    int rows = 0;           // terminal lines minus 1: the message line's row
    int max_columns = 132;  // columns the screen images are allocated for
    int columns = 0;
    int row_origin = 0;
    int column_origin = 0;
    int margin = 8;         // columns kept visible left of the cursor on a shifted line
    int scroll_size = 64;   // shift step for long lines
    int pause = 10;         // fence-blink delay

    virtual int open() = 0;
    virtual void close() = 0;
    virtual void keypad_open() = 0;
    virtual void keypad_close() = 0;
    virtual KeyCode get_key() = 0;
    virtual void put_char(int c) = 0;
    // Writes the bytes of one character (a UTF-8 character with any combining
    // marks) that takes width columns on the screen.
    virtual void put_character(const char* bytes, int length, int width) = 0;
    virtual int flush() = 0;
    virtual void move(int row, int column) = 0;
    virtual void erase_eol() = 0;
    virtual void erase_eop() = 0;
    virtual void clear_desktop() = 0;
    virtual void beep() = 0;
    virtual void reverse(int state) = 0;
    virtual int resolution(int value) = 0;
    virtual void set_foreground(int colour) = 0;
    virtual void set_background(int colour) = 0;

    // Whether the terminal can erase to end of line and show reverse video;
    // read by the message line and the mode line.
    bool has_erase_eol = true;
    bool has_reverse_video = false;

    // Editing the screen in place, for terminals that can. The redisplay asks
    // first and otherwise rewrites the text. Characters are inserted (as
    // blanks) or deleted at the cursor, the rest of its row shifting; lines
    // are inserted (blank) or deleted at the cursor's row, the rows below
    // shifting and the last rows of the screen falling off or coming in blank.
    // The cursor column is unknown after a line operation. Each says whether
    // it was sent: when it was not, the screen is as it was.
    bool can_edit_characters = false;
    bool can_edit_lines = false;
    bool can_repeat = false;
    virtual bool insert_characters(int) { return false; }
    virtual bool delete_characters(int) { return false; }
    virtual bool insert_lines(int) { return false; }
    virtual bool delete_lines(int) { return false; }
    // Bracketed paste on or off, where the terminal has it (a paste then
    // arrives as KEY_PASTE); off whenever another program has the terminal.
    virtual void bracketed_paste(bool) {}
    // Sends what a mode switch put off (see keypad_close); called before
    // another program is given the terminal.
    virtual void settle_modes() {}
    // Writes the printable character count times.
    virtual void repeat_character(int, int) {}
    // Bytes the operation sends, for choosing the cheapest way to reach a screen.
    virtual int edit_cost(int) const { return 0; }
};
