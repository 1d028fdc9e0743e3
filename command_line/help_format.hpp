// How --help lays out the options: under their group's heading, each
// option with its value name alone (the notes CLI11 adds, such as
// "Needs: --record", would break the columns; the descriptions say it in
// words), descriptions wrapped to an 80-column terminal in a column of
// their own.
#pragma once

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

namespace vga {

class HelpFormat final : public CLI::Formatter {
public:
    std::string make_usage(const CLI::App* app, std::string name) const override;
    std::string make_group(std::string group, bool is_positional, std::vector<const CLI::Option*> options) const override;
    std::string make_option(const CLI::Option* option, bool is_positional) const override;
    std::string make_option_opts(const CLI::Option* option) const override;
};

// `text` wrapped into lines of at most `width` characters (a longer word
// keeps a line to itself), each after `indent` spaces; ends with a line feed.
std::string wrapped(const std::string& text, std::size_t indent, std::size_t width);

}  // namespace vga
