// Entry point of the web edition's player: the page's address options and
// the paced page that seeks to any frame (page_door.hpp).
#include <exception>
#include <string>
#include <variant>

#include "web/shared/page_address.hpp"
#include "web/page/page_door.hpp"

int main() {
    const std::variant<vga::WebOptions, std::string> parsed = vga::address_options();
    if (const std::string* message = std::get_if<std::string>(&parsed)) {
        vga::refuse_address("vgademo: " + *message);
        return 2;
    }
    try {
        vga::play_on_page(std::get<vga::WebOptions>(parsed));
    } catch (const vga::FatalError& error) {
        vga::tell_page(vga::fatal_message(error));
        return 1;
    } catch (const std::exception& error) {
        // A fault of the page's own, such as a path that left the one it
        // foresaw: said, rather than a silent stop.
        vga::tell_page(std::string("vgademo: ") + error.what());
        return 1;
    }
    return 0;
}
