/*
 * Joins the address's query and a leading `#t=` fragment into one string for parse_web_options,
 * and hands failure messages to the page's script.
 */
#include "web/page_address.hpp"

#include <emscripten.h>

#include <cstdlib>

// The bodies are JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(char*, web_query, (), {
    const moment = location.hash.startsWith("#t=") ? (location.search ? "&" : "?") + location.hash.slice(1) : "";
    return allocateUTF8(location.search + moment);
});
EM_JS(void, web_fail, (const char* message), { vgaPage.fail(UTF8ToString(message)); });
// clang-format on

namespace vga {

std::variant<WebOptions, std::string> address_options() {
    // A heap copy, freed below once parsed: `?a=1#t=5` arrives as `?a=1&t=5`, and `#t=5` alone as
    // `?t=5`.
    char* query = web_query();
    std::variant<WebOptions, std::string> parsed = parse_web_options(query);
    std::free(query);
    return parsed;
}

void tell_page(const std::string& message) { web_fail(message.c_str()); }

std::string fatal_message(const FatalError& error) {
    std::string message = error.what();
    // An empty reason adds no colon.
    if (!error.reason().empty()) message += ": " + error.reason();
    return message;
}

}  // namespace vga
