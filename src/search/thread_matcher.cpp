#include "search/thread_matcher.hpp"

#include <cstdint>
#include <utility>
#include <vector>

#include "command/editor_state.hpp"
#include "editing/char_class.hpp"
#include "search/pattern.hpp"

// The element array becomes a small program. Consuming instructions read one
// character; the others are followed at once when a thread reaches them. Threads
// are kept in priority order, the order in which backtracking would try them:
// an earlier start before a later one, and a closure that takes one more
// character before the one that stops. A thread reaching an instruction that a
// thread of higher priority already holds at the same place is dropped: it
// would do exactly what that one does, and backtracking would only have come to
// it had that one failed. So the first thread to match is the match a
// backtracking matcher finds, with its groups, and each character is read once
// per instruction at most.

namespace {

enum Op : uint8_t {
    OP_CHAR,     // the literal character arg (case-blind unless EXACT)
    OP_ELEMENT,  // one character that the element accepts
    OP_SPLIT,    // go on at first, and with lower priority at second
    OP_JUMP,     // go on at first
    OP_ASSERT,   // a place test: PAT_BOL, PAT_EOL, PAT_BOW or PAT_EOW in arg
    OP_GROUP_BEGIN,
    OP_GROUP_END,
    OP_MATCH,
};

struct Instruction {
    Op op;
    int arg = 0;     // the character, the place test, or the group number
    int folded = 0;  // OP_CHAR: the character's upper-case partner
    int first = 0;   // OP_SPLIT: the preferred way on; OP_JUMP: where to go on
    int second = 0;  // OP_SPLIT: the other way
    const PatternElement* element = nullptr;
};

// What a thread carries: slot 0 holds its start (position, and the character
// count at which it started); slots 2n-1 and 2n hold group n's begin and end
// (position, and the match length there).
struct Capture {
    Position pos;
    long length = 0;
};

int fold(int c) { return is_lower(c) ? to_upper(c) : c; }

bool is_word_at(const Line* lp, int32_t offset) {
    return is_word_char(static_cast<unsigned char>(lp->text()[offset]));
}

class Machine {
public:
    Machine(const PatternElement* pattern, int direction)
        : head_(current_window->buffer->header),
          direction_(direction),
          exact_((current_window->buffer->modes & MODE_EXACT) != 0) {
        const PatternElement* e = pattern;
        if (e->kind == PAT_SKIP_LITERAL) {
            if (e->table->last_index >= 0) table_ = e->table;
            if (table_)
                for (const char* t = table_->text; *t; ++t) add_char(static_cast<unsigned char>(*t));
            ++e;
        }
        for (; e->kind != PAT_END; ++e) add_element(*e);
        program_.push_back(Instruction{OP_MATCH});
        stride_ = 1 + 2 * groups_;
        marks_.assign(program_.size(), 0);
        for (ThreadList* list : {&current_, &next_}) {
            list->pcs.reserve(program_.size());
            list->captures.resize(program_.size() * stride_);
        }
        start_.resize(stride_);
    }

    bool run(const Position& from, FoundMatch& found) {
        Position p = from;
        long k = 0;  // characters read since the live threads' common reference point
        bool matched = false;
        current_.pcs.clear();
        for (;;) {
            if (!matched) {
                if (current_.pcs.empty()) {
                    // No thread alive: move straight to the next place a match can start.
                    if (!seek_start(p)) break;
                    k = 0;
                    ++generation_;
                }
                // With a skip table the start thread reads the literal first, which
                // decides; a candidate the table finds may lie where at_scan_end holds.
                if (table_ || !at_scan_end(p, direction_)) {
                    start_[0] = Capture{p, k};
                    add(current_, 0, start_.data(), p, k);
                }
            }
            Position q = p;
            const int c = next_char(q, direction_);
            ++generation_;
            next_.pcs.clear();
            for (size_t i = 0; i < current_.pcs.size(); ++i) {
                const int pc = current_.pcs[i];
                Capture* caps = &current_.captures[i * stride_];
                const Instruction& in = program_[pc];
                if (in.op == OP_MATCH) {
                    // Every thread after this one has lower priority.
                    take_match(caps, p, k, found);
                    matched = true;
                    break;
                }
                if (c >= 0 && accepts(in, c)) add(next_, pc + 1, caps, q, k + 1);
            }
            std::swap(current_, next_);
            if (c < 0 || (matched && current_.pcs.empty())) break;
            p = q;
            ++k;
        }
        return matched;
    }

private:
    struct ThreadList {
        std::vector<int> pcs;
        std::vector<Capture> captures;  // stride_ per thread, in the order of pcs
    };

    void add_char(int c) {
        Instruction in{OP_CHAR};
        in.arg = c;
        in.folded = fold(c);
        program_.push_back(in);
    }

    void add_element(const PatternElement& e) {
        const int kind = e.kind & PAT_KIND_MASK;
        Instruction consume{OP_ELEMENT};
        consume.element = &e;
        if (e.kind & PAT_CLOSURE_MASK) {
            // Each way prefers one more character to stopping.
            const int here = static_cast<int>(program_.size());
            Instruction split{OP_SPLIT};
            if (e.kind & PAT_PLUS) {  // here: consume; here+1: split back or on
                program_.push_back(consume);
                split.first = here;
                split.second = here + 2;
                program_.push_back(split);
            } else if (e.kind & PAT_STAR) {  // here: split; here+1: consume; here+2: jump back
                split.first = here + 1;
                split.second = here + 3;
                program_.push_back(split);
                program_.push_back(consume);
                Instruction back{OP_JUMP};
                back.first = here;
                program_.push_back(back);
            } else {  // PAT_OPTIONAL: here: split; here+1: consume
                split.first = here + 1;
                split.second = here + 2;
                program_.push_back(split);
                program_.push_back(consume);
            }
            return;
        }
        switch (kind) {
            case PAT_LITERAL:
                for (const char* t = e.text; *t; ++t) add_char(static_cast<unsigned char>(*t));
                return;
            case PAT_GROUP_BEGIN:
            case PAT_GROUP_END: {
                Instruction mark{kind == PAT_GROUP_BEGIN ? OP_GROUP_BEGIN : OP_GROUP_END};
                mark.arg = e.character;
                if (e.character > groups_) groups_ = e.character;
                program_.push_back(mark);
                return;
            }
            case PAT_BOL:
            case PAT_EOL:
            case PAT_BOW:
            case PAT_EOW: {
                Instruction test{OP_ASSERT};
                test.arg = kind;
                program_.push_back(test);
                return;
            }
            default:
                program_.push_back(consume);
        }
    }

    // The next start at or beyond p; false when none is left.
    bool seek_start(Position& p) const {
        if (at_scan_end(p, direction_)) return false;
        if (!table_) return true;
        Position start;
        if (find_literal(*table_, direction_, p, start) == 0) return false;
        p = start;
        return true;
    }

    bool accepts(const Instruction& in, int c) const {
        if (in.op == OP_CHAR) return c == in.arg || (!exact_ && fold(c) == in.folded);
        if (in.op != OP_ELEMENT) return false;
        const PatternElement& e = *in.element;
        switch (e.kind & PAT_KIND_MASK) {
            case PAT_CHAR:
                return c == (e.character & 0xFF) || (!exact_ && fold(c) == fold(e.character & 0xFF));
            case PAT_ANY:
                return c != LINE_BREAK;
            case PAT_CLASS:
                return class_has(e.set, c) || (!exact_ && is_letter(c) && class_has(e.set, flip_case(c)));
            case PAT_NOT_CLASS:
                return !class_has(e.set, c) && !(!exact_ && is_letter(c) && class_has(e.set, flip_case(c)));
            default:
                return mceq(c, e);  // reports the unknown kind
        }
    }

    bool holds(int test, const Position& p) const {
        if (p.line == head_) return false;  // no place test holds at the end of the buffer
        const Line* lp = p.line;
        switch (test) {
            case PAT_BOL:
                return p.offset == 0;
            case PAT_EOL:
                return p.offset == lp->used;
            case PAT_BOW:
                return p.offset < lp->used && is_word_at(lp, p.offset) && (p.offset == 0 || !is_word_at(lp, p.offset - 1));
            default:  // PAT_EOW
                return p.offset != 0 && (p.offset == lp->used || !is_word_at(lp, p.offset)) &&
                       is_word_at(lp, p.offset - 1);
        }
    }

    // Adds the thread at pc, following the instructions that read nothing.
    void add(ThreadList& list, int pc, Capture* caps, const Position& p, long k) {
        for (;;) {
            if (marks_[pc] == generation_) return;
            marks_[pc] = generation_;
            const Instruction& in = program_[pc];
            switch (in.op) {
                case OP_JUMP:
                    pc = in.first;
                    continue;
                case OP_SPLIT:
                    add(list, in.first, caps, p, k);
                    pc = in.second;
                    continue;
                case OP_ASSERT:
                    if (!holds(in.arg, p)) return;
                    ++pc;
                    continue;
                case OP_GROUP_BEGIN:
                case OP_GROUP_END: {
                    Capture& slot = caps[in.op == OP_GROUP_BEGIN ? 2 * in.arg - 1 : 2 * in.arg];
                    const Capture saved = slot;
                    slot = Capture{p, k - caps[0].length};
                    add(list, pc + 1, caps, p, k);
                    slot = saved;
                    return;
                }
                default: {
                    const size_t index = list.pcs.size();
                    list.pcs.push_back(pc);
                    Capture* to = &list.captures[index * stride_];
                    for (int i = 0; i < stride_; ++i) to[i] = caps[i];
                    return;
                }
            }
        }
    }

    void take_match(const Capture* caps, const Position& far, long k, FoundMatch& found) const {
        found.start = caps[0].pos;
        found.far = far;
        found.length = k - caps[0].length;
        found.groups = groups_;
        const bool forward = direction_ == FORWARD;
        for (int n = 1; n <= groups_; ++n) {
            const Capture& begin = caps[2 * n - 1];
            const Capture& end = caps[2 * n];
            found.group_region[n] = Region{begin.pos.line, begin.pos.offset, forward ? -begin.length : begin.length};
            found.group_end_length[n] = forward ? end.length : -end.length;
        }
    }

    Line* head_;
    int direction_;
    bool exact_;
    const SkipTable* table_ = nullptr;
    std::vector<Instruction> program_;
    int groups_ = 0;
    int stride_ = 1;
    std::vector<uint32_t> marks_;  // the generation in which each instruction last got a thread
    uint32_t generation_ = 1;
    ThreadList current_;
    ThreadList next_;
    std::vector<Capture> start_;
};

}  // namespace

bool find_match(const PatternElement* pattern, int direction, const Position& from, FoundMatch& found) {
    Machine machine(pattern, direction);
    return machine.run(from, found);
}
