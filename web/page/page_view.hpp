// The view the page reads after each crossing (PageView), made from the
// transport's bar and the front's view, and the transport and front it is
// made from.
#pragma once

#include <cstdint>
#include <string>

#include "web/page/page_player.hpp"

namespace vga {

// The address of what the page reads, as the double it reads it from.
double pointer_to(const void* data);
double pointer_to(const std::string& text);

// The play a frame belongs to, for a saved file's name; empty before the
// first play.
std::string play_name_at(const PagePlayer& page, std::uint64_t frame);

// The transport and its front, once the address's range is settled.
void open_transport(PagePlayer& page, std::int64_t now_ns);

// The view after a crossing at page time `now_ns`.
const PageView* view_at(PagePlayer& page, std::int64_t now_ns);

// The view after an input, with what the front answered it.
const PageView* answered(PagePlayer& page, std::int64_t now_ns, const FrontAnswer& answer);

}  // namespace vga
