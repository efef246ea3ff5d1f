// The server settings window's step, and App's side of what it needs.

#include <imgui/imgui.h>

#include "app/app.hpp"
#include "app/boost_page.hpp"
#include "app/expression_host.hpp"
#include "app/frame_steps.hpp"
#include "app/member_menu_step.hpp"
#include "app/request_forwarding.hpp"
#include "app/server_settings_host.hpp"
#include "nav/server_dialogs.hpp"
#include "discord/model/guild.hpp"
#include "hosts/expression_host_state.hpp"
#include "login/gtk_file_sources.hpp"
#include "media/media_upkeep.hpp"
#include "picker/soundboard.hpp"
#include "overlays/server_popups.hpp"
#include "server_settings/window_loop.hpp"
#include "server_settings/window_view.hpp"
#include "ui/context.hpp"
#include "ui/keys.hpp"

namespace kestrava {

namespace {

class AppSettingsHost final : public app::RequestForwarding<server_settings::Host> {
public:
    explicit AppSettingsHost(App& app) : RequestForwarding(app) {}
    std::uint64_t result_revision(std::string_view key) const override { return app_.result_revision(key); }
    Store& store() override { return app_.store(); }
    void start_upload_form(std::string_view key, std::string path, std::vector<std::pair<std::string, std::string>> fields,
                           backend::UploadFormFile file) override {
        app_.start_upload_form(key, std::move(path), std::move(fields), std::move(file));
    }
    bool choose_images(const server_settings::FileAsk& ask, server_settings::FilesChosen chosen) override {
        auto& chooser = app_.server_settings().file_chooser;
        if (chooser) return chooser(ask, std::move(chosen));
        const std::string title(i18n::tr_runtime(ask.title));
        gtk_desktop::FileFilter filter{std::string(i18n::tr("Images")), {"png", "jpg", "jpeg", "gif", "webp"}};
        if (!ask.extensions.empty()) filter = {std::string(i18n::tr_runtime(ask.filter)), ask.extensions};
        if (ask.several) return gtk_desktop::choose_files(title, std::move(filter), true, std::move(chosen));
        return gtk_desktop::choose_file(title, filter,
                                        [chosen = std::move(chosen)](std::optional<std::filesystem::path> path) {
                                            if (path) chosen({std::move(*path)});
                                        });
    }
    std::function<void()> waker() override { return app_.expressions().pickers().waker; }
    void open_boost_page(Id guild, bool badge_packs) override {
        if (badge_packs) app_.open_boost_page(guild);
        else app_.request_guild_boost_data(guild, 1);
    }
    void open_url(const std::string& address) override { app_.open_link(address); }
    void redraw_after(int milliseconds) override { app_.request_frame_after(std::chrono::milliseconds(milliseconds)); }
    void cache_server_profile(Id guild, const boost::json::value& profile) override { cache_profile(guild, profile); }
    void adopt_server_tag(Id guild, const boost::json::value& profile) override {
        if (cache_profile(guild, profile)) app::set_server_tag(app_, guild);
    }
    void open_member_menu(Id guild, const discord::model::User& user, float x, float y) override {
        app::open_member_menu(app_, guild, user, ImVec2(x, y));
    }
    void open_prune_dialog(Id guild) override { app::open_prune_dialog(app_, guild); }
    void preview_soundboard_sound(Id sound, float volume) override { app::preview_soundboard_sound(app_, sound, volume); }
    void play_sound_file(std::shared_ptr<const std::vector<std::uint8_t>> bytes, float volume) override {
        if (!bytes) return;
        const VoicePrefs& prefs = app_.voice_prefs();
        app_.media().audio().play_soundboard(media::SharedBytes::adopt(std::string(bytes->begin(), bytes->end())),
                                             ui::soundboard::loudness(volume, prefs.soundboard_volume, prefs.output_volume));
    }
    void search_members(Id guild, std::string query) override {
        app_.send(backend::Command{backend::Command::SearchGuildMembers{std::move(query), guild}});
    }
    std::uint64_t pass() const override { return app::AppPickerHost(app_).pass(); }
    std::optional<server_settings::PickedEmoji> emoji_popup(Id channel, server_settings::EmojiPopupAsk& ask,
                                                            bool& closed) override {
        const auto tile = app::run_emoji_popup(app_, "##ss_emoji_popup", channel.get(), ask.x, ask.y, ask.search,
                                               ask.opened_pass, closed);
        if (!tile) return std::nullopt;
        if (const auto* standard = std::get_if<ui::expression::StandardTile>(&*tile))
            return server_settings::PickedEmoji{.id = std::nullopt, .name = standard->emoji, .animated = false};
        const auto& custom = std::get<ui::expression::CustomTile>(*tile);
        return server_settings::PickedEmoji{.id = Id(custom.id), .name = custom.name, .animated = custom.animated};
    }
    void before_window_opens() override {
        app_.nav_panels().guild_menu.reset();
        app_.nav_panels().channel_menu.reset();
        app_.nav_panels().header_menu.reset();
        if (ui::has_context()) ui::context().set_focused_edit(std::nullopt);
    }

private:
    bool cache_profile(Id guild, const boost::json::value& profile) {
        auto read = discord::model::GuildProfile::deserialize_value_ref(profile);
        if (!read) return false;
        app_.overlays().guild_profiles.insert_or_assign(guild, overlays::GuildProfileEntry(std::move(*read)));
        return true;
    }
};

double settings_clock(const App& app) { return std::chrono::duration<double>(app.now().time_since_epoch()).count(); }

}  // namespace

void App::open_boost_page(Id guild) {
    request_guild_boost_data(guild, 1);
    app::open_boost_dialog(*this, guild, pages::boosts::dialog::BadgePacks{});
}

namespace app {

void open_server_settings(App& app, Id guild, std::string_view page) {
    AppSettingsHost host(app);
    server_settings::open_server_settings(host, app.server_settings(), guild,
                                          page.empty() ? server_settings::kNoPage : server_settings::page_from_name(page));
}

void open_channel_settings(App& app, Id channel, server_settings::ChannelStart start) {
    // A channel outside any server gets the quick editor; an unknown one opens nothing.
    const auto found = app.store().channels.find(channel);
    if (found == app.store().channels.end()) return;
    if (!found->second.guild_id) {
        app.nav_panels().server_dialog = nav::channel_settings_for(app.store(), channel);
        return;
    }
    AppSettingsHost host(app);
    server_settings::open_channel_settings(host, app.server_settings(), channel, start);
}

std::unique_ptr<server_settings::Host> server_settings_host(App& app) { return std::make_unique<AppSettingsHost>(app); }

void server_settings_step(App& app, const FrameSteps& frame) {
    AppSettingsHost host(app);
    server_settings::handle_results(host, app.server_settings(), frame.theme, settings_clock(app));
}

}  // namespace app

}  // namespace kestrava
