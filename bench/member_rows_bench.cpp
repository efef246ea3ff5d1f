// A frame of 200 member rows (avatar, styled name, status dot, platform
// glyphs) from warm caches, against the same 200 names drawn as plain text by
// the text stack. Both are full ImGui frames turned into the painter's
// primitives, timed side by side in each iteration.
//
// Budget: rows_to_plain at most 2.0 (median of the iterations), with fixed
// loaders and with the program's image pipeline (round avatars cut once by
// the pipeline, kept in its avatar atlas).
//
// And the server's member list beside a channel over 1,000 items against the
// same list over 100, in one panel's height: only the items on screen are
// laid out. Budget: thousand_to_hundred at most 1.3.

#include <benchmark/benchmark.h>

#include <imgui/imgui.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "discord/model/user.hpp"
#include "imgui_frame.hpp"
#include "media/avatar_atlas.hpp"
#include "media/lru_textures.hpp"
#include "media/registry.hpp"
#include "pages/member_panels.hpp"
#include "store/store.hpp"
#include "style/theme.hpp"
#include "ui/palette.hpp"
#include "text_render/gl/imgui_bridge.hpp"
#include "text_render/paint/textures.hpp"
#include "text_render/text/fonts.hpp"
#include "ui/avatar.hpp"
#include "ui/context.hpp"
#include "ui/shape_sprites.hpp"
#include "ui/display_name.hpp"
#include "ui/image_loader.hpp"
#include "ui/text.hpp"
#include "ui/texture_batches.hpp"
#include "window/media_view.hpp"

namespace {

using namespace kestrava::ui;
using Clock = std::chrono::steady_clock;

// Together these set the default display height, 200 * 44 + 20 = 8,820 pixels, so that all rows
// fit on the display and none is left out of the measurement.
constexpr int kRows = 200;
constexpr float kRowHeight = 44.0f;

// What one row shows. An empty avatar or style is a case of its own: the row is then drawn without
// a picture address or with a null style.
struct Member {
    std::string name;
    std::string status;
    std::optional<std::string> avatar;
    std::optional<discord::model::DisplayNameStyle> style;
    std::vector<PlatformPresence> platforms;
};

// Mixes the cases by remainders, so the rows are the same in every run. Row 8, for example, is
// "offline" (8 % 5 = 3), has no avatar (8 % 4 = 0), has a style with second value 2, and shows two
// platforms (8 % 3 = 2). Changing a divisor changes the mix and so the measured ratio.
std::vector<Member> members() {
    const char* statuses[] = {"online", "idle", "dnd", "offline", "mobile"};
    std::vector<Member> out;
    for (int i = 0; i < kRows; ++i) {
        Member m;
        m.name = "Member " + std::to_string(i) + (i % 3 == 0 ? " ✨" : "");
        m.status = statuses[i % 5];
        // 150 of the 200 rows get an address, each a different one, so a cache keyed by address
        // has to hold 150 entries.
        if (i % 4 != 0) m.avatar = "https://cdn.discordapp.com/avatars/" + std::to_string(i) + "/a.png?size=64";
        if (i % 2 == 0) m.style = discord::model::DisplayNameStyle{0, static_cast<std::uint32_t>(i % 4 == 0 ? 2 : 8), {0xff5f6d, 0xffc371}};
        for (unsigned char k = 0; k < static_cast<unsigned char>(i % 3); ++k) m.platforms.push_back({k, "Desktop", "online"});
        out.push_back(std::move(m));
    }
    return out;
}

// Decoded avatars: one 64 × 64 picture for every address.
class AvatarPictures final : public kestrava::media::ImageLoader {
public:
    // The address is ignored and the picture is returned at once, with no pending or failed state.
    // Nothing is kept per address, so the forget calls have nothing to drop.
    std::string_view id() const override { return "avatars"; }
    kestrava::media::ImagePoll load(kestrava::media::Registry&, std::string_view) override { return picture_; }
    void forget(std::string_view) override {}
    void forget_all() override {}
    std::size_t byte_size() const override { return 0; }

private:
    // Made once per loader, so that load() decodes nothing. The buffer must match the size: 64 *
    // 64 pixels of four bytes are 16,384 bytes.
    kestrava::media::SharedImage picture_ = std::make_shared<const ondrel::image::ColorImage>(
        ondrel::image::ColorImage{{64, 64}, std::vector<std::uint8_t>(64 * 64 * 4, 200)});
};

// Chooses who answers the avatar hooks: lambdas that report a ready texture at once, or the media
// registry with its texture caches.
enum class Loaders { fixed, pipeline };

// Owns everything one kind of frame needs and keeps it between frames, which is what makes the
// caches warm. Construction installs the process-wide avatar hooks and destruction clears them,
// whichever frame set them. So make all frames before drawing and keep them alive until the last
// one has drawn.
class Frame {
public:
    explicit Frame(Loaders loaders = Loaders::fixed, float height = kRows * kRowHeight + 20)
        : fonts_(1.0f, 8192, ondrel::text::fonts::FontDefinitions::builtin()), context_(fonts_, textures_) {
        // CreateContext() leaves an already current context current. When a second Frame is made,
        // the explicit switch below is what keeps GetIO() from changing the first one's settings.
        imgui_ = ImGui::CreateContext();
        ImGui::SetCurrentContext(imgui_);
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = {400, height};
        // Stops ImGui from reading and writing its settings file, so no saved window state or disk
        // access enters a timed frame.
        io.IniFilename = nullptr;
        add_shape_sprites(*io.Fonts);
        ondrel_gl::imgui_bridge::install_imgui_font_texture(textures_);
        // The registry gets one source of decoded pictures and two texture loaders built on this
        // frame's textures_. The casts register each one under its base type.
        if (loaders == Loaders::pipeline) {
            registry_.add(std::static_pointer_cast<kestrava::media::ImageLoader>(std::make_shared<AvatarPictures>()));
            registry_.add(std::static_pointer_cast<kestrava::media::TextureLoader>(
                std::make_shared<kestrava::net_images::LruTextures>(textures_, kestrava::media::steady_clock())));
            registry_.add(std::static_pointer_cast<kestrava::media::TextureLoader>(
                std::make_shared<kestrava::net_images::AvatarAtlas>(textures_, kestrava::media::steady_clock())));
            set_image_loader(kestrava::window::image_loader_view(registry_));
            set_round_avatar_loader(kestrava::window::round_avatar_view(registry_));
            // Without this return the fixed lambdas below would replace the two registry views
            // just installed.
            return;
        }
        // Warm image caches: every avatar is a loaded texture.
        set_image_loader([](std::string_view, ImVec2 size) {
            // Every address gets the same texture at the requested size. The round hook below
            // answers with another id, so square and round pictures count as different textures.
            // The primitives are only counted, not painted.
            return ImageResult{ImageState::ready, ondrel::TextureId::managed(7), size};
        });
        // Avatars are cut round once when decoded; warm, every one is ready.
        set_round_avatar_loader([](std::string_view, ImVec2 size) {
            return ImageResult{ImageState::ready, ondrel::TextureId::managed(8), size};
        });
    }
    ~Frame() {
        // The hooks may be views of registry_, which is destroyed after this body, so they are
        // cleared first.
        set_round_avatar_loader(nullptr);
        set_image_loader(nullptr);
        ImGui::DestroyContext(imgui_);
    }

    // The size of a frame's output, reported beside the times to show how much geometry each kind
    // of frame makes.
    struct Drawn {
        std::size_t primitives = 0;
        std::size_t vertices = 0;
    };

    // A frame of any drawing at the window's cursor.
    template <class Draw>
    void run_plain(Draw&& draw) {
        // Here `draw` places its own content through ImGui and gets no arguments, unlike the
        // callback of run().
        benchmark::DoNotOptimize(kestrava::bench::imgui_frame(context_, imgui_, fonts_, "list", draw));
    }

    template <class Build>
    Drawn run(Build&& build) {
        // The callback runs between Begin and End, so the draw list and cursor position belong to
        // the window "rows"; fetched outside, they would not.
        const auto primitives = kestrava::bench::imgui_frame(context_, imgui_, fonts_, "rows", [&] {
            build(*ImGui::GetWindowDrawList(), ImGui::GetCursorScreenPos());
        });
        Drawn drawn{primitives.size(), 0};
        // Only meshes have vertices to add; any other kind of primitive still counts in
        // primitives. This loop is part of run(), so the timed sections of both kinds of frame
        // include it.
        for (const auto& p : primitives)
            if (const auto* mesh = std::get_if<ondrel::mesh::Mesh>(&p.primitive)) drawn.vertices += mesh->vertices.size();
        return drawn;
    }

private:
    // Declaration order matters: context_ is constructed from fonts_ and textures_, so both must
    // come before it. registry_ comes last and is therefore destroyed before the textures_ its
    // loaders were built on.
    ondrel::text::fonts::Fonts fonts_;
    ondrel::textures::TextureManager textures_;
    Context context_;
    ImGuiContext* imgui_ = nullptr;
    // Stays empty with Loaders::fixed.
    kestrava::media::Registry registry_;
};

void member_rows(ImDrawList& list, ImVec2 origin, const std::vector<Member>& rows) {
    const Color32 background = Color32::from_rgb(0x2b, 0x2d, 0x31);
    const Color32 name_colour = Color32::from_rgb(0xdb, 0xde, 0xe1);
    // Not named again: it works through its lifetime, so it must stay a named local that covers
    // the whole loop.
    TextureBatch batch(list);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Member& m = rows[i];
        // Row 3 with origin.y 0 starts at 132. Its 32-pixel avatar spans 138 to 170, with 6 pixels
        // free above and below, and its name is centred at 154.
        const float top = origin.y + kRowHeight * static_cast<float>(i);
        const ImVec2 avatar_min{origin.x + 8, top + 6};
        avatar(list, avatar_min, {avatar_min.x + 32, avatar_min.y + 32}, m.avatar, m.name);
        paint_status_dot(list, m.status, background, {avatar_min.x + 27, avatar_min.y + 27}, 5.0f);
        // The name has to be painted before the platform glyphs, because they start 6 pixels after
        // the right edge it returns in name.z, and that edge depends on the text.
        const ImVec4 name = paint_display_name(list, Align2::left_center(), m.name, default_font(15.0f),
                                               {origin.x + 50, top + kRowHeight * 0.5f}, m.style ? &*m.style : nullptr,
                                               name_colour);
        platform_dots(list, m.platforms, true, name_colour, {name.z + 6, top + kRowHeight * 0.5f});
    }
}

// The baseline uses the same x, vertical centre, font size and colour as member_rows(): row 3 is
// centred at 44 * 3.5 = 154 here too. The difference in time is thus the styling, avatars, dots
// and glyphs.
void plain_names(ImDrawList& list, ImVec2 origin, const std::vector<Member>& rows) {
    const Color32 name_colour = Color32::from_rgb(0xdb, 0xde, 0xe1);
    for (std::size_t i = 0; i < rows.size(); ++i)
        paint_text(list, {origin.x + 50, origin.y + kRowHeight * (static_cast<float>(i) + 0.5f)}, Align2::left_center(),
                   rows[i].name, default_font(15.0f), name_colour);
}

// Takes a copy, so sorting leaves the caller's samples in order. Needs at least one value; for an
// even count it returns the upper middle one, index 100 of 200.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_MemberRowsAgainstPlainNames(benchmark::State& state, Loaders loaders) {
    const auto rows = members();
    // Each kind of frame has its own font set and GUI context, so that both
    // run from their own warm galley caches. The image hooks are global: the
    // frame made last sets them.
    Frame plain_frame;
    // Must come after plain_frame. The other way round, the pipeline run would draw its avatars
    // through the fixed lambdas.
    Frame frame(loaders);
    // Untimed frames fill the font, layout and avatar caches first, so that the samples hold no
    // first-time work.
    for (int warm = 0; warm < 3; ++warm) {
        frame.run([&](ImDrawList& l, ImVec2 o) { member_rows(l, o, rows); });
        plain_frame.run([&](ImDrawList& l, ImVec2 o) { plain_names(l, o, rows); });
    }
    // The counts come from one more untimed frame of each kind, as the rows do not change between
    // frames.
    const Frame::Drawn rows_drawn = frame.run([&](ImDrawList& l, ImVec2 o) { member_rows(l, o, rows); });
    const Frame::Drawn plain_drawn = plain_frame.run([&](ImDrawList& l, ImVec2 o) { plain_names(l, o, rows); });
    std::vector<double> rows_us, plain_us, ratios;
    for (auto _ : state) {
        const auto plain_start = Clock::now();
        benchmark::DoNotOptimize(plain_frame.run([&](ImDrawList& l, ImVec2 o) { plain_names(l, o, rows); }));
        const std::chrono::duration<double, std::micro> plain = Clock::now() - plain_start;
        const auto rows_start = Clock::now();
        benchmark::DoNotOptimize(frame.run([&](ImDrawList& l, ImVec2 o) { member_rows(l, o, rows); }));
        const std::chrono::duration<double, std::micro> styled = Clock::now() - rows_start;
        plain_us.push_back(plain.count());
        rows_us.push_back(styled.count());
        // The ratio is taken within each iteration: if a busy moment turns 100 and 180 µs into 200
        // and 360, it stays 1.8.
        ratios.push_back(styled.count() / plain.count());
    }
    state.counters["plain_us"] = median(plain_us);
    state.counters["rows_us"] = median(rows_us);
    state.counters["rows_to_plain"] = median(ratios);
    state.counters["rows_vertices"] = static_cast<double>(rows_drawn.vertices);
    state.counters["rows_primitives"] = static_cast<double>(rows_drawn.primitives);
    state.counters["plain_vertices"] = static_cast<double>(plain_drawn.vertices);
    state.counters["plain_primitives"] = static_cast<double>(plain_drawn.primitives);
    state.SetLabel("200 rows; budget: rows_to_plain <= 2.0");
}
// Online and offline groups with `items` items in all, members from the store's users.
kestrava::MemberList lazy_list(kestrava::Store& store, std::size_t items) {
    // `items` includes the two group headings. 100 gives headings at 0 and 50 with 49 members
    // after each, so 98 users. An odd count would make the second group longer than its heading
    // says.
    kestrava::MemberList list;
    list.member_count = static_cast<std::uint32_t>(items);
    list.online_count = static_cast<std::uint32_t>(items / 2);
    for (std::size_t i = 0; i < items; ++i) {
        if (i == 0 || i == items / 2) {
            list.items.push_back({kestrava::MemberListGroup{i == 0 ? "online" : "offline", static_cast<std::uint32_t>(items / 2)}});
            continue;
        }
        discord::model::User user;
        user.id = discord::model::Id(1000 + i);
        user.username = "member" + std::to_string(i);
        // Both lists share one store. The second call meets ids that are already there, such as
        // 1005, but with equal users, so either list finds its members.
        store.users.emplace(user.id, user);
        kestrava::MemberListMember member;
        member.user_id = user.id;
        member.presence.status = i < items / 2 ? "online" : "offline";
        list.items.push_back({discord::model::Box<kestrava::MemberListMember>(std::move(member))});
    }
    return list;
}

void BM_MemberListThousandAgainstHundred(benchmark::State& state) {
    kestrava::Store store;
    // The lists are built before any timing and stay constant, so the frames measure only drawing
    // them.
    const kestrava::MemberList hundred = lazy_list(store, 100), thousand = lazy_list(store, 1000);
    const auto theme = kestrava::style::builtin_themes()[0];
    const Palette palette{};
    // Returns a closure that refers to the list and to this function's locals without copying
    // them, so the argument must be a named list that outlives the call, not a temporary.
    const auto list_of = [&](const kestrava::MemberList& list) {
        return [&] {
            benchmark::DoNotOptimize(kestrava::pages::member_list({.store = store,
                                                                   .list = &list,
                                                                   .guild = discord::model::Id(5),
                                                                   .roles = {},
                                                                   .owner = std::nullopt,
                                                                   .theme = theme,
                                                                   .palette = palette}));
        };
    };
    // A panel's height: both lists run past its end.
    Frame small(Loaders::fixed, 800), large(Loaders::fixed, 800);
    // Each list warms its own frame. Both use the window name "list", but in separate ImGui
    // contexts, so they share no window state.
    for (int warm = 0; warm < 3; ++warm) {
        small.run_plain(list_of(hundred));
        large.run_plain(list_of(thousand));
    }
    std::vector<double> ratios, hundred_us, thousand_us;
    for (auto _ : state) {
        const auto small_start = Clock::now();
        small.run_plain(list_of(hundred));
        const std::chrono::duration<double, std::micro> a = Clock::now() - small_start;
        const auto large_start = Clock::now();
        large.run_plain(list_of(thousand));
        const std::chrono::duration<double, std::micro> b = Clock::now() - large_start;
        hundred_us.push_back(a.count());
        thousand_us.push_back(b.count());
        // The long list has ten times the items, so a ratio near 10 would mean that the cost grows
        // with the list instead of with the visible part.
        ratios.push_back(b.count() / a.count());
    }
    state.counters["hundred_us"] = median(hundred_us);
    state.counters["thousand_us"] = median(thousand_us);
    state.counters["thousand_to_hundred"] = median(ratios);
    state.SetLabel("1,000 items against 100; budget: thousand_to_hundred <= 1.3");
}
// The fixed count gives each median 200 samples. The time the library reports per iteration covers
// both frames together; the counters hold the separate times.
BENCHMARK(BM_MemberListThousandAgainstHundred)->Unit(benchmark::kMicrosecond)->Iterations(200);

// The middle argument becomes part of the benchmark's name, and the last is passed on as
// `loaders`.
BENCHMARK_CAPTURE(BM_MemberRowsAgainstPlainNames, fixed_loaders, Loaders::fixed)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200);
// Only the styled rows change with the pipeline. Plain names ask for no avatar, so the baseline is
// the same work as in the run above.
BENCHMARK_CAPTURE(BM_MemberRowsAgainstPlainNames, image_pipeline, Loaders::pipeline)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200);

}  // namespace
