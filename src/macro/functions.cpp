/*
 * Turns a function name found on a command line into a text value. evaluate_function finds the
 * name's row in function_table, fetches as many arguments as the row asks for, and hands them to
 * compute, whose switch over rows does the work or passes it to a helper above. Arguments and
 * results are text; the integer cases convert on the way in and out. Fetching consumes the current
 * command line, so the order of fetches decides which token belongs to which function. Some cases
 * also act on shared state: they move settings.seed, run a buffer, read keys or change the case
 * tables.
 */
#include "macro/functions.hpp"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/char_class.hpp"
#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "command/bindings.hpp"
#include "command/command_files.hpp"
#include "extras/abbreviation.hpp"
#include "files/file_io.hpp"
#include "interaction/keys.hpp"
#include "macro/command_lines.hpp"
#include "macro/tokens.hpp"
#include "macro/values.hpp"
#include "text/buffer.hpp"
#include "text/column.hpp"
#include "text/line_number.hpp"

namespace {

// Arithmetic wraps at 32 bits, as two's complement.
int wrap(std::uint32_t value) { return static_cast<int>(value); }
// Signed overflow is undefined in C++, so the integer cases compute on unsigned values made here
// and turn the result back with wrap.
std::uint32_t u(int value) { return static_cast<std::uint32_t>(value); }

std::string from_integer(int value) { return integer_to_text(value); }
std::string from_truth(bool value) { return truth_text(value); }

// Accepts blanks, one optional sign, then digits with at most one point, then blanks: " -1.5 "
// passes, "1.2.3" stops at the second point and fails. No digit is demanded, so the empty text
// passes as well.
bool is_number(std::string_view a) {
    std::size_t i = 0;
    auto blanks = [&] {
        while (i < a.size() && (a[i] == ' ' || a[i] == '\t')) ++i;
    };
    blanks();
    if (i < a.size() && (a[i] == '+' || a[i] == '-')) ++i;
    bool point = false;
    for (; i < a.size(); ++i) {
        if (a[i] == '.' && !point) point = true;
        else if (a[i] < '0' || a[i] > '9') break;
    }
    blanks();
    // Anything left after the trailing blanks, such as the x of "12x", makes the text no number.
    return i == a.size();
}

// Gives the 1-based position of the first b in a, or 0 when there is none: "l" in "hello" matches
// at start 2 and gives 3. An empty b is found at 1, unless a is empty too.
int sindex(std::string_view a, std::string_view b) {
    if (b.empty()) return a.empty() ? 0 : 1;
    // The current buffer's exact mode decides whether case counts, so the same call can give
    // different results in different buffers.
    bool exact = current_buffer->modes & MODE_EXACT;
    auto same = [exact](char x, char y) {
        return exact ? x == y : to_upper(static_cast<unsigned char>(x)) == to_upper(static_cast<unsigned char>(y));
    };
    // Adding b.size() to start, rather than subtracting it from a.size(), keeps the unsigned
    // comparison right when b is longer than a; the loop then doesn't run at all.
    for (std::size_t start = 0; start + b.size() <= a.size(); ++start) {
        std::size_t k = 0;
        while (k < b.size() && same(a[start + k], b[k])) ++k;
        if (k == b.size()) return static_cast<int>(start) + 1;
    }
    return 0;
}

// A start below 1 counts as 1 and one beyond the end as the last character;
// nothing is read outside the text.
std::string mid(std::string_view a, int start, int count) {
    if (a.empty() || count <= 0) return "";
    // With "abcdef", start 3 and count 2 give from 2 and "cd"; start 9 is pulled back to 5 and
    // gives "f". substr itself shortens a count that runs past the end.
    std::size_t from = start < 1 ? 0 : static_cast<std::size_t>(start) - 1;
    if (from >= a.size()) from = a.size() - 1;
    return std::string(a.substr(from, static_cast<std::size_t>(count)));
}

// A character of b without a partner in a shorter c stays as it is.
std::string xlate(std::string_view a, std::string_view b, std::string_view c) {
    std::string out(a);
    for (char& ch : out) {
        // The first occurrence in b decides when b repeats a character. With b "abc" and c "xy",
        // "cab" becomes "cxy": the c has position 2, which is outside the two characters of c.
        std::size_t at = b.find(ch);
        if (at != std::string_view::npos && at < c.size()) ch = c[at];
    }
    return out;
}

// Checks the range before the mark table is indexed, then that the mark is set. Returns the number
// itself or -1 after a message; mkcol and mkline must test for -1 before using it as an index.
int mark_number(int a) {
    if (a < 0 || a >= MARK_COUNT || !current_window->mark_line[a]) {
        message_write("No mark %d in this window", a);
        return -1;
    }
    return a;
}

// One step of the Park-Miller generator (multiplier 16807, modulus 2^31 - 1) on
// $seed; Schrage's method keeps 16807 * seed within 32 bits.
int next_random() {
    int state = settings.seed;
    int next = 16807 * (state % 127773) - 2836 * (state / 127773);
    // The difference can fall below 1 and is then brought back into range by adding the modulus: a
    // seed of 127773 gives 0 - 2836, which becomes 2147480811.
    if (next <= 0) next += 2147483647;
    settings.seed = next;
    return next;
}

// GROUP_LIMIT itself is a valid index. A number out of range gives "ERROR", while a group without
// text gives the empty text.
std::string group(int a) {
    if (a < 0 || a > GROUP_LIMIT) return ERROR_TEXT;
    const char* text = editor.search.group_text[a];
    return text ? text : "";
}

// The result is whatever settings.rval holds after the run; the status of run_buffer is not looked
// at. The executing flag is put back afterwards so that the caller goes on in the mode it was in.
std::string call_procedure(std::string_view name) {
    Buffer* bp = find_procedure(std::string(name).c_str());
    if (!bp) return ERROR_TEXT;
    // The parameters come from the rest of the calling line, even in a directive.
    int saved_executing = executing_command_line;
    executing_command_line = 1;
    run_buffer(bp);
    executing_command_line = saved_executing;
    return settings.rval;
}

// Evaluates the argument's text once more as a token, so a variable holding "%x" leads to the
// value of %x. If that token is a function, its own arguments are taken from the rest of the
// command line.
std::string indirect(std::string_view a) {
    std::string value;
    return evaluate_token(a, value) ? value : "";
}

// The row of a function name, for the cases below.
constexpr int F(std::string_view name) {
    for (std::size_t i = 0; i < function_table.size(); ++i)
        if (name == function_table[i].name) return static_cast<int>(i);
    // Reaching a throw is not allowed in a constant expression, so a misspelt name in a case label
    // stops the build instead of becoming a dead case.
    throw "not a function name";
}

// arg must point at three strings, since a and b are bound at once and two cases read arg[2];
// those a function doesn't take are empty. ia and ib convert anew on each call and give 0 for text
// without leading digits.
std::string compute(int row, const std::string* arg) {
    const std::string& a = arg[0];
    const std::string& b = arg[1];
    auto ia = [&] { return text_to_integer(a); };
    auto ib = [&] { return text_to_integer(b); };
    switch (row) {
    case F("abbrev"): {
        const char* expansion = find_abbreviation(a.c_str());
        return expansion ? expansion : "";
    }
    // The most negative integer has no positive counterpart and comes back unchanged.
    case F("abs"): return from_integer(ia() < 0 ? wrap(0u - u(ia())) : ia());
    case F("add"): return from_integer(wrap(u(ia()) + u(ib())));
    case F("and"): return from_truth(truth_of(a) && truth_of(b));
    // The byte is read as signed, so characters from 128 up give negative numbers: byte 233 gives
    // -23.
    case F("ascii"): return from_integer(a.empty() ? 0 : static_cast<signed char>(a[0]));
    case F("band"): return from_integer(ia() & ib());
    case F("bind"): return binding_name_of_text(a.c_str());
    case F("bnot"): return from_integer(~ia());
    case F("bor"): return from_integer(ia() | ib());
    case F("bxor"): return from_integer(ia() ^ ib());
    case F("call"): return call_procedure(a);
    case F("cat"): return a + b;
    // Just the low eight bits count, so 321 gives "A" (65). Code 0 gives the empty text, as values
    // are handed on as NUL-terminated strings elsewhere.
    case F("chr"): {
        char c = static_cast<char>(ia() & 0xFF);
        return c ? std::string(1, c) : "";
    }
    case F("divide"): case F("modulo"): {
        if (ib() == 0) {
            message_write("%%Division by Zero is illegal");
            return ERROR_TEXT;
        }
        // INT_MIN / -1 wraps to INT_MIN (and leaves no remainder) instead of trapping.
        if (ib() == -1) return from_integer(row == F("divide") ? wrap(0u - u(ia())) : 0);
        // Division truncates toward zero and the remainder takes the sign of the dividend: -7 and
        // 2 give -3 and -1.
        return from_integer(row == F("divide") ? ia() / ib() : ia() % ib());
    }
    case F("env"): {
        const char* value = std::getenv(a.c_str());
        return value ? value : "";
    }
    // Compares integers, so two texts without digits are equal, both being 0; sequal is the one
    // that compares the text.
    case F("equal"): return from_truth(ia() == ib());
    case F("exist"): return from_truth(file_exists(a.c_str()) != 0);
    case F("find"): {
        char path[FILE_NAME_SIZE];
        return find_command_file(a.c_str(), TRUE, path) ? path : "";
    }
    case F("greater"): return from_truth(ia() > ib());
    case F("group"): return group(ia());
    case F("gtc"): {
        char text[16];
        key_to_text(read_prefixed_key(), text);
        return text;
    }
    case F("gtk"): {
        char c = static_cast<char>(read_raw_key() & 0xFF);
        return c ? std::string(1, c) : "";
    }
    case F("indirect"): return indirect(a);
    case F("isnum"): return from_truth(is_number(a));
    case F("left"): return ib() <= 0 ? "" : a.substr(0, static_cast<std::size_t>(ib()));
    case F("length"): return from_integer(static_cast<int>(a.size()));
    case F("less"): return from_truth(ia() < ib());
    case F("lower"): {
        std::string out(a);
        for (char& c : out) c = static_cast<char>(to_lower(static_cast<unsigned char>(c)));
        return out;
    }
    case F("mid"): return mid(a, ib(), text_to_integer(arg[2]));
    case F("mkcol"): {
        int mark = mark_number(ia());
        if (mark < 0) return "-1";
        return from_integer(column_of_offset(current_window->mark_line[mark], current_window->mark_offset[mark]));
    }
    case F("mkline"): {
        int mark = mark_number(ia());
        if (mark < 0) return "0";
        return from_integer(line_number_of(current_buffer, current_window->mark_line[mark]));
    }
    case F("negate"): return from_integer(wrap(0u - u(ia())));
    case F("not"): return from_truth(!truth_of(a));
    case F("or"): return from_truth(truth_of(a) || truth_of(b));
    case F("reverse"): return std::string(a.rbegin(), a.rend());
    case F("right"): {
        // A negative count gives the empty text.
        if (ib() <= 0) return "";
        std::size_t n = static_cast<std::size_t>(ib());
        return n >= a.size() ? a : a.substr(a.size() - n);
    }
    case F("rnd"): {
        // |INT_MIN| is taken unsigned; the range 0 has no numbers to draw, so it gives 0.
        std::uint32_t range = ia() < 0 ? 0u - u(ia()) : u(ia());
        // The generator is stepped before the range is looked at, so a range of 0 moves the seed
        // too. For a range of 6, state % 6 + 1 lies between 1 and 6.
        std::uint32_t state = u(next_random());
        return from_integer(range == 0 ? 0 : wrap(state % range + 1));
    }
    case F("sequal"): return from_truth(a == b);
    case F("sgreater"): return from_truth(std::strcmp(a.c_str(), b.c_str()) > 0);
    case F("sindex"): return from_integer(sindex(a, b));
    case F("sless"): return from_truth(std::strcmp(a.c_str(), b.c_str()) < 0);
    case F("slower"): set_lower_entry(a.c_str(), b.c_str()); return "";
    case F("subtract"): return from_integer(wrap(u(ia()) - u(ib())));
    case F("supper"): set_upper_entry(a.c_str(), b.c_str()); return "";
    case F("times"): return from_integer(wrap(u(ia()) * u(ib())));
    case F("trim"): {
        std::size_t end = a.find_last_not_of(" \t");
        return end == std::string::npos ? "" : a.substr(0, end + 1);
    }
    case F("true"): return from_truth(ia() == 42);
    case F("upper"): {
        std::string out(a);
        for (char& c : out) c = static_cast<char>(to_upper(static_cast<unsigned char>(c)));
        return out;
    }
    case F("xlate"): return xlate(a, b, arg[2]);
    default: return ERROR_TEXT;
    }
}

}  // namespace

// Over three characters, as strncmp would: "ad" finds nothing, "or" finds or.
int find_function(std::string_view name) {
    // Letters after the third are ignored on both sides, so "subxyz" finds subtract. The binary
    // search relies on the order that functions.hpp asserts for exactly these three letters.
    name = name.substr(0, 3);
    int low = 0;
    int high = static_cast<int>(function_table.size()) - 1;
    while (low <= high) {
        int probe = (low + high) / 2;
        std::string_view row = std::string_view(function_table[probe].name).substr(0, 3);
        if (name == row) return probe;
        if (name < row) high = probe - 1;
        else low = probe + 1;
    }
    return -1;
}

void evaluate_function(std::string_view name, std::string& value) {
    char lower[VALUE_SIZE];
    std::size_t length = name.size() < VALUE_SIZE - 1 ? name.size() : VALUE_SIZE - 1;
    for (std::size_t i = 0; i < length; ++i) lower[i] = static_cast<char>(to_lower(static_cast<unsigned char>(name[i])));
    lower[length] = '\0';
    int row = find_function(std::string_view(lower, length));
    if (row < 0) {
        message_write("%%No such function as '%s'", lower);
        value = ERROR_TEXT;
        return;
    }
    std::string arg[3];
    // Each fetch takes the next token, and a nested function takes its own arguments before
    // returning: in "&add 1 &times 2 3" the second fetch for add uses up 2 and 3, giving 1 + 6 =
    // 7. All must be fetched before compute, because call and indirect may read on from the same
    // line.
    for (int i = 0; i < function_table[row].arguments; ++i)
        if (fetch_argument(arg[i]) != TRUE) {
            value = ERROR_TEXT;
            return;
        }
    value = compute(row, arg);
    // Functions such as cat can build more than a value may hold, two full arguments making 254
    // characters, so the cut is made once here for all of them.
    if (value.size() > VALUE_LIMIT) value.resize(VALUE_LIMIT);
}
