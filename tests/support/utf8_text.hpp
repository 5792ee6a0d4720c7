// UTF-8 text for as long as the guard lives: the text state's switch, and the
// C library's character type, whose wcwidth gives the columns.
#pragma once
#include <clocale>

#include "base/editor_state.hpp"

struct Utf8Text {
    Utf8Text() {
        ok = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
        editor.text.utf8 = true;
    }
    ~Utf8Text() {
        std::setlocale(LC_CTYPE, "C");
        editor.text.utf8 = false;
    }
    Utf8Text(const Utf8Text&) = delete;
    Utf8Text& operator=(const Utf8Text&) = delete;
    bool ok;  // false when the machine has no C.UTF-8 locale
};
