// The README's and the manual page's tables of keys say what the one table
// of controls says, row for row; on a difference the test prints the block
// to put in their place.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "player/controls.hpp"

namespace vga {
namespace {

std::string file_text(const std::string& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The lines between the line holding `begin` and the line holding `end`.
std::string between(const std::string& text, const std::string& begin, const std::string& end) {
    const std::size_t from = text.find(begin);
    if (from == std::string::npos) return "(no line with " + begin + ")";
    const std::size_t start = text.find('\n', from) + 1;
    const std::size_t stop = text.find(end, start);
    if (stop == std::string::npos) return "(no line with " + end + ")";
    return text.substr(start, text.rfind('\n', stop) + 1 - start);
}

// "Space, k" as `Space`, `k`; nothing as a dash.
std::string markdown_keys(std::string_view keys) {
    if (keys.empty()) return "—";
    std::string out;
    while (!keys.empty()) {
        const std::size_t comma = keys.find(", ");
        std::string_view key = keys.substr(0, comma);
        if (!out.empty()) out += ", ";
        if (key == "0 ... 9") {
            out += "`0` … `9`";
        } else {
            out += "`" + std::string(key) + "`";
        }
        keys = comma == std::string_view::npos ? std::string_view() : keys.substr(comma + 2);
    }
    return out;
}

std::string markdown_table() {
    std::string table = "| in the window | on the page | does |\n|---|---|---|\n";
    // A row without keys is a button of the page's (loop,
    // picture-in-picture): it is listed all the same.
    for (const ControlRow& row : control_rows()) {
        table += "| " + markdown_keys(row.window_keys) + " | " + markdown_keys(row.page_keys) + " | " +
                 std::string(row.words) + " |\n";
    }
    table += "| " + markdown_keys(demo_key_keys) + " | " + markdown_keys(demo_key_keys) + " | " +
             std::string(demo_key_words) + " |\n";
    return table;
}

// Text for roff: its minus signs as \-.
std::string roff(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '-') out += '\\';
        out += c;
    }
    return out;
}

std::string manual_list() {
    std::string list;
    const auto item = [&](std::string_view keys, std::string_view words) {
        list += ".TP\n.B \"" + roff(keys) + "\"\n" + roff(words) + "\n";
    };
    for (const ControlRow& row : control_rows())
        if (!row.window_keys.empty()) item(row.window_keys, row.words);
    item(demo_key_keys, demo_key_words);
    return list;
}

TEST(KeyDocs, TheReadmesTableIsTheControlTable) {
    const std::string readme = file_text(VGA_SOURCE_DIR "/README.md");
    EXPECT_EQ(between(readme, "<!-- The keys and the page's buttons, from the table of controls", "<!-- end of the keys -->"), markdown_table());
}

// The page's buttons name their controls by the table's names, from which
// they take their titles and their keys.
TEST(KeyDocs, EveryButtonOfThePageIsARowOfTheTable) {
    const std::string page = file_text(VGA_SOURCE_DIR "/web/page/index.html");
    const std::string attribute = "data-control=\"";
    int buttons = 0;
    for (std::size_t at = page.find(attribute); at != std::string::npos; at = page.find(attribute, at)) {
        at += attribute.size();
        const std::string name = page.substr(at, page.find('"', at) - at);
        ++buttons;
        bool found = false;
        for (const ControlRow& row : control_rows()) found = found || row.name == name;
        EXPECT_TRUE(found) << "the page's button " << name << " is no control of the table";
    }
    EXPECT_GE(buttons, 8) << "the page's buttons were not found";
}

TEST(KeyDocs, TheManualsKeysAreTheControlTable) {
    const std::string manual = file_text(VGA_SOURCE_DIR "/doc/vgademo.6.in");
    EXPECT_EQ(between(manual, ".\\\" The keys, from the table of controls", ".\\\" end of the keys"), manual_list());
}

}  // namespace
}  // namespace vga
