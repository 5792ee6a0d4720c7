#include "editing/char_line.hpp"

#include "base/editor_state.hpp"
#include "text/column.hpp"
#include "text/line.hpp"
#include "text/undo.hpp"

int insert_tab() {
    if (settings.softtab == 0) return linsert(1, '\t');
    return linsert(settings.softtab - column_at_dot() % settings.softtab, ' ');
}

// The dot is recorded before it steps back, as delete-previous-character does.
int delete_char_before_dot() {
    record_undo(UNDO_CPOS, 0, 0);
    --current_window->dot_offset;
    return delete_chars(1, FALSE);
}
