// Entry point of the web edition's player: the page's address options and
// the paced page that seeks to any frame (page_door.hpp).
#include <emscripten.h>

#include <string>
#include <variant>

#include "numeric/fatal.hpp"
#include "web/page_door.hpp"
#include "web/web_options.hpp"

// The bodies are JavaScript, which the C++ formatter would break.
// clang-format off
// The address's options, with a #t= moment as one more of them.
EM_JS(char*, web_query, (), {
    const moment = location.hash.startsWith("#t=") ? (location.search ? "&" : "?") + location.hash.slice(1) : "";
    return allocateUTF8(location.search + moment);
});
EM_JS(void, web_fail, (const char* message), { vgaPage.fail(UTF8ToString(message)); });
// clang-format on

int main() {
    char* query = web_query();
    const std::variant<vga::WebOptions, std::string> parsed = vga::parse_web_options(query);
    free(query);
    if (const std::string* message = std::get_if<std::string>(&parsed)) {
        web_fail(("vgademo: " + *message).c_str());
        return 2;
    }
    try {
        vga::play_on_page(std::get<vga::WebOptions>(parsed));
    } catch (const vga::FatalError& error) {
        std::string message = error.what();
        if (!error.reason().empty()) message += ": " + error.reason();
        web_fail(message.c_str());
        return 1;
    }
    return 0;
}
