// What both web programs (the player and the fast test mode) do first and
// last: read the page's address as options, and tell the page why they
// cannot go on.
#pragma once

#include <string>
#include <variant>

#include "numeric/fatal.hpp"
#include "web/shared/web_options.hpp"

namespace vga {

// The address's options (its query, and a #t= moment in its fragment in
// place of the query's t=), or why they are not options.
std::variant<WebOptions, std::string> address_options();

// Puts a one-line message at the foot of the page: why the program stopped.
void tell_page(const std::string& message);

// The same for why the address's options cannot be played: the page's way
// out leaves the address's options behind, since the same address would be
// refused again.
void refuse_address(const std::string& message);

// A fatal error as one line: what failed and why.
std::string fatal_message(const FatalError& error);

}  // namespace vga
