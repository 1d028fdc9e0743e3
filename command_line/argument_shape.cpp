/*
 * Checks a command line in one pass, looking only at which options appear and whether each has the
 * value it needs, and gives back the first fault as a sentence. Each name is looked up in the
 * caller's table, and one that is not there goes to a search by edit distance for a suggestion.
 * The pass goes on after a fault, because a help option further on cancels it.
 */
#include "command_line/argument_shape.hpp"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "command_line/option_rules.hpp"
#include "display/shown_text.hpp"

namespace vga {

namespace {

constexpr const char* see_help = "; vgademo --help lists the options";

// A name of dashes alone comes out empty: the search finds no other character, and its npos is cut
// to the size.
std::string_view without_dashes(std::string_view name) {
    name.remove_prefix(std::min(name.find_first_not_of('-'), name.size()));
    return name;
}

// Edits (a character put in, left out, changed, or two neighbours swapped)
// that turn `a` into `b`.
std::size_t edits_between(std::string_view a, std::string_view b) {
    // d[i][j] is the number of edits from the first i characters of `a` to the first j of `b`; the
    // first column and row are pure deletions and insertions.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1])});
            // A swap reaches back two rows and two columns, so "form" to "from" costs one edit
            // instead of two.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

// The result points into `options`. Two names of one option give the same pointer, which the check
// for repeats relies on.
const OptionShape* find_option(std::string_view name, const std::vector<OptionShape>& options) {
    for (const OptionShape& option : options) {
        if (std::find(option.names.begin(), option.names.end(), name) != option.names.end()) return &option;
    }
    return nullptr;
}

}  // namespace

// The edits allowed grow with the letters typed: one letter allows none, two or three allow one,
// four or more allow two. Anything from the = on is cut off first, so a value adds no edits.
std::optional<std::string> nearest_option(std::string_view written, const std::vector<OptionShape>& options) {
    const std::string_view bare = without_dashes(written.substr(0, written.find('=')));
    if (bare.empty()) return std::nullopt;
    std::optional<std::string> best;
    std::pair<std::size_t, std::size_t> best_edits;
    for (const OptionShape& option : options) {
        for (const std::string& name : option.names) {
            const std::string_view candidate = without_dashes(name);
            if (candidate.size() < 2) continue;
            // The start of a longer name ("--head") is as near as one edit;
            // between two as near, the fewer true edits win ("--stat":
            // --stats, not --stats-json).
            const std::size_t true_edits = edits_between(bare, candidate);
            const std::size_t edits = candidate.starts_with(bare) ? std::min<std::size_t>(true_edits, 1) : true_edits;
            // Only a slip of a name long enough to be recognised.
            if (edits > 2 || edits * 2 >= bare.size() + 1) continue;
            // Strictly less, so a full tie keeps the name listed first.
            if (!best || std::pair(edits, true_edits) < best_edits) {
                best = name;
                best_edits = {edits, true_edits};
            }
        }
    }
    return best;
}

std::optional<std::string> misshapen_arguments(const std::vector<std::string>& arguments,
                                               const std::vector<OptionShape>& options) {
    std::optional<std::string> fault;
    std::vector<const OptionShape*> given;
    const auto note = [&fault](std::string why) {
        if (!fault) fault = std::move(why);
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--") {
            if (i + 1 < arguments.size())
                note("unexpected argument '" + shown(arguments[i + 1]) + "' after --: vgademo takes only options" +
                     see_help);
            break;
        }
        // An empty argument and a lone - count as stray too.
        if (argument.size() < 2 || argument[0] != '-') {
            note("unexpected argument '" + shown(argument) + "': vgademo takes only options" + see_help);
            continue;
        }
        // "--name=value" for long names; a short name stands alone.
        const bool long_name = argument.starts_with("--");
        const std::size_t equals = long_name ? argument.find('=') : std::string::npos;
        const std::string name = argument.substr(0, equals);
        const OptionShape* option = find_option(name, options);
        // The value of an unknown option is read next as an argument of its own; a fault it raises
        // comes second and is not kept.
        if (!option) {
            const std::optional<std::string> meant = nearest_option(name, options);
            note("unknown option " + shown(name) + (meant ? " (did you mean " + *meant + "?)" : "") + see_help);
            continue;
        }
        // Drops a fault already noted. After -- or in the place of another option's value, --help
        // does not get here.
        if (option->asks_for_help) return std::nullopt;
        if (option->value_name.empty()) {
            if (equals != std::string::npos) note(name + " takes no value (got '" + shown(argument) + "')");
            continue;
        }
        if (equals != std::string::npos && equals + 1 == argument.size()) {
            // "--from=": CLI11 reads no empty value after the sign.
            note(name + " needs a value: " + name + " " + option->value_name + see_help);
            continue;
        }
        if (equals == std::string::npos) {
            if (i + 1 == arguments.size()) {
                note(name + " needs a value: " + name + " " + option->value_name + see_help);
                continue;
            }
            ++i;  // the value, whatever it looks like
        }
        // Flags have left the loop body by now, so they may repeat.
        if (!option->repeatable && std::find(given.begin(), given.end(), option) != given.end())
            note(given_twice(name));
        given.push_back(option);
    }
    return fault;
}

}  // namespace vga
