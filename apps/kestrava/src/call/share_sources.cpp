#include "call/share_sources.hpp"

#include <imgui/imgui.h>

#include <deque>
#include <mutex>
#include <string_view>
#include <utility>

#include "call/host.hpp"
#include "call/share_choices.hpp"
#include "i18n/i18n.hpp"
#include "util/log.hpp"
#include "util/named_thread.hpp"
#include "voice/screen/call_sources.hpp"
#include "voice/screen/x11_sources.hpp"
#include "voice/video/screen_settings.hpp"

namespace kestrava::call {
namespace {

spdlog::logger& share_sources_log() {
    static const auto logger = util::log::logger("kestrava::golive");
    return *logger;
}

// The messages between the thread and the picker; the picker's end marks it gone.
struct SourceQueue {
    std::mutex mutex;
    std::deque<hosts::PickerMessage> messages;
    bool receiver_gone = false;
};

class QueueReceiver final : public hosts::PickerChannel {
public:
    explicit QueueReceiver(std::shared_ptr<SourceQueue> queue) : queue_(std::move(queue)) {}
    ~QueueReceiver() override {
        std::lock_guard lock(queue_->mutex);
        queue_->receiver_gone = true;
        queue_->messages.clear();
    }
    std::optional<hosts::PickerMessage> try_receive() override {
        std::lock_guard lock(queue_->mutex);
        if (queue_->messages.empty()) return std::nullopt;
        auto message = std::move(queue_->messages.front());
        queue_->messages.pop_front();
        return message;
    }

private:
    std::shared_ptr<SourceQueue> queue_;
};

// The listing's own failure, a key of the catalogue so the picker shows it translated.
constexpr std::string_view kListingFailure = i18n::marked("Screens and windows could not be listed");
static_assert(kListingFailure == voice::screen::x11::kListFailed);

hosts::StreamSource share_stream_source(const voice::screen::NativeSource& native) {
    const bool window = native.kind == voice::screen::SourceKind::window;
    const auto id = window ? voice::screen::SourceId(voice::screen::Window{native.number})
                           : voice::screen::SourceId(voice::screen::Display{native.number});
    return {.id = id.text(), .name = native.name, .window = window};
}

}  // namespace

SourceFinder x11_source_finder() {
    return {.list = []() -> std::expected<std::vector<hosts::StreamSource>, std::string> {
                auto natives = voice::screen::x11::list_sources();
                if (!natives) return std::unexpected(std::move(natives.error()));
                std::vector<hosts::StreamSource> sources;
                sources.reserve(natives->size());
                for (const auto& native : *natives) sources.push_back(share_stream_source(native));
                return sources;
            },
            .thumbnail = [](const hosts::StreamSource& source) -> std::optional<hosts::ThumbnailMessage> {
                auto still = voice::screen_thumbnail(source.id, kThumbnailWidth);
                if (!still || !still->pixels) return std::nullopt;
                return hosts::ThumbnailMessage{
                    .source_id = source.id, .rgba = *still->pixels, .width = still->width, .height = still->height};
            }};
}

void find_sources(const SourceFinder& finder, const std::function<bool(hosts::PickerMessage)>& send,
                  const std::function<void()>& wake) {
    auto listed = finder.list ? finder.list() : std::unexpected(std::string("no source list"));
    hosts::SourceListMessage list;
    if (listed) list.sources = *listed;
    else list.error = listed.error();
    if (send(std::move(list)) && wake) wake();  // a picker already closed is not told
    if (!listed || !finder.thumbnail) return;
    for (const auto& source : *listed) {
        auto thumbnail = finder.thumbnail(source);
        if (!thumbnail) continue;
        if (!send(std::move(*thumbnail))) return;
        if (wake) wake();
    }
}

std::unique_ptr<hosts::PickerChannel> start_source_thread(SourceFinder finder, std::function<void()> wake) {
    auto queue = std::make_shared<SourceQueue>();
    auto started = util::start_named_thread("kestrava-share-sources", [queue, finder = std::move(finder),
                                                                       wake = std::move(wake)] {
        const auto send = [&](hosts::PickerMessage message) {
            std::lock_guard lock(queue->mutex);
            if (queue->receiver_gone) return false;
            queue->messages.push_back(std::move(message));
            return true;
        };
        find_sources(finder, send, wake);
    });
    if (!started) {
        share_sources_log().warn("share: the source list could not start: {}", started.error().message());
        return nullptr;
    }
    started->detach();
    return std::make_unique<QueueReceiver>(std::move(queue));
}

void open_share_picker(call::Host& host, SourceFinder finder) {
    const auto& call = host.voice_call().current;
    auto& hosts = host.call().hosts;
    if (!call || !call->connected || hosts.own_stream || hosts.share_picker) return;
    const auto premium = host.store().me ? host.store().me->premium_type.value_or(0) : 0;
    const auto [resolution, frame_rate] = opening_quality(premium);
    hosts.share_settings = {.resolution = resolution, .frame_rate = frame_rate, .share_audio = true};
    auto& picker = hosts.share_picker.emplace();
    picker.opened_pass = ImGui::GetCurrentContext() ? static_cast<std::uint64_t>(ImGui::GetFrameCount()) : 0;
    picker.channel = start_source_thread(std::move(finder), host.call().interface.wake);
    if (!picker.channel) {
        picker.listing = hosts::SharePicker::Listing::failed;
        picker.error = i18n::marked("the source list could not start");
    }
}

}  // namespace kestrava::call
