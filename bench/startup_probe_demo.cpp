// The program as main.cpp starts it in demo mode, reporting on the file
// descriptor given as its first argument the resident size at its first
// presented frame, at the first presented frame after READY, and after a
// scripted tour (servers switched, channels opened, history scrolled, the
// expression picker and the image viewer opened) and after a full collection
// as the idle trim makes it, each with where the memory lies; then it ends.
// Started by bench_startup, and by the window test that holds the shared
// objects its first frame opens (apps/kestrava/tests/gui/first_frame_objects_test.cpp).

#include <SDL.h>
#include <imgui/imgui.h>
#include <unistd.h>
#if KESTRAVA_MIMALLOC
#include <mimalloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "allocator_options.hpp"
#include "app/app.hpp"
#include "app/expression_host.hpp"
#include "diagnostics/memory_trim.hpp"
#include "diagnostics/process_stats.hpp"
#include "media/pipeline.hpp"
#include "memory_breakdown.hpp"
#include "opened_objects.hpp"
#include "startup.hpp"
#include "text_render/text/fonts.hpp"
#include "ui/context.hpp"
#include "window/run_window.hpp"
#include "window/window.hpp"

#include <SDL_syswm.h>  // after the others: X11 defines words they use
#include <X11/Xutil.h>

namespace {

using kestrava::App;
using kestrava::Id;

// With STARTUP_PROBE_SMAPS set, the memory map with resident sizes at the
// first frame is copied there and the one after the tour beside it, with
// ".tour" appended (where the memory goes); with STARTUP_PROBE_EXIT_FIRST set
// the probe ends at the first frame, so a heap profiler's blocks left at the
// end are those of the first frame.
void copy_memory_map(const char* suffix) {
    if (const char* out = std::getenv("STARTUP_PROBE_SMAPS")) {
        std::ifstream smaps("/proc/self/smaps");  // its size reads as 0: copied by reading
        std::ofstream(std::string(out) + suffix) << smaps.rdbuf();
    }
}

// With STARTUP_PROBE_OBJECTS set, the shared objects the start opened after
// `main` and still holds at the first presented frame are written there, a
// line each: the object, a tab, and the objects opened by name that brought it
// (comma-separated). The demo's account then connects only once that frame is
// shown, so it is the start's frame (Connecting) even where it takes longer
// than the demo's 300 ms to READY, as on a loaded machine.
void write_opened_objects(const std::vector<startup_probe::LoadedObject>& at_main) {
    const char* out = std::getenv("STARTUP_PROBE_OBJECTS");
    if (!out) return;
    std::ofstream file(out);
    for (const auto& [name, roots] : startup_probe::opened_since(at_main, startup_probe::loaded_objects())) {
        file << name << '\t';
        const char* separator = "";
        for (const auto& root : roots) file << std::exchange(separator, ",") << root;
        file << '\n';
    }
}

// With STARTUP_PROBE_FRAME set, the first presented frame (read back from
// the X server's window) is written there as a binary PPM.
void write_first_frame(kestrava::window::Window& window) {
    const char* out = std::getenv("STARTUP_PROBE_FRAME");
    if (!out) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window.sdl(), &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    XWindowAttributes attributes;
    XSync(display, False);
    XGetWindowAttributes(display, info.info.x11.window, &attributes);
    XImage* image = XGetImage(display, info.info.x11.window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) return;
    std::ofstream file(out, std::ios::binary);
    file << "P6\n" << attributes.width << " " << attributes.height << "\n255\n";
    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            const char rgb[3] = {static_cast<char>(pixel >> 16), static_cast<char>(pixel >> 8), static_cast<char>(pixel)};
            file.write(rgb, 3);
        }
    XDestroyImage(image);
}

void send(int fd, const std::string& line) {
    if (::write(fd, line.data(), line.size()) < 0) std::_Exit(2);
}

// Read as the bare window reads it: the full process statistics walk every
// mapping (8-18 ms at the first frame), which would count in the timed start.
void report(int fd, const char* what) { send(fd, std::string(what) + " " + startup_probe::resident_kib() + "\n"); }

std::uint64_t loaders_kib(const std::vector<std::pair<std::string, std::size_t>>& loaders) {
    std::uint64_t bytes = 0;
    for (const auto& [id, size] : loaders) bytes += size;
    return bytes >> 10;
}

// "part <phase> <name> <KiB>" lines: the memory map by kind, and what the
// program itself knows it holds.
void report_parts(int fd, const char* phase, kestrava::window::Window& window) {
    const auto part = [&](const std::string& name, std::uint64_t kib) {
        send(fd, "part " + std::string(phase) + " " + name + " " + std::to_string(kib) + "\n");
    };
    for (const auto& [kind, kib] : startup_probe::resident_by_kind()) part("resident:" + kind, kib);
#if KESTRAVA_MIMALLOC  // the sanitised build's probe has the sanitizers' allocator
    std::size_t elapsed = 0, user = 0, system = 0, rss = 0, peak_rss = 0, commit = 0, peak_commit = 0, faults = 0;
    mi_process_info(&elapsed, &user, &system, &rss, &peak_rss, &commit, &peak_commit, &faults);
    part("allocator:committed", commit >> 10);
    part("allocator:peak-committed", peak_commit >> 10);
#endif
    const auto [width, height] = window.widgets().fonts().font_image_size();
    part("held:glyph-atlas", (width * height) >> 10);  // one coverage byte a texel
    // The painter uploads it as RGBA: with a software renderer that copy is process memory too.
    part("held:glyph-atlas-texture", (width * height * 4) >> 10);
    const ImFontAtlas& imgui_atlas = *ImGui::GetIO().Fonts;  // its RGBA texture, the painter's copy
    part("held:imgui-atlas-texture", (std::size_t(imgui_atlas.TexWidth) * std::size_t(imgui_atlas.TexHeight) * 4) >> 10);
    if (auto* media = window.media()) {
        const auto sizes = media->registry().loader_sizes();
        part("held:image-files", loaders_kib(sizes.bytes));
        part("held:decoded-images", loaders_kib(sizes.images));
        part("held:image-textures", loaders_kib(sizes.textures));
    }
    const auto stats = kestrava::diagnostics::process_stats();
    send(fd, "count " + std::string(phase) + " threads " + std::to_string(stats ? stats->threads : 0) + "\n");
    send(fd, "count " + std::string(phase) + " libraries " + std::to_string(startup_probe::mapped_library_count()) + "\n");
}

void wheel(float lines) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = static_cast<Sint32>(lines);
    event.wheel.preciseY = lines;
    SDL_PushEvent(&event);
}

void pointer_at(int x, int y) {
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = x;
    motion.motion.y = y;
    SDL_PushEvent(&motion);
}

void key(SDL_Keycode code, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = code;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(code);
    SDL_PushEvent(&event);
}

// Each server's first text channel, a few servers.
std::vector<std::pair<Id, Id>> tour_places(const App& app) {
    std::vector<std::pair<Id, Id>> places;
    for (const auto& [id, channel] : app.store().channels) {
        if (!channel.guild_id || channel.type != discord::model::ChannelType::guild_text) continue;
        if (std::ranges::any_of(places, [&](const auto& place) { return place.first == *channel.guild_id; })) continue;
        places.emplace_back(*channel.guild_id, id);
    }
    std::ranges::sort(places);
    if (places.size() > 4) places.resize(4);
    return places;
}

// The tour, one step a frame after READY; false once it is over.
bool tour_step(App& app, int frame, const std::vector<std::pair<Id, Id>>& places) {
    constexpr int kPerPlace = 8, kScroll = 60, kPicker = 20, kViewer = 20;
    const int places_end = static_cast<int>(places.size()) * kPerPlace;
    if (frame < places_end) {
        if (frame % kPerPlace == 0) {
            const auto& [guild, channel] = places[static_cast<std::size_t>(frame / kPerPlace)];
            app.select_channel(guild, channel);
        }
        return true;
    }
    const int scroll_end = places_end + kScroll, picker_end = scroll_end + kPicker;
    if (frame < scroll_end) {
        pointer_at(800, 400);  // over the message list
        wheel(5);              // older messages, page after page
        return true;
    }
    if (frame == scroll_end && !places.empty())
        kestrava::app::open_expression_picker(app, places.front().second, kestrava::ui::expression::PickerTab::Emoji,
                                              1264, 728);
    if (frame < picker_end) return true;
    if (frame == picker_end) key(SDLK_ESCAPE, true);  // closes the picker, as a person does
    if (frame == picker_end + 1) {
        key(SDLK_ESCAPE, false);
        const std::string url = "https://cdn.discordapp.com/embed/avatars/2.png";
        app.chat().message_actions.media_viewer = kestrava::content::MediaView{
            .shown_url = url, .url = url, .caption_url = std::nullopt, .size_known = false, .width = 0, .height = 0};
    }
    if (frame < picker_end + 1 + kViewer) return true;
    app.chat().message_actions.media_viewer.reset();
    return frame < picker_end + 1 + kViewer + 10;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const int fd = std::atoi(argv[1]);
    // When each stage is reached: bench_startup times the lines as they come.
    send(fd, "mark main-entered 0\n");
    const auto objects_at_main = startup_probe::loaded_objects();
    const char* arguments[] = {argv[0], "--demo"};
    bool first = true;
    std::atomic<bool> first_shown = false;  // read by the demo's thread
    int tour_frame = -1;
    std::vector<std::pair<Id, Id>> places;
    // Read once the tour's last frame is on the screen, as the first frame's figures are.
    bool tour_over = false;
    const auto report_tour_and_exit = [&](kestrava::window::Window& window) {
        report(fd, "tour");
        report_parts(fd, "tour", window);
        copy_memory_map(".tour");
        // What the idle trim gives back after the tour's bursts.
        kestrava::diagnostics::collect_memory(kestrava::diagnostics::Collection::full);
        report(fd, "trimmed");
        report_parts(fd, "trimmed", window);
        std::_Exit(0);
    };
    return kestrava::run_program(
        std::span<const char* const>(arguments),
        {.set_allocator_options = kestrava::set_allocator_options,
         .run_window = [&](const kestrava::StartedProgram& started) {
             kestrava::window::RunHooks hooks;
             if (std::getenv("STARTUP_PROBE_OBJECTS"))
                 hooks.demo_clock = [&] {
                     return first_shown ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
                 };
             hooks.opened = [&](kestrava::window::Window&, App&, kestrava::window::WindowLoop&) {
                 send(fd, "mark window-and-app-ready 0\n");
             };
             hooks.presented = [&](kestrava::window::Window& window, App& app) {
                 if (std::exchange(first, false)) {
                     first_shown = true;
#if KESTRAVA_MIMALLOC
                     // The window's start held freed pages a moment; handed back at once again since.
                     if (mi_option_get(mi_option_decommit_delay) != 0) std::_Exit(3);
#endif
                     report(fd, "first");
                     write_opened_objects(objects_at_main);
                     report_parts(fd, "first", window);
                     copy_memory_map("");
                     write_first_frame(window);
                     if (std::getenv("STARTUP_PROBE_EXIT_FIRST")) std::_Exit(0);
                 }
                 if (tour_over) report_tour_and_exit(window);
                 if (app.store().me && tour_frame < 0) {
                     report(fd, "ready");
                     report_parts(fd, "ready", window);
                     places = tour_places(app);
                     tour_frame = 0;
                 }
             };
             hooks.after_frame = [&](kestrava::window::Window&, App& app) {
                 pointer_at(900, 300);  // keeps frames coming
                 if (tour_frame < 0) return true;
                 tour_over = !tour_step(app, tour_frame++, places);
                 return true;
             };
             return kestrava::window::run_window(started, hooks);
         }});
}
