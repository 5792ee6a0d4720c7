// The layer table in src/layers.txt against every #include under src/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Paths are made relative to this folder, which gives them the same form as the includes, such as
// text/line.hpp.
const fs::path source_root = TARNEL_SOURCE_DIR;

// One exception to the layer order. uses counts the includes it excused, so that an entry nothing
// needs any more can be reported.
struct Allowance {
    std::regex from, to;
    std::string text;  // the entry as written, for the messages
    int uses = 0;
};

// Rows are numbered from 0 in the order of the layer lines, and a higher number means a higher
// layer. Several folders may share a row.
struct LayerTable {
    std::map<std::string, int> row_of_folder;
    int top_row = 0;
    std::vector<Allowance> allowances;
};

// A pattern of the allow-list: '*' stands for any run of characters but '/'.
std::regex pattern_regex(const std::string& pattern) {
    std::string expression;
    for (char c : pattern) {
        if (c == '*')
            expression += "[^/]*";
        else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '/')
            expression += c;
        else
            expression += std::string("\\") + c;
    }
    return std::regex(expression);
}

// Reads lines of two kinds: layer, followed by the folders of one row, and allow, followed by two
// patterns and a reason. Any other line fails the test but does not stop the reading.
LayerTable read_layer_table(const fs::path& path) {
    LayerTable table;
    std::ifstream in(path);
    std::string line;
    int row = 0;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string keyword;
        if (!(words >> keyword) || keyword[0] == '#') continue;
        if (keyword == "layer") {
            for (std::string folder; words >> folder;) table.row_of_folder[folder] = row;
            // top_row ends up as the number of the last layer line; with three such lines it is 2.
            table.top_row = row++;
        } else if (keyword == "allow") {
            std::string from, to, reason;
            words >> from >> to;
            // Whatever follows the two patterns is the reason. The entry is stored even when the
            // reason is blank, so the include check does not fail a second time over it.
            std::getline(words, reason);
            table.allowances.push_back({pattern_regex(from), pattern_regex(to), from + " -> " + to, 0});
            if (reason.find_first_not_of(' ') == std::string::npos)
                ADD_FAILURE() << "allow-list entry without a reason: " << line;
        } else {
            ADD_FAILURE() << "unknown line in the layer table: " << line;
        }
    }
    return table;
}

// Only the .cpp files are lifted to the top row; a command header keeps the row of its folder.
bool holds_commands(const std::string& path) {
    return path.ends_with("_commands.cpp");
}

// The row of a file given as a path relative to src/; -1 for a folder the table lacks.
int row_of(const LayerTable& table, const std::string& path) {
    // A path without a slash is looked up whole, so a file directly under the source root normally
    // gives -1.
    auto found = table.row_of_folder.find(path.substr(0, path.find('/')));
    if (found == table.row_of_folder.end()) return -1;
    return holds_commands(path) ? table.top_row : found->second;
}

struct Include {
    std::string from, to;
};

std::vector<Include> project_includes() {
    // The quoted path must contain a slash, so system headers in angle brackets and includes
    // without a folder are passed over.
    static const std::regex include_line(R"(^\s*#\s*include\s+"([^"]+/[^"]+)\")");
    std::vector<Include> includes;
    for (const auto& entry : fs::recursive_directory_iterator(source_root)) {
        if (!entry.is_regular_file()) continue;
        std::string from = fs::relative(entry.path(), source_root).generic_string();
        std::ifstream in(entry.path());
        std::smatch match;
        for (std::string line; std::getline(in, line);)
            if (std::regex_search(line, match, include_line)) includes.push_back({from, match[1]});
    }
    return includes;
}

TEST(LayersTest, NoIncludeRunsUpwardBeyondTheAllowList) {
    LayerTable table = read_layer_table(source_root / "layers.txt");
    // A file that could not be read would leave top_row at 0 and let every include pass; at least
    // two layers are required.
    ASSERT_GT(table.top_row, 0) << "no layers read from " << source_root / "layers.txt";
    std::vector<Include> includes = project_includes();
    ASSERT_FALSE(includes.empty());

    for (const Include& include : includes) {
        int from_row = row_of(table, include.from);
        int to_row = row_of(table, include.to);
        // Files directly under the source root belong to no folder and are not held against the
        // table.
        if (from_row < 0 && include.from.find('/') != std::string::npos)
            ADD_FAILURE() << "the layer table lacks the folder of " << include.from;
        // Includes within one row are allowed; only a step to a higher row needs an entry.
        if (from_row < 0 || to_row < 0 || to_row <= from_row) continue;
        bool allowed = false;
        for (Allowance& allowance : table.allowances)
            if (std::regex_match(include.from, allowance.from) && std::regex_match(include.to, allowance.to)) {
                // The search goes on after a match, so every entry that fits counts as used, even
                // when two overlap.
                ++allowance.uses;
                allowed = true;
            }
        EXPECT_TRUE(allowed) << include.from << " includes " << include.to << " from a higher layer";
    }
    for (const Allowance& allowance : table.allowances)
        EXPECT_GT(allowance.uses, 0) << "allow-list entry no longer needed: " << allowance.text;
}

// The text of a source file without its comments and with its string literals emptied.
std::string code_of(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // Comments and strings are matched by one expression, so whichever starts first wins: two
    // slashes inside a string do not begin a comment, and a quote inside a line comment does not
    // begin a string. Both are replaced by an empty literal.
    static const std::regex comments_and_strings(R"(//[^\n]*|"(\\.|[^"\\\n])*")");
    return std::regex_replace(text.str(), comments_and_strings, "\"\"");
}

std::vector<std::string> command_functions() {
    // Takes the first argument of each table line that begins with X and an opening parenthesis.
    static const std::regex entry(R"(^X\((\w+),)");
    std::vector<std::string> functions;
    std::ifstream in(source_root / "command" / "commands.def");
    std::smatch match;
    for (std::string line; std::getline(in, line);)
        if (std::regex_search(line, match, entry)) functions.push_back(match[1]);
    return functions;
}

// Below the top row only *_commands files may define or call a command: a
// primitive that calls one has turned the layers upside down.
TEST(LayersTest, NoPrimitiveCallsACommand) {
    LayerTable table = read_layer_table(source_root / "layers.txt");
    std::vector<std::string> functions = command_functions();
    // Guards the pattern built below: with no names its alternation would be empty and would match
    // nearly any call.
    ASSERT_GT(functions.size(), 100u);
    std::string alternatives;
    for (const std::string& function : functions) alternatives += (alternatives.empty() ? "" : "|") + function;
    // The leading word boundary and the parenthesis after the name make sure that a longer name
    // containing a command's name does not match. Definitions and declarations match as well as
    // calls.
    const std::regex call("\\b(" + alternatives + ")\\s*\\(");

    for (const auto& entry : fs::recursive_directory_iterator(source_root)) {
        if (!entry.is_regular_file()) continue;
        std::string path = fs::relative(entry.path(), source_root).generic_string();
        int row = row_of(table, path);
        // Command headers are skipped here too, since they must declare the commands although
        // their row is that of their folder.
        if (row < 0 || row >= table.top_row || path.find("_commands.") != std::string::npos) continue;
        std::string code = code_of(entry.path());
        for (std::sregex_iterator it(code.begin(), code.end(), call), end; it != end; ++it)
            ADD_FAILURE() << path << " names the command " << (*it)[1];
    }
}

// A command looked up by a name written in the code hides the dependency from
// the compiler; names typed by the user are looked up, never ones in the source.
TEST(LayersTest, NoCommandIsRunByName) {
    // code_of has emptied the literals, so a written name shows up as two quotes after the
    // parenthesis, whatever it was. A name passed in a variable does not match.
    const std::regex by_name(R"(command_by_name\s*\(\s*"")");
    for (const auto& entry : fs::recursive_directory_iterator(source_root)) {
        if (!entry.is_regular_file()) continue;
        std::string code = code_of(entry.path());
        EXPECT_FALSE(std::regex_search(code, by_name))
            << fs::relative(entry.path(), source_root).generic_string() << " looks a command up by a written name";
    }
}

// Checks row_of against the real table: two files of one folder get different rows when one holds
// commands, and a folder that is not listed gives -1.
TEST(LayersTest, CommandFilesCountAsTheTopRow) {
    LayerTable table = read_layer_table(source_root / "layers.txt");
    EXPECT_EQ(row_of(table, "text/buffer_commands.cpp"), table.top_row);
    EXPECT_EQ(row_of(table, "text/buffer.cpp"), table.row_of_folder.at("text"));
    EXPECT_LT(row_of(table, "base/status.hpp"), row_of(table, "terminal/tty.hpp"));
    EXPECT_EQ(row_of(table, "unknown/file.cpp"), -1);
}

}  // namespace
