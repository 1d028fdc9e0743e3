#include "window/wayland_seat.hpp"

#include <wayland-client.h>

#include <cstdarg>
#include <cstdint>
#include <cstring>

namespace vga {

namespace {

void note_global(void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t) {
    if (std::strcmp(interface, wl_seat_interface.name) == 0) *static_cast<bool*>(data) = true;
}

void ignore_removal(void*, wl_registry*, std::uint32_t) {}

constexpr wl_registry_listener registry_listener{note_global, ignore_removal};

// libwayland's own lines ("error: XDG_RUNTIME_DIR is invalid or not set in
// the environment.", once for each try to connect, this one's and SDL's)
// would come before the program's message, which says what failed.
void quiet(const char*, va_list) {}

}  // namespace

WaylandSeat probe_wayland_seat() {
    // For the process: SDL connects through the same library.
    wl_log_set_handler_client(quiet);
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return WaylandSeat::unreachable;
    bool seat = false;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, &seat);
    const bool answered = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    if (!answered) return WaylandSeat::unreachable;
    return seat ? WaylandSeat::offered : WaylandSeat::none;
}

}  // namespace vga
