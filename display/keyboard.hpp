// The keyboard queue: at most 15 keys, as on a PC; a key that arrives at a
// full queue is dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace vga {

class KeyQueue {
public:
    static constexpr std::size_t capacity = 15;

    // A key is its character, or code 0 followed by its scan code.
    bool push(std::string key);
    // The oldest key, or the empty text when none is pending.
    std::string pop();

private:
    std::deque<std::string> keys_;
};

// A key that enters the queue once the virtual clock reaches `at_ns`.
struct ScheduledKey {
    std::string key;
    std::uint64_t at_ns;
};

// The key without a character that has this name ("Up", "F1", "PageDown",
// ...: the names the window library gives them too): code 0 and its PC scan
// code. Empty for any other name.
std::optional<std::string> extended_key_named(std::string_view name);
// The name of a key without a character (code 0 and its scan code), as
// extended_key_named takes it; empty for any other key.
std::optional<std::string_view> extended_key_name(std::string_view key);

// A key as written on the command line: one UTF-8 character, which becomes
// its code page 437 byte just as the window types it, or the name of a key
// without a character ("Up", "F1", "PageDown", ...). Empty for anything
// else: an unknown name, bytes that are not UTF-8, a character the code
// page lacks.
std::optional<std::string> key_from_name(std::string_view name);

}  // namespace vga
