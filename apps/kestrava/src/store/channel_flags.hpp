#pragma once
// Channel flags the store's queries read.

#include <cstdint>

namespace kestrava {

// The channel is left out of the channel list and cannot be viewed.
inline constexpr std::uint32_t kHiddenChannelFlag = 0x20000;

}  // namespace kestrava
