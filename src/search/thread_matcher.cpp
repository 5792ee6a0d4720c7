#include "search/thread_matcher.hpp"

#include <cstdint>
#include <utility>
#include <vector>

#include "base/char_class.hpp"
#include "base/editor_state.hpp"
#include "terminal/interrupt.hpp"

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
    OP_ASSERT,   // a place test: PAT_BOL, PAT_EOL, PAT_BOW or PAT_EOW in arg
    OP_GROUP_BEGIN,
    OP_GROUP_END,
    OP_MATCH,
};

struct Instruction {
    Op op;
    int arg = 0;     // the character, the place test, or the group number
    int first = 0;   // OP_SPLIT: the preferred way on; a consuming instruction: where it goes on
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

bool is_word_at(const Line* lp, int32_t offset) {
    return is_word_char(static_cast<unsigned char>(lp->text()[offset]));
}

class Machine {
public:
    Machine(const PatternElement* pattern, int direction)
        : head_(current_window->buffer->header), direction_(direction) {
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
        answers_.assign(program_.size() * 256, UNKNOWN);
        for (ThreadList* list : {&current_, &next_}) {
            list->pcs.resize(program_.size());
            list->captures.resize(program_.size() * stride_);
        }
        start_.resize(stride_);
        pending_.resize(program_.size());
    }

    int run(const Position& from, FoundMatch& found) {
        Position p = from;
        long k = 0;  // characters read since the live threads' common reference point
        bool matched = false;
        int last = -1;  // the character read by the last step, while threads lived on
        current_.count = 0;
        for (;;) {
            if (!matched) {
                if (current_.count == 0) {
                    // No thread alive: move straight to the next place a match can start.
                    const int sought = seek_start(p);
                    if (sought == ABORT) return ABORT;
                    if (sought == FALSE) break;
                    k = 0;
                    ++generation_;
                    ++settled_version_;
                    last = -1;
                }
                // With a skip table the start thread reads the literal first, which
                // decides; a candidate the table finds may lie where at_scan_end holds.
                if (marks_[0] != generation_ && (table_ || !scan_end(p))) {
                    start_[0] = Capture{p, k};
                    add(current_, 0, start_.data(), p, k);
                }
                if (last >= 0 && !has_place_tests_) {
                    // The threads are just what they were a character ago: they stay
                    // so over every further character that left them so.
                    if (same_threads(current_, next_)) {
                        settled_[last] = settled_version_;
                        if (!skip_settled(p, k)) return ABORT;
                    } else {
                        ++settled_version_;
                    }
                }
            }
            if (interrupted()) return ABORT;
            Position q = p;
            const int c = step(q);
            ++generation_;
            next_.count = 0;
            for (int i = 0; i < current_.count; ++i) {
                const int pc = current_.pcs[i];
                Capture* caps = &current_.captures[static_cast<size_t>(i) * stride_];
                if (c >= 0 && accepts(pc, c)) {
                    add(next_, program_[pc].first, caps, q, k + 1);
                } else if (program_[pc].op == OP_MATCH) {
                    // Every thread after this one has lower priority.
                    take_match(caps, p, k, found);
                    matched = true;
                    break;
                }
            }
            std::swap(current_, next_);
            if (c < 0 || (matched && current_.count == 0)) break;
            p = q;
            ++k;
            last = c;
        }
        return matched ? TRUE : FALSE;
    }

private:
    struct ThreadList {
        int count = 0;
        std::vector<int> pcs;
        std::vector<Capture> captures;  // stride_ per thread, in the order of pcs
    };

    void add_char(int c) {
        Instruction in{OP_CHAR};
        in.first = static_cast<int>(program_.size()) + 1;
        in.arg = c;
        program_.push_back(in);
    }

    void add_element(const PatternElement& e) {
        const int kind = e.kind & PAT_KIND_MASK;
        const int here = static_cast<int>(program_.size());
        Instruction consume{OP_ELEMENT};
        consume.element = &e;
        consume.first = here + 1;
        if (e.kind & PAT_CLOSURE_MASK) {
            // Each way prefers one more character to stopping.
            Instruction split{OP_SPLIT};
            if (e.kind & PAT_PLUS) {  // here: consume; here+1: split back or on
                program_.push_back(consume);
                split.first = here;
                split.second = here + 2;
                program_.push_back(split);
            } else if (e.kind & PAT_STAR) {  // here: split; here+1: consume, back to the split
                split.first = here + 1;
                split.second = here + 2;
                program_.push_back(split);
                consume.first = here;
                program_.push_back(consume);
            } else {  // PAT_OPTIONAL: here: split; here+1: consume
                split.first = here + 1;
                split.second = here + 2;
                program_.push_back(split);
                consume.first = here + 2;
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
                has_place_tests_ = true;
                Instruction test{OP_ASSERT};
                test.arg = kind;
                program_.push_back(test);
                return;
            }
            default:
                program_.push_back(consume);
        }
    }

    bool same_threads(const ThreadList& a, const ThreadList& b) const {
        if (a.count != b.count) return false;
        for (int i = 0; i < a.count; ++i)
            if (a.pcs[i] != b.pcs[i]) return false;
        for (size_t i = 0, n = static_cast<size_t>(a.count) * stride_; i < n; ++i) {
            const Capture& x = a.captures[i];
            const Capture& y = b.captures[i];
            if (x.pos.line != y.pos.line || x.pos.offset != y.pos.offset || x.length != y.length) return false;
        }
        return true;
    }

    bool settled_break() const { return settled_[static_cast<unsigned char>(LINE_BREAK)] == settled_version_; }

    // Moves p over the characters that leave the threads as they are, stopping
    // short of the places where no match may start; false when the user stops it
    // (asked once a line).
    bool skip_settled(Position& p, long& k) const {
        for (;;) {
            if (interrupted()) return false;
            Line* lp = p.line;
            if (lp == head_) return true;
            const unsigned char* text = reinterpret_cast<const unsigned char*>(lp->text());
            if (direction_ == FORWARD) {
                int32_t off = p.offset;
                while (off < lp->used && settled_[text[off]] == settled_version_) ++off;
                k += off - p.offset;
                p.offset = off;
                if (off < lp->used || lp->next == head_ || !settled_break()) return true;
                p.line = lp->next;
                p.offset = 0;
            } else {
                int32_t off = p.offset;
                while (off > 0 && settled_[text[off - 1]] == settled_version_) --off;
                k += p.offset - off;
                p.offset = off;
                if (off > 0 || lp->prev == head_ || !settled_break()) return true;
                p.line = lp->prev;
                p.offset = lp->prev->used;
            }
            ++k;
        }
    }

    int step(Position& p) const { return step_char(p, direction_, head_); }
    bool scan_end(const Position& p) const { return scan_ends_at(p, direction_, head_); }

    // Moves p to the next start at or beyond it: TRUE, FALSE when none is left,
    // or ABORT.
    int seek_start(Position& p) const {
        if (scan_end(p)) return FALSE;
        if (!table_) return TRUE;
        Position start;
        const long length = find_literal(*table_, direction_, p, start);
        if (length == SCAN_ABORTED) return ABORT;
        if (length == 0) return FALSE;
        p = start;
        return TRUE;
    }

    // Whether the consuming instruction at pc takes c (as char_equal and mceq
    // decide); each answer is worked out once per scan.
    bool accepts(int pc, int c) {
        uint8_t& answer = answers_[static_cast<size_t>(pc) * 256 + c];
        if (answer == UNKNOWN) answer = decide(program_[pc], c) ? YES : NO;
        return answer == YES;
    }

    static bool decide(const Instruction& in, int c) {
        if (in.op == OP_CHAR) return char_equal(c, in.arg);
        return in.op == OP_ELEMENT && mceq(c, *in.element);
    }

    bool holds(int test, Position p) const {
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

    // Adds the thread at pc, following the instructions that read nothing, depth
    // first with the preferred way of each split first. The ways put off, and the
    // group slots to put back once a way is done, wait on pending_.
    void add(ThreadList& list, int pc, Capture* caps, Position p, long k) {
        size_t top = 0;
        for (;;) {
            bool follow = true;
            while (follow && marks_[pc] != generation_) {
                marks_[pc] = generation_;
                const Instruction& in = program_[pc];
                switch (in.op) {
                    case OP_SPLIT:
                        pending_[top++] = Pending{in.second, 0, {}};
                        pc = in.first;
                        break;
                    case OP_ASSERT:
                        follow = holds(in.arg, p);
                        ++pc;
                        break;
                    case OP_GROUP_BEGIN:
                    case OP_GROUP_END: {
                        const int slot = in.op == OP_GROUP_BEGIN ? 2 * in.arg - 1 : 2 * in.arg;
                        pending_[top++] = Pending{-1, slot, caps[slot]};
                        caps[slot] = Capture{p, k - caps[0].length};
                        ++pc;
                        break;
                    }
                    default:
                        push(list, pc, caps);
                        follow = false;
                }
            }
            for (;;) {
                if (top == 0) return;
                const Pending& next = pending_[--top];
                if (next.pc >= 0) {
                    pc = next.pc;
                    break;
                }
                caps[next.slot] = next.saved;
            }
        }
    }

    void push(ThreadList& list, int pc, const Capture* caps) {
        marks_[pc] = generation_;
        const int index = list.count++;
        list.pcs[index] = pc;
        Capture* to = &list.captures[static_cast<size_t>(index) * stride_];
        for (int i = 0; i < stride_; ++i) to[i] = caps[i];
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
    const SkipTable* table_ = nullptr;
    std::vector<Instruction> program_;
    int groups_ = 0;
    int stride_ = 1;
    // The characters over which the threads stay as they are: those whose entry
    // holds the current version (a change of the threads starts a new one).
    bool has_place_tests_ = false;
    uint32_t settled_[256] = {};
    uint32_t settled_version_ = 1;
    enum : uint8_t { UNKNOWN, NO, YES };
    std::vector<uint8_t> answers_;  // 256 per instruction
    std::vector<uint32_t> marks_;  // the generation in which each instruction last got a thread
    uint32_t generation_ = 1;
    ThreadList current_;
    ThreadList next_;
    std::vector<Capture> start_;
    struct Pending {
        int pc;  // a way to follow, or -1: put the saved capture back into slot
        int slot;
        Capture saved;
    };
    std::vector<Pending> pending_;  // one entry at most per instruction
};

}  // namespace

int find_match(const PatternElement* pattern, int direction, const Position& from, FoundMatch& found) {
    Machine machine(pattern, direction);
    return machine.run(from, found);
}
