// A frame of the friends page's All tab with 1,000 friends against the same
// frame with 50: the page lays out and paints only the rows in view, so the
// long list must cost at most about twice what the short one does. Both are
// full ImGui frames, rows built from the store included, turned into the
// painter's primitives and timed side by side in each iteration (the rows
// come from the screen's cache, as they do in the window).
//
// Budget: long_to_short at most 2 (median of the iterations).

#include <benchmark/benchmark.h>

#include <imgui/imgui.h>

#include <string>
#include <unordered_set>

#include "friends/friends_page.hpp"
#include "imgui_frame.hpp"
#include "store/store.hpp"
#include "store/store_view.hpp"
#include "style/theme.hpp"
#include "text_render/gl/imgui_bridge.hpp"
#include "text_render/paint/textures.hpp"
#include "text_render/text/fonts.hpp"
#include "ui/context.hpp"
#include "ui/shape_sprites.hpp"

namespace {

using namespace kestrava;

// `count` friends, every third online with a game, every fifth in a voice channel.
Store friends_of(int count) {
    Store store;
    store.me = discord::model::User{};
    store.me->id = Id(1);
    store.me->username = "me";
    for (int i = 0; i < count; ++i) {
        discord::model::User user;
        user.id = Id(100000 + static_cast<std::uint64_t>(i));
        user.username = "friend_" + std::to_string(i);
        user.global_name = "Friend " + std::to_string(i);
        discord::model::Relationship relationship;
        relationship.id = user.id;
        relationship.type = discord::model::RelationshipType::friend_;
        relationship.user = user;
        store.relationships.emplace(user.id, relationship);
        store.users.emplace(user.id, user);
        if (i % 3 == 0) {
            Presence presence;
            presence.status = "online";
            discord::model::Activity game;
            game.name = "Game " + std::to_string(i % 7);
            presence.activities.push_back(game);
            store.presences.emplace(user.id, presence);
        }
        if (i % 5 == 0) store.voice_channel_users[Id(9000 + static_cast<std::uint64_t>(i % 4))].push_back(user.id);
    }
    return store;
}

class Frame {
public:
    explicit Frame(int count)
        : store_(friends_of(count)),
          fonts_(1.0f, 8192, ondrel::text::fonts::FontDefinitions::builtin()),
          context_(fonts_, textures_) {
        imgui_ = ImGui::CreateContext();
        ImGui::SetCurrentContext(imgui_);
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = {900, 800};
        io.IniFilename = nullptr;
        ui::add_shape_sprites(*io.Fonts);
        ondrel_gl::imgui_bridge::install_imgui_font_texture(textures_);
    }
    ~Frame() { ImGui::DestroyContext(imgui_); }

    std::size_t run() {
        return kestrava::bench::imgui_frame(context_, imgui_, fonts_, "friends", [&] {
            const StoreView view = store_.begin_frame();
            const friends::FriendList& list = rows_.rows(view.store(), friends::kAllTab, "");
            std::optional<friends::FriendAction> action;
            const friends::PageInput input{.tab = friends::kAllTab,
                                           .list = list,
                                           .store = view.store(),
                                           .pending = pending_,
                                           .theme = style::builtin_themes()[0],
                                           .palette = palette_};
            friends::friends_page(input, action);
        }).size();
    }

private:
    Store store_;
    std::unordered_set<Id> pending_;
    friends::FriendListCache rows_;
    ui::Palette palette_ = ui::Palette::dark();
    ondrel::text::fonts::Fonts fonts_;
    ondrel::textures::TextureManager textures_;
    ui::Context context_;
    ImGuiContext* imgui_ = nullptr;
};

void BM_AllFriendsLongAgainstShort(benchmark::State& state) {
    Frame long_frame(1000), short_frame(50);
    kestrava::bench::long_against_short(state, long_frame, short_frame, 5, "primitives",
                                        "1,000 friends against 50; budget: long_to_short <= 2");
}
BENCHMARK(BM_AllFriendsLongAgainstShort)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
