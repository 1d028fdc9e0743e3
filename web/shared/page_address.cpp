/*
 * Copies the address's query and fragment out of the browser for parse_web_options, and passes
 * messages back to the page's script with a flag that sets refused addresses apart.
 */
#include "web/shared/page_address.hpp"

#include <emscripten.h>

#include <cstdlib>

// The bodies are JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(char*, web_query, (), { return allocateUTF8(location.search); });
EM_JS(char*, web_fragment, (), { return allocateUTF8(location.hash); });
EM_JS(void, web_fail, (const char* message, int address), { vgaPage.fail(UTF8ToString(message), address !== 0); });
// clang-format on

namespace vga {

std::variant<WebOptions, std::string> address_options() {
    // Both strings are heap copies that keep their leading `?` or `#`, and are freed only after
    // parsing.
    char* query = web_query();
    char* fragment = web_fragment();
    std::variant<WebOptions, std::string> parsed = parse_web_options(query, fragment);
    std::free(query);
    std::free(fragment);
    return parsed;
}

void tell_page(const std::string& message) { web_fail(message.c_str(), 0); }

// The 1 reaches vgaPage.fail as true, where tell_page's 0 arrives as false.
void refuse_address(const std::string& message) { web_fail(message.c_str(), 1); }

std::string fatal_message(const FatalError& error) {
    std::string message = error.what();
    if (!error.reason().empty()) message += ": " + error.reason();
    return message;
}

}  // namespace vga
