// What both web programs (the player and the fast test mode) do first and
// last: read the page's address as options, and tell the page why they
// cannot go on.
#pragma once

#include <string>
#include <variant>

#include "numeric/fatal.hpp"
#include "web/web_options.hpp"

namespace vga {

// The address's options (its query, with a #t= moment as one more), or why
// they are not options.
std::variant<WebOptions, std::string> address_options();

// Puts a one-line message at the foot of the page.
void tell_page(const std::string& message);

// A fatal error as one line: what failed and why.
std::string fatal_message(const FatalError& error);

}  // namespace vga
