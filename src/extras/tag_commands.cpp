/*
 * Jumps from a word to its definition through the tags file of the current folder, on to further
 * entries, and back. tag_word chooses the folder's record, indexes its file once, seeks to the
 * lines sharing the word's initial and calls follow_tag. re_tag_word calls follow_tag without
 * seeking, so it depends on the file position left by the previous read. return_file and
 * tag_in_same_file tell back_from_tag_word whether to reopen a file or swap with the mark.
 */
#include "extras/tag_commands.hpp"

#include <cstring>

#include "base/char_class.hpp"
#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "base/text_copy.hpp"
#include "editing/motion_commands.hpp"
#include "editing/word.hpp"
#include "extras/tags.hpp"
#include "files/file_commands.hpp"
#include "interaction/prompts.hpp"
#include "search/match.hpp"
#include "search/pattern.hpp"
#include "search/replace.hpp"

namespace {

ExtrasState& xs() { return editor.extras; }

// The folder of the current buffer's file, ending in '/'.
void buffer_directory(char (&directory)[TAG_PATH_LIMIT + 1]) {
    const char* name = current_buffer->file_name;
    const char* slash = std::strrchr(name, '/');
    if (!slash) {
        std::strcpy(directory, "./");
        return;
    }
    // The slash is counted in: "src/a.cpp" has it at index 3, so 4 bytes are copied and give
    // "src/".
    int length = static_cast<int>(slash - name) + 1;
    if (length > TAG_PATH_LIMIT) length = TAG_PATH_LIMIT;
    std::memcpy(directory, name, length);
    directory[length] = '\0';
}

// Makes the tags file of the current buffer's folder current: FALSE when there is none.
int choose_tags_file() {
    char directory[TAG_PATH_LIMIT + 1];
    buffer_directory(directory);
    for (TagsFile* tf = xs().current_tags_file; tf; tf = tf->next)
        if (std::strcmp(tf->directory, directory) == 0) {
            xs().current_tags_file = tf;
            return TRUE;
        }
    bool out_of_memory;
    TagsFile* tf = open_tags_file(directory, &out_of_memory);
    if (!tf) {
        message_write(out_of_memory ? "[OUT OF MEMORY]" : "[Sorry, can't find any 'tags']");
        return FALSE;
    }
    copy_bounded(tf->return_file, current_buffer->file_name, TAG_PATH_LIMIT);
    // The list headed by tags_files owns the record from here on; release_extras_state closes it.
    tf->next = xs().tags_files;
    xs().tags_files = xs().current_tags_file = tf;
    return TRUE;
}

bool word_char_at(const Line* lp, int offset) {
    return offset >= 0 && offset < lp->used && is_word_char(static_cast<unsigned char>(lp->text()[offset]));
}

// The word under the dot, from its start (where the dot is left), or the reply to a prompt.
int word_to_tag(char (&word)[TAG_WORD_LIMIT + 1]) {
    // Whatever ends the prompt without a reply is reduced to FALSE, and the dot has not moved in
    // this case.
    if (!word_char_at_dot()) return prompt_string("Word to tag: ", word, sizeof word) == TRUE ? TRUE : FALSE;
    Window* wp = current_window;
    const Line* lp = wp->dot_line;
    while (word_char_at(lp, wp->dot_offset - 1)) --wp->dot_offset;
    int n = 0;
    while (n < TAG_WORD_LIMIT && word_char_at(lp, wp->dot_offset + n)) {
        word[n] = lp->text()[wp->dot_offset + n];
        ++n;
    }
    word[n] = '\0';
    return TRUE;
}

// Returns FALSE in each case, so follow_tag can pass the result straight on as its own.
int report_bad_entry(TagEntryStatus status, const char* word) {
    if (status == TAG_ENTRY_CLIMBS_OUT)
        message_write("[Tag entry for '%s' names a file outside the tags folder]", word);
    else if (status == TAG_ENTRY_PATH_TOO_LONG)
        message_write("[Tag entry for '%s' names a file too long]", word);
    else
        message_write("[Bad tag entry for '%s']", word);
    return FALSE;
}

// The search for the defining line and then the name, in a buffer set to plain,
// exact matching for the time being.
int search_definition(TagsFile* tf, const TagEntry& entry, bool first_jump) {
    const char* word = tf->tag_word;
    if (first_jump && xs().tag_in_same_file) set_mark(FALSE, 0);
    goto_line_number(FALSE, 1);
    set_search_pattern(entry.pattern);
    free_compiled_replacement();
    SearchState& s = editor.search;
    // The entry's pattern finds the defining line first; the word is then sought from there, so
    // earlier uses of the name in the file are passed over.
    if (scan_for_match(s.plain_forward, FORWARD, 0, 1) == TRUE) {
        set_search_pattern(word);
        return scan_for_match(s.plain_forward, FORWARD, 0, 1);
    }
    // The mark was set under this same condition, so it can undo the move. In the other cases the
    // way back is through return_file.
    if (first_jump && xs().tag_in_same_file)
        exchange_point_and_mark(FALSE, 0);
    else
        find_file_buffer(tf->return_file, FALSE);
    message_write("[Failed to tag '%s']", word);
    return FALSE;
}

// Reads on in the tags file for the next entry of the record's word and jumps to it.
int follow_tag(TagsFile* tf, const char* not_found, bool first_jump) {
    const char* word = tf->tag_word;
    message_write("[Tagging '%s'...]", word);
    char line[TAG_LINE_LIMIT + 1];
    // Each call consumes lines from the open file, so repeated calls walk through successive
    // entries for the same word.
    if (!next_tag_line(tf->file, word, line)) {
        message_write(not_found, word);
        return FALSE;
    }
    TagEntry entry;
    TagEntryStatus parsed = parse_tag_line(line, tf->directory, entry);
    if (parsed != TAG_ENTRY_OK) return report_bad_entry(parsed, word);

    // search_definition overwrites the user's search pattern, so a copy is kept and put back below
    // whether or not the jump succeeds.
    char saved_search[PATTERN_SIZE];
    std::strcpy(saved_search, editor.search.search_pattern);
    // Decided before find_file_buffer can switch buffers, as the comparison needs the buffer the
    // jump starts from.
    xs().tag_in_same_file = std::strcmp(entry.file, current_buffer->file_name) == 0;
    int status = xs().tag_in_same_file ? TRUE : find_file_buffer(entry.file, FALSE);
    if (status == TRUE) {
        // A failed search may switch to return_file and change current_buffer, so the pointer is
        // kept to restore the modes on the buffer they came from.
        Buffer* searched = current_buffer;
        int modes = searched->modes;
        searched->modes = (modes | MODE_EXACT) & ~MODE_MAGIC;
        status = search_definition(tf, entry, first_jump);
        searched->modes = modes;
    } else {
        status = FALSE;
    }
    set_search_pattern(saved_search);
    return status;
}

}  // namespace

int tag_word(int, int) {
    Window* wp = current_window;
    // word_to_tag moves the dot to the start of the word. The original place is put back before
    // the jump, so the mark set later records where the user really was.
    Line* dot_line = wp->dot_line;
    int dot_offset = wp->dot_offset;
    if (choose_tags_file() != TRUE) return FALSE;
    TagsFile* tf = xs().current_tags_file;

    if (word_to_tag(tf->tag_word) != TRUE) return FALSE;
    // The index is built on the first lookup only and stays with the record for later ones.
    if (!tf->indexed) {
        message_write("[Indexing 'tags' file, please wait...]");
        index_tags(tf->file, tf->index);
        tf->indexed = 1;
    }
    wp->dot_line = dot_line;
    wp->dot_offset = dot_offset;

    // "main" gives slot 27 + 12 = 39. A word starting with a digit gives -1, and an index entry of
    // -1 means that no line has this initial; both end here.
    int slot = tag_index_slot(static_cast<unsigned char>(tf->tag_word[0]));
    if (slot < 0 || tf->index[slot] < 0) {
        message_write("[No tag entry for '%s' found]", tf->tag_word);
        return FALSE;
    }
    // The offset is only the start of the run for this initial; next_tag_line skips the lines that
    // sort before the word.
    std::fseek(tf->file, tf->index[slot], SEEK_SET);
    copy_bounded(tf->return_file, current_buffer->file_name, TAG_PATH_LIMIT);
    xs().last_tag_found = follow_tag(tf, "[No tag entry for '%s' found]", true) == TRUE;
    return xs().last_tag_found ? TRUE : FALSE;
}

int re_tag_word(int, int) {
    TagsFile* tf = xs().current_tags_file;
    // Needs a successful tag_word before it and a return_file that back_from_tag_word has not
    // cleared.
    if (!tf || !tf->return_file[0] || !xs().last_tag_found) return FALSE;
    return follow_tag(tf, "[No additional tag entry for '%s' found]", false);
}

int back_from_tag_word(int, int) {
    TagsFile* tf = xs().current_tags_file;
    if (tf && tf->return_file[0]) {
        if (xs().tag_in_same_file)
            exchange_point_and_mark(FALSE, 0);
        else
            find_file_buffer(tf->return_file, FALSE);
        // Once cleared, a second call does nothing but still returns TRUE, and re_tag_word refuses
        // until the next tag_word.
        tf->return_file[0] = '\0';
    }
    return TRUE;
}
