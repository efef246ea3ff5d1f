#include "hosts/call.hpp"

#include <utility>
#include <variant>

#include "hosts/stream_views.hpp"
#include "i18n/i18n.hpp"
#include "text_render/paint/textures.hpp"
#include "ui/context.hpp"
#include "util/log.hpp"
#include "util/overloaded.hpp"

namespace kestrava::hosts {
namespace {

spdlog::logger& golive_log() {
    static const auto logger = util::log::logger("kestrava::golive");
    return *logger;
}

}  // namespace

std::optional<std::string> Call::take_camera_result(backend::Event::CameraResult& result) {
    if (result.result) {
        video.own_camera = std::move(*result.result);
        video.camera_error.reset();
        return std::nullopt;
    }
    video.own_camera.reset();
    video.camera_error = result.result.error().text;
    return result.result.error().text;
}

void free_stream_texture(const WatchedStream& stream) {
    if (stream.texture && ui::has_context()) ui::context().textures().free(*stream.texture);
}

std::optional<std::string> take_stream_ended(CallHosts& call_hosts, backend::Event::StreamEnded& ended,
                                             const backend::CommandSender& commands) {
    using Ended = backend::Event::StreamEnded;
    const hosts::StreamReport report =
        std::visit(util::Overloaded{[](Ended::Connected) { return hosts::StreamReport(hosts::StreamConnected{}); },
                                    [](Ended::EndedWithoutReason) {
                                        return hosts::StreamReport(hosts::StreamEndedQuietly{});
                                    },
                                    [](const std::string& reason) { return hosts::StreamReport(reason); }},
                   ended.report);
    if (const auto* reason = std::get_if<std::string>(&report))
        golive_log().info("stream {} ended: {}", ended.generation, *reason);
    auto effects = hosts::on_stream_report(call_hosts, report, ended.generation);
    if (effects.own) {
        golive_log().info("re vizo: stopping {}", effects.own->stream_key);
        commands.send({backend::Command::StreamDelete{.stream_key = effects.own->stream_key}});
    }
    if (effects.watched) {
        golive_log().info("watch: stopping {}", effects.watched->stream_key);
        commands.send({backend::Command::StreamDelete{.stream_key = effects.watched->stream_key}});
        free_stream_texture(*effects.watched);
    }
    if (effects.toast) return i18n::tr_args(effects.toast, {{"reason", std::get<std::string>(report)}});
    return std::nullopt;
}

}  // namespace kestrava::hosts
