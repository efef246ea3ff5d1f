// The emoji usage and favourite GIF sync over the App's keyed requests.

#include <chrono>

#include "app/app.hpp"
#include "app/expression_host.hpp"
#include "app/frame_steps.hpp"
#include "discord/settings_proto/frecency.hpp"
#include "hosts/expression_sync.hpp"

namespace kestrava::app {
namespace {

// The usage sync's host over the App's keyed requests and clocks.
class AppFrecencyHost final : public ui::emoji_frecency::FrecencyHost {
public:
    explicit AppFrecencyHost(App& app) : app_(app) {}
    ui::emoji_frecency::Instant now() const override { return app_.now(); }
    std::uint64_t wall_ms() const override {
        const auto since_epoch = app_.store().clocks.utc().time_since_epoch();
        return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count());
    }
    bool emoji_sync_enabled() const override { return app_.prefs().experiments.emoji_sync; }
    bool demo() const override { return app_.demo(); }
    bool in_flight(std::string_view key) const override { return app_.in_flight(key); }
    std::optional<std::expected<boost::json::value, std::string>> take_result(std::string_view key) override {
        auto result = app_.take_result(key);
        if (!result) return std::nullopt;
        if (!result->has_value()) return std::unexpected(result->error().text);
        return std::move(**result);
    }
    void start_request(std::string_view key, std::string_view path, std::optional<boost::json::value> patch_body) override {
        const auto method = patch_body ? backend::HttpMethod::patch : backend::HttpMethod::get;
        app_.start_request_str(key, method, path, std::move(patch_body));
    }

private:
    App& app_;
};

}  // namespace

void refresh_frecency(App& app) {
    AppFrecencyHost host(app);
    ui::emoji_frecency::refresh_frecency(app.expressions().sync.state, host, false);
}

void record_message_emoji(App& app, std::string_view text) {
    const auto keys = ui::emoji_frecency::message_emoji_keys(text);
    if (keys.empty()) return;
    AppFrecencyHost host(app);
    ui::emoji_frecency::record_uses(app.expressions().sync.state, host, keys, false);
}

void toggle_favourite_gif(App& app, discord::settings_proto::FavoriteGif gif) {
    auto& sync = app.expressions().sync;
    if (app.in_flight(ui::expression::kFavouriteKey) || !sync.state.frecency) return;
    const bool add = !sync.state.frecency->is_favorite_gif(gif.url);
    AppFrecencyHost host(app);
    ui::expression::toggle_favorite_gif(sync.state, host, sync.favourites, std::move(gif), add, false);
}

void emoji_sync_step(App& app, const FrameSteps&) {
    hosts::ExpressionSync& sync = app.expressions().sync;
    if (!sync.favourites.error_toast)
        sync.favourites.error_toast = [&app](std::string text) { app.push_toast(std::move(text), true); };
    AppFrecencyHost host(app);
    const std::vector<std::string> reactions = std::exchange(app.expressions().pending_reaction_uses, {});
    if (run_expression_sync(sync, host, reactions)) app.expressions().set_synced_frecency(sync.state.frecency);
}

}  // namespace kestrava::app
