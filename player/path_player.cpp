#include "player/path_player.hpp"

#include <algorithm>
#include <optional>

#include "display/clock.hpp"

namespace vga {

std::uint64_t frame_at_time(std::uint64_t ns) {
    // present_time(k) <= ns, that is k * 50,000,000 / 3 < ns + 1, in integers.
    return std::max<std::uint64_t>(1, (3 * ns + 2) / 50'000'000);
}

PathPlayer::PathPlayer(PlayPath play, std::vector<ScheduledKey> presses, KeyChangesPath changes, StartProducer start)
    : play_(std::move(play)), given_(std::move(presses)), changes_(std::move(changes)), start_(std::move(start)) {
    restart(0);
}

bool PathPlayer::press(std::string key, std::uint64_t frame) {
    // Seen by every poll after the frame's present, none before it.
    const std::uint64_t at_ns = VirtualClock::present_time(frame) + 1;
    if (frames_.end() && frames_.last_poll_ns() < at_ns) return false;
    const bool changes = changes_(key);
    typed_.push_back({{std::move(key), at_ns}, frame});
    // A key that changes no picture is read by the next poll all the same,
    // which the presses keep for when the path is produced again.
    if (!changes) return false;
    restart(frame);
    return true;
}

void PathPlayer::seek(std::uint64_t frame) {
    const auto dropped =
        std::find_if(typed_.begin(), typed_.end(), [&](const TypedKey& typed) { return typed.frame >= frame; });
    const auto changing =
        std::find_if(dropped, typed_.end(), [&](const TypedKey& typed) { return changes_(typed.key.key); });
    if (dropped == typed_.end()) return;
    // Frames before the first key that changed a picture are right as they are.
    const std::optional<std::uint64_t> kept =
        changing == typed_.end() ? std::nullopt : std::optional<std::uint64_t>(changing->frame);
    typed_.erase(dropped, typed_.end());
    if (kept) restart(*kept);
}

std::vector<ScheduledKey> PathPlayer::presses() const {
    std::vector<ScheduledKey> presses = given_;
    for (const TypedKey& typed : typed_) presses.push_back(typed.key);
    return presses;
}

void PathPlayer::restart(std::uint64_t kept) {
    // The old run has to end before the frames are cut, or it could still write into them.
    producer_.reset();
    kept = frames_.keep_up_to(kept);
    producer_ = start_(frames_, play_, presses(), kept);
}

}  // namespace vga
