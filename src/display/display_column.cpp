#include "display/display_column.hpp"

#include "command/editor_state.hpp"

// Kept beside virtual_put_char so that the cursor and highlight columns always
// agree with what the rows show.
int display_column_of(const Line* lp, int offset) {
    int column = 0;
    const char* text = lp->text();
    if (offset > lp->used) offset = lp->used;
    for (int i = 0; i < offset; ++i) {
        int c = static_cast<unsigned char>(text[i]);
        if (c == '\t' && settings.hardtab > 0) {
            column += settings.hardtab - column % settings.hardtab;
            continue;
        }
        if (settings.disphigh && c >= 0x80) {
            column += 2;
            c -= 0x80;
        }
        column += (c < 0x20 || c == 0x7F) ? 2 : 1;
    }
    return column;
}
