#include "command_line/help_format.hpp"

#include <sstream>
#include <utility>

namespace vga {

namespace {

constexpr std::size_t terminal_width = 80;
constexpr std::size_t description_column = 28;

// Columns taken by UTF-8 text, one per character.
std::size_t columns_of(const std::string& text) {
    std::size_t columns = 0;
    for (const unsigned char c : text) columns += (c & 0xC0) != 0x80;
    return columns;
}

}  // namespace

std::string wrapped(const std::string& text, std::size_t indent, std::size_t width) {
    std::istringstream words(text);
    std::string out;
    std::string line;
    std::string word;
    const std::size_t room = width > indent ? width - indent : 1;
    while (words >> word) {
        if (!line.empty() && columns_of(line) + 1 + columns_of(word) > room) {
            out += std::string(indent, ' ') + line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) out += std::string(indent, ' ') + line + "\n";
    return out;
}

// The usage line on its own between blank lines.
std::string HelpFormat::make_usage(const CLI::App* app, std::string name) const {
    return "\n" + CLI::Formatter::make_usage(app, std::move(name)) + "\n";
}

// One blank line between groups: CLI11 puts one after each group already.
std::string HelpFormat::make_group(std::string group, bool is_positional,
                                   std::vector<const CLI::Option*> options) const {
    std::string out = group + ":\n";
    for (const CLI::Option* option : options) out += make_option(option, is_positional);
    return out;
}

std::string HelpFormat::make_option(const CLI::Option* option, bool is_positional) const {
    const std::string name = "  " + make_option_name(option, is_positional) + make_option_opts(option);
    const std::string description = wrapped(make_option_desc(option), description_column, terminal_width);
    if (description.empty()) return name + "\n";
    // The description starts on the option's own line when there is room.
    if (columns_of(name) + 2 <= description_column) {
        const std::string padded = name + std::string(description_column - columns_of(name), ' ');
        return padded + description.substr(description_column);
    }
    return name + "\n" + description;
}

std::string HelpFormat::make_option_opts(const CLI::Option* option) const {
    if (option->get_type_size() == 0) return "";
    // The value's name alone, without the validator's note ("N:INT in [1 - 64]").
    const std::string type = option->get_type_name();
    return " " + type.substr(0, type.find(':'));
}

}  // namespace vga
