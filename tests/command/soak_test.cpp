// A deterministic soak: the whole editor runs its edit loop on long pseudo-random
// key sequences, and before every key is read the text store is checked. A
// second run keeps to the editing keys of one buffer and then undoes
// everything, which must give back the starting text byte for byte.
// On a failure the seed, the step and the last keys are printed; a crash is
// replayed with TARNEL_SOAK_TRACE=1, which prints every key as it is read.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/char_class.hpp"
#include "command/bindings.hpp"
#include "command/startup.hpp"
#include "display/redisplay.hpp"
#include "editor_fixture.hpp"
#include "text/text_check.hpp"

namespace {

const std::string ESC = "\x1b", CTLX = "\x18", RET = "\r", ABORT = "\x07";

// One entry of the alphabet: a key or a short sequence typed as a unit (a
// command with its prompt answers), and how often it is chosen.
struct Unit {
    int weight;
    std::vector<std::string> choices;  // one is picked at random
};

// Patterns and replacements the prompts are answered with: with MAGIC on some
// patterns match the empty string; a quoted Return stands for a line break.
const std::vector<std::string> patterns = {"o", "the", "a b", "x", "(", "^", "$", ".", "[a-z]*", "q*", "lazy", "\x11\r"};
const std::vector<std::string> replacements = {"", "O", "xx", "a\x11\rb", "&&", "the"};

// Keys that leave the one buffer and window, cut or bypass its undo history, or
// replay keys. trim-region shortens lines without undo records, so no undo can
// give its blanks back.
const std::set<std::string> outside_one_buffer_undo = {
    CTLX + "<", CTLX + ">",
    CTLX + "2", CTLX + "1", CTLX + "0", CTLX + "O", CTLX + "P", CTLX + "Z", CTLX + "\x1a", CTLX + "^",
    CTLX + "\x0e", CTLX + "\x10", ESC + "\x16", ESC + "\x1a", CTLX + "W",
    CTLX + "(", CTLX + ")", CTLX + "E",
    CTLX + "B" + "second" + RET, CTLX + "B" + "main" + RET, CTLX + "X", CTLX + "B",
    CTLX + "\x14",
    ESC + "\x15",  // delete-undos
};

// Every key of the soak, or only the editing keys of one buffer and window.
std::vector<Unit> alphabet(bool one_buffer_undo) {
    std::vector<Unit> units = {
        // Typing.
        {120, {"a", "b", "e", "o", "t", "x", " ", " ", "(", ")", "{", "}", ".", "A", "Z", "1", "-"}},
        {12, {RET}},
        {4, {"\t"}},
        {3, {"\x0a"}},            // newline-and-indent
        {3, {"\x0f"}},            // open-line
        {2, {"\x03"}},            // insert-space
        {2, {"\x11\x01", "\x11\t", "\x11" "a"}},  // quote-character
        {2, {"\x14"}},            // transpose-characters
        // Motion.
        {30, {"\x01", "\x02", "\x05", "\x06", "\x0e", "\x10"}},
        {6, {"\x16", "\x1a", ESC + "<", ESC + ">", ESC + "V"}},
        {6, {ESC + "F", ESC + "B", ESC + "N", ESC + "P"}},
        {2, {ESC + "G" + "1" + RET, ESC + "G" + "3" + RET, ESC + "G" + "99" + RET}},
        {2, {ESC + "\x06"}},      // goto-matching-fence
        // Deleting, killing and yanking.
        {18, {"\x04", "\x08", "\x7f"}},
        {6, {"\x0b"}},
        {6, {"\x19"}},
        {2, {ESC + "Y"}},
        {5, {"\x17", ESC + "W"}},
        {4, {ESC + "D", ESC + "\x08"}},
        {2, {ESC + "\x17"}},      // kill-paragraph
        {1, {CTLX + "Y", ESC + "\x19"}},
        {2, {CTLX + "\x0f"}},     // delete-blank-lines
        // Undo.
        {10, {"\x1f"}},
        {1, {ESC + "\x15"}},      // delete-undos
        // Mark and region.
        {8, {ESC + " ", ESC + "."}},
        {3, {CTLX + "\x18", CTLX + " ", ESC + "\x07"}},
        {3, {CTLX + "\x0c", CTLX + "\x15"}},
        {2, {CTLX + "\x14", CTLX + "\x04", CTLX + "\x05", ESC + ")", ESC + "("}},
        // Words and paragraphs, case.
        {4, {ESC + "C", ESC + "L", ESC + "U"}},
        {2, {ESC + "Q"}},
        {1, {ESC + "\x03"}},
        // The commands without a key of their own, by name; ^Q Return is a line
        // break, Escape ends the string, and ^G after it keeps that Escape from
        // prefixing the next key when the prompt was never opened.
        {3, {ESC + "X" + "insert-string" + RET + "x\x11\ry" + ESC + ABORT,
             ESC + "X" + "insert-string" + RET + "ab" + ESC + ABORT,
             ESC + "X" + "overwrite-string" + RET + "xy\x11\rz" + ESC + ABORT,
             ESC + "X" + "overwrite-string" + RET + "Q" + ESC + ABORT, ESC + "X" + "wrap-word" + RET}},
        // Narrowing.
        {3, {CTLX + "<", CTLX + ">"}},
        // Windows.
        {10, {CTLX + "2", CTLX + "2", CTLX + "1", CTLX + "0", CTLX + "O", CTLX + "P"}},
        {3, {CTLX + "Z", CTLX + "\x1a", CTLX + "^", CTLX + "\x0e", CTLX + "\x10", ESC + "\x16", ESC + "\x1a"}},
        {1, {CTLX + "W"}},
        {3, {CTLX + "(", CTLX + ")", CTLX + "E"}},
        {1, {"\x0c", CTLX + "="}},
        // Buffers: a second one and back.
        {3, {CTLX + "B" + "second" + RET, CTLX + "B" + "main" + RET, CTLX + "X"}},
        {2, {ESC + "~"}},         // unmark-buffer: the next change must flag the buffer again
        // Modes that change how typing and searching behave.
        {2, {CTLX + "M" + "WRAP" + RET, CTLX + "M" + "OVER" + RET, CTLX + "M" + "MAGIC" + RET,
             CTLX + "M" + "CMODE" + RET, CTLX + "M" + "EXACT" + RET, CTLX + "M" + "REP" + RET}},
        {2, {CTLX + "\x0d" + "WRAP" + RET, CTLX + "\x0d" + "OVER" + RET, CTLX + "\x0d" + "MAGIC" + RET,
             CTLX + "\x0d" + "CMODE" + RET, CTLX + "\x0d" + "REP" + RET}},
        // A prompt opened and answered by whatever keys come next, ^G among them.
        {2, {"\x13", "\x12", ESC + "R", ESC + "\x12", CTLX + "B", CTLX + "M", ESC + "G"}},
        {2, {ABORT}},
    };
    // Searches and replacements with every pattern.
    Unit search{12, {"\x13" + RET}}, replace{4, {}}, query{5, {}}, isearch{5, {}};  // ^S Return: the last pattern
    for (const auto& p : patterns) {
        search.choices.push_back("\x13" + p + RET);
        search.choices.push_back("\x12" + p + RET);
        isearch.choices.push_back(CTLX + "S" + p + "\x13" + "\x12" + RET);
        isearch.choices.push_back(CTLX + "R" + p + "\x7f" + ABORT);
        for (const auto& r : replacements) {
            replace.choices.push_back(ESC + "R" + p + RET + r + RET);
            query.choices.push_back(ESC + "\x12" + p + RET + r + RET + "yn" + ABORT);
            query.choices.push_back(ESC + "\x12" + p + RET + r + RET + "y,u.");
            query.choices.push_back(ESC + "\x12" + p + RET + r + RET + "!");
        }
    }
    units.push_back(search);
    units.push_back(replace);
    units.push_back(query);
    units.push_back(isearch);
    if (!one_buffer_undo) return units;
    std::vector<Unit> kept;
    for (Unit& u : units) {
        std::erase_if(u.choices, [](const std::string& c) { return outside_one_buffer_undo.count(c) > 0; });
        if (!u.choices.empty()) kept.push_back(std::move(u));
    }
    return kept;
}

// The key sequence for one seed, fixed by the seed alone. The choices are taken
// straight from the engine's output (the standard distributions differ between
// libraries), so a seed replays the same keys everywhere.
std::vector<KeyCode> make_keys(unsigned seed, int units, const std::vector<Unit>& alpha) {
    int total = 0;
    for (const auto& u : alpha) total += u.weight;
    std::mt19937 gen(seed);
    auto below = [&gen](size_t n) { return static_cast<size_t>(gen() % n); };
    std::vector<KeyCode> keys;
    for (int i = 0; i < units; ++i) {
        std::string text;
        size_t p = below(100);
        if (p < 4) text = ESC + std::to_string(1 + below(9));
        else if (p < 6) text = ESC + "-" + std::to_string(1 + below(3));
        else if (p < 8) text = "\x15";
        else if (p < 9) text = "\x15" + std::to_string(below(10) * 3);
        int w = static_cast<int>(below(total));
        size_t k = 0;
        while (w >= alpha[k].weight) w -= alpha[k++].weight;
        const Unit& u = alpha[k];
        text += u.choices[below(u.choices.size())];
        for (unsigned char c : text) keys.push_back(c);
    }
    return keys;
}

std::string key_name(KeyCode k) {
    if (k == 0x1B) return "ESC";
    if (k == 0x7F) return "DEL";
    if (k < 0x20) return std::string("^") + static_cast<char>(k + '@');
    if (k == ' ') return "SP";
    return std::string(1, static_cast<char>(k));
}

// The whole text of a buffer, the lines hidden by narrowing included: narrowing
// changes what is shown, not the text.
std::string buffer_text_of(const Buffer* bp) {
    std::string out;
    auto add = [&](const Line* lp) {
        out.append(lp->text(), lp->used);
        out += '\n';
    };
    for (const Line* lp = bp->narrow_top; lp; lp = lp->next) add(lp);
    for (const Line* lp = bp->header->next; lp != bp->header; lp = lp->next) add(lp);
    for (const Line* lp = bp->narrow_bottom; lp; lp = lp->next) add(lp);
    return out;
}

// The text store's invariants, the window layout, and the change flag: a buffer
// whose text changed since the last check must be marked changed. Empty when all hold.
std::string check_editor(std::map<const Buffer*, std::string>& last_text) {
    if (std::string m = editor.message.lastmesg; m.find("Display trap") != std::string::npos) return m;
    if (std::optional<std::string> e = check_text_store()) return *e;
    for (Screen* sp = current_screen; sp; sp = sp->next) {
        int row = 0;
        for (Window* wp = sp->first_window; wp; wp = wp->next) {
            std::string who = std::string("window at row ") + std::to_string(wp->top_row) + " on " + wp->buffer->name;
            if (wp->top_row != row) return who + ": expected to start at row " + std::to_string(row);
            if (wp->rows < 1) return who + ": " + std::to_string(wp->rows) + " rows";
            row += wp->rows + 1;
        }
        if (row != term->rows)
            return std::string("windows of screen ") + sp->name + " end at row " + std::to_string(row) + ", not " +
                   std::to_string(term->rows);
    }
    for (Buffer* bp = buffer_list; bp; bp = bp->next) {
        // The listings ("[Buffers]", "[Completion list]", ...) are rewritten by
        // the editor itself and hold no text of the user's.
        if ((bp->flags & BUFFER_INVISIBLE) && bp->name[0] == '[') continue;
        std::string text = buffer_text_of(bp);
        auto it = last_text.find(bp);
        if (it != last_text.end() && it->second != text && !(bp->flags & BUFFER_CHANGED))
            return std::string(bp->name) + ": text changed without BUFFER_CHANGED";
        last_text[bp] = std::move(text);
    }
    return "";
}

// The fake terminal, checking the editor each time a key is asked for. With
// undo_to_start, once the scripted keys are used up it types undo for as long
// as the current buffer has undo records left.
class SoakTerminal : public FakeTerminal {
public:
    using FakeTerminal::FakeTerminal;
    struct Failed {};

    unsigned seed = 0;
    long step = 0;
    std::deque<KeyCode> recent;
    std::map<const Buffer*, std::string> last_text;
    bool trace = std::getenv("TARNEL_SOAK_TRACE") != nullptr;

    bool undo_to_start = false;
    long undo_keys = 0;
    long edit_keys = 0;       // keys read before the undoing began
    std::string edited_text;  // the text then

    KeyCode get_key() override {
        if (std::string e = check_editor(last_text); !e.empty()) fail(e);
        if (undo_to_start && !keys_left() && current_buffer->undo_list) {
            if (undo_keys == 0) edited_text = buffer_text_of(current_buffer), edit_keys = step;
            // Every undo at the loop's level takes at least one record: more
            // undo keys than keys typed means they went somewhere else.
            if (++undo_keys > edit_keys)
                fail(std::string("undo keys do not empty the undo list; last message: ") + editor.message.lastmesg);
            push_keys({0x1F});  // ^_: undo
        }
        KeyCode k = FakeTerminal::get_key();
        ++step;
        recent.push_back(k);
        if (recent.size() > 40) recent.pop_front();
        if (trace) std::fprintf(stderr, "soak %u #%ld %s\n", seed, step, key_name(k).c_str());
        return k;
    }

private:
    [[noreturn]] void fail(const std::string& e) {
        std::ostringstream keys;
        for (KeyCode k : recent) keys << ' ' << key_name(k);
        ADD_FAILURE() << "seed " << seed << ", after key " << step << ": " << e << "\nlast keys:" << keys.str();
        throw Failed{};
    }
};

class SoakRun : public EditorTest, public ::testing::WithParamInterface<unsigned> {
protected:
    SoakTerminal soak{24, 80};

    void SetUp() override {
        EditorTest::SetUp();
        // The fixture's terminal stands aside for the checking one; odd seeds
        // get a small one, where windows run out of rows and lines are shifted.
        if (GetParam() % 2) soak.set_size(9, 30);
        reset_editor(soak);
        init_bindings();
        init_buffers_and_screen("main");
        init_char_tables();
        init_virtual_screen();
        editor.display.typeahead_probe = [] { return 0; };
        settings.fillcol = 24;  // so that WRAP and fill-paragraph have work to do
        std::string text;
        for (int i = 0; i < 4; ++i)
            text += "The quick brown fox\n  jumps over (the) lazy dog.\n\n{ int x = 1; }\n\tindented line\n" +
                    std::string(90, 'a' + i) + " end\n";
        set_text(text + "last");
    }

    // Runs the edit loop until the keys are used up, the last state checked;
    // false when a check failed on the way.
    bool run(const std::vector<KeyCode>& keys) {
        soak.seed = GetParam();
        try {
            if (play_keys(soak, keys)) {
                ADD_FAILURE() << "seed " << GetParam() << ": the loop ended at key " << soak.step;
                return false;
            }
        } catch (const SoakTerminal::Failed&) {
            return false;
        }
        // The run really covered the keys.
        EXPECT_FALSE(soak.keys_left());
        return true;
    }
};

TEST_P(SoakRun, TextStoreStaysConsistent) {
    static const std::vector<Unit> alpha = alphabet(false);
    if (!run(make_keys(GetParam(), 2000, alpha))) return;
    EXPECT_EQ(check_editor(soak.last_text), "") << "seed " << GetParam() << " at the end";
}

// Nothing in these keys gives up undo history: $undoflag stays 1 (the only value
// at which deletions are recorded), delete-undos and buffer clearing are left
// out, and the allocator reclaims records only when the heap refuses a request.
TEST_P(SoakRun, UndoingEverythingRestoresTheStartingText) {
    static const std::vector<Unit> alpha = alphabet(true);
    const std::string start = buffer_text_of(current_buffer);
    std::vector<KeyCode> keys = make_keys(GetParam(), 500, alpha);
    keys.insert(keys.end(), 3, 0x07);  // ^G: a prompt left open is closed before the undoing
    soak.undo_to_start = true;
    if (!run(keys)) return;
    EXPECT_EQ(settings.undoflag, 1);
    EXPECT_GT(soak.undo_keys, 0);
    EXPECT_NE(soak.edited_text, start) << "seed " << GetParam() << ": the keys changed nothing";
    EXPECT_EQ(current_buffer->undo_list, nullptr);
    EXPECT_EQ(buffer_text_of(current_buffer), start) << "seed " << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Soak, SoakRun, ::testing::Range(1u, 13u),
                         [](const ::testing::TestParamInfo<unsigned>& info) { return "seed" + std::to_string(info.param); });

}  // namespace
