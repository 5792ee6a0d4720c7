/*
 * Paints a buffer's lines straight into the virtual screen a page at a time, or gives the buffer a
 * window and marks that for redisplay. show_list_buffer takes the pop-up path only when no window
 * shows the buffer yet. The pop-up overwrites rows that belong to windows, so it ends by having
 * them all redrawn.
 */
#include "interaction/listing.hpp"

#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "display/redisplay.hpp"
#include "display/virtual_screen.hpp"
#include "interaction/keys.hpp"
#include "text/line.hpp"
#include "windows/window.hpp"

namespace {

// A null line skips the text, so the erase leaves the whole row blank.
void draw_listing_row(int row, const Line* lp) {
    VideoRow* vp = virtual_row(row);
    if (!vp) return;
    virtual_move(row, 0);
    if (lp)
        virtual_put_line(lp);
    if (editor.display.write_column < 0) editor.display.write_column = 0;
    virtual_erase_eol();
    vp->wanted_fg = editor.text.global_fg_color;
    vp->wanted_bg = editor.text.global_bg_color;
    vp->highlight_start = NO_HIGHLIGHT_START;
    vp->highlight_end = NO_HIGHLIGHT_END;
    vp->flags |= ROW_CHANGED;
}

// Waits for a key when $popwait is on; false when the key ends the listing
// (it is handed back to be read as the next command key).
bool wait_for_blank() {
    if (!settings.popwait) return true;
    KeyCode key = read_key();
    if (key == ' ') return true;
    push_back_key(key);
    return false;
}

}  // namespace

int popup_buffer(Buffer* bp) {
    append_line(bp, "------------------------------------------");
    int page = term->rows - (settings.modeflag ? 1 : 0);
    if (page < 1) page = 1;
    Line* header = bp->header;
    int row = 0;
    bool later_page = false;
    bool paused_last = false;
    for (Line* lp = header->next; lp != header; lp = lp->next) {
        draw_listing_row(row++, lp);
        if (row < page) continue;
        update_physical(FALSE);
        message_force("--- more ---");
        term->flush();
        // The wait comes before the end test, so a listing that exactly fills its last page pauses
        // once, here, and paused_last skips the final wait below.
        if (!wait_for_blank() || lp->next == header) {
            paused_last = true;
            break;
        }
        // With 23 rows and 30 lines, the second page fills rows 0 to 6 and rows 7 to 22 are
        // blanked after the loop.
        row = 0;
        later_page = true;
    }
    if (!paused_last) {
        // The rest of a later page is blanked so that no line of the previous page
        // seems to belong to this one.
        if (later_page)
            while (row < page) draw_listing_row(row++, nullptr);
        update_physical(FALSE);
        term->flush();
        wait_for_blank();
    }
    redraw_all_windows();
    return TRUE;
}

int show_list_buffer(Buffer* bp) {
    bool shown = false;
    for (Window* wp = window_list; wp; wp = wp->next)
        if (wp->buffer == bp) shown = true;
    if (!shown) {
        if (settings.popflag) return popup_buffer(bp);
        if (!window_list->next) {
            if (split_window(FALSE, 0) != TRUE) return FALSE;
        }
        // Takes the first window other than the current one, which keeps its buffer.
        Window* wp = window_list;
        while (wp && wp == current_window) wp = wp->next;
        if (!wp) return FALSE;
        release_window_buffer(wp);
        wp->buffer = bp;
        ++bp->window_count;
    }
    // The buffer may have been refilled since a window last showed it, so point and marks must not
    // keep their old lines.
    for (Window* wp = window_list; wp; wp = wp->next) {
        if (wp->buffer != bp) continue;
        wp->top_line = wp->dot_line = bp->header->next;
        wp->dot_offset = 0;
        for (int i = 0; i < MARK_COUNT; ++i) {
            wp->mark_line[i] = nullptr;
            wp->mark_offset[i] = 0;
        }
        wp->flags |= WINDOW_HARD | WINDOW_MODE;
    }
    bp->modes |= MODE_VIEW;
    redraw_mode_lines();
    return TRUE;
}
