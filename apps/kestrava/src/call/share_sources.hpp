#pragma once
// The screens and windows the share picker offers, found on a thread of its
// own ("kestrava-share-sources"): first the list, then one thumbnail per
// source that could be captured. The thread reaches the picker only through
// its channel and a repaint request; closing the picker drops the channel,
// and the thread stops at its next send.

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hosts/call_state.hpp"

namespace kestrava::call {
class Host;
}

namespace kestrava::call {

inline constexpr std::uint32_t kThumbnailWidth = 320;

// Where sources and their thumbnails come from: the X display, or a test's.
struct SourceFinder {
    std::function<std::expected<std::vector<hosts::StreamSource>, std::string>()> list;
    std::function<std::optional<hosts::ThumbnailMessage>(const hosts::StreamSource&)> thumbnail;
};
SourceFinder x11_source_finder();

// Starts the thread; none when it could not be started. `wake` runs after
// each message is queued.
std::unique_ptr<hosts::PickerChannel> start_source_thread(SourceFinder finder, std::function<void()> wake);

// The thread's body, on the calling thread: `send` returns false once the picker is gone.
void find_sources(const SourceFinder& finder, const std::function<bool(hosts::PickerMessage)>& send,
                  const std::function<void()>& wake);

// Opens the picker in a connected call without an own stream: its sources
// found by `finder` (the X display's by default), its quality by the account.
void open_share_picker(call::Host& host, SourceFinder finder = x11_source_finder());

}  // namespace kestrava::call
