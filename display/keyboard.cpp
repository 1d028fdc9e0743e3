/*
 * Queues keys in order of arrival, and turns key names into the bytes the queue holds and back.
 * key_from_name tries a single character first and then the table of named keys, which both
 * directions of lookup share, so a name comes back unchanged.
 */
#include "display/keyboard.hpp"

#include <array>
#include <utility>

#include "display/cp437.hpp"

namespace vga {

bool KeyQueue::push(std::string key) {
    if (keys_.size() >= capacity) return false;
    keys_.push_back(std::move(key));
    return true;
}

std::string KeyQueue::pop() {
    if (keys_.empty()) return {};
    std::string key = std::move(keys_.front());
    keys_.pop_front();
    return key;
}

namespace {

struct NamedKey {
    std::string_view name;
    unsigned char scan_code;
};

// PC scan codes of the keys that type no character: the one table of them,
// for the command line and the window alike.
constexpr std::array<NamedKey, 22> named_keys = {{
    {"Up", 0x48},     {"Down", 0x50},     {"Left", 0x4B},   {"Right", 0x4D},  {"Home", 0x47}, {"End", 0x4F},
    {"PageUp", 0x49}, {"PageDown", 0x51}, {"Insert", 0x52}, {"Delete", 0x53}, {"F1", 0x3B},   {"F2", 0x3C},
    {"F3", 0x3D},     {"F4", 0x3E},       {"F5", 0x3F},     {"F6", 0x40},     {"F7", 0x41},   {"F8", 0x42},
    {"F9", 0x43},     {"F10", 0x44},      {"F11", 0x85},    {"F12", 0x86},
}};

}  // namespace

std::optional<std::string> extended_key_named(std::string_view name) {
    for (const NamedKey& key : named_keys) {
        // The braces keep the leading zero as a character: "Up" gives the two bytes 0 and 0x48.
        if (key.name == name) return std::string{'\0', static_cast<char>(key.scan_code)};
    }
    return std::nullopt;
}

std::optional<std::string_view> extended_key_name(std::string_view key) {
    if (key.size() != 2 || key[0] != '\0') return std::nullopt;
    for (const NamedKey& named : named_keys) {
        // Without the cast, F11's 0x85 would be negative where char is signed and never match.
        if (static_cast<unsigned char>(key[1]) == named.scan_code) return named.name;
    }
    return std::nullopt;
}

std::optional<std::string> key_from_name(std::string_view name) {
    // The character must fill the whole name: "U" is a key of its own, while "Up" goes on to the
    // table.
    if (const std::optional<Utf8Character> character = decode_utf8(name, 0);
        character && character->length == name.size()) {
        const std::optional<char> byte = cp437_byte(character->code_point);
        if (!byte) return std::nullopt;
        return std::string(1, *byte);
    }
    return extended_key_named(name);
}

}  // namespace vga
