#include "window/run_window.hpp"

#include <cstdlib>
#include <mutex>
#include <optional>

#include <SDL.h>

#include "app/app.hpp"
#include "backend/backend.hpp"
#include "backend/rpc_server.hpp"
#include "demo/run.hpp"
#include "demo/start.hpp"
#include "diagnostics/memory_trim.hpp"
#include "emoji/lookups.hpp"
#include "i18n/i18n.hpp"
#include "media/pipeline.hpp"
#include "store/services.hpp"
#include "text_render/gl/antialiasing.hpp"
#include "style/emoji_source.hpp"
#include "style/fonts.hpp"
#include "style/palette.hpp"
#include "style/theme.hpp"
#include "style/voice_startup.hpp"
#include "ui/display_name.hpp"
#include "ui/emoji_text.hpp"
#include "ui/relative_time.hpp"
#include "ui/translate.hpp"
#include "login/saved_login.hpp"
#include "persistence/app_dirs.hpp"
#include "persistence/local_prefs.hpp"
#include "persistence/window_state.hpp"
#include "shell/desktop_portal.hpp"
#include "shell/restart.hpp"
#include "spellcheck/spellcheck.hpp"
#include "util/log.hpp"
#include "util/wall_clock.hpp"
#include "window/repaint_signal.hpp"
#include "window/theme.hpp"
#include "window/window.hpp"
#include "window/window_loop.hpp"

namespace kestrava::window {

namespace {

spdlog::logger& program_log() {
    static const auto logger = util::log::logger("kestrava");
    return *logger;
}

// SDL's video subsystem for the length of the run.
class VideoSubsystem {
public:
    VideoSubsystem() : ok_(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {}
    ~VideoSubsystem() {
        if (ok_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    bool ok() const { return ok_; }

private:
    bool ok_;
};

// The emoji images' wake thread lives for the process; it wakes whichever
// window loop runs now.
void wake_emoji_frames_through(const std::shared_ptr<RepaintSignal>& repaint) {
    static std::mutex mutex;
    static std::weak_ptr<RepaintSignal> current;
    static std::once_flag installed;
    {
        std::lock_guard lock(mutex);
        current = repaint;
    }
    std::call_once(installed, [] {
        style::install_emoji_source([] {
            std::lock_guard lock(mutex);
            if (const auto signal = current.lock()) signal->request_repaint(std::chrono::milliseconds(0));
        });
        // Spelling answers arrive the same way.
        spellcheck::set_answer_hook([] {
            std::lock_guard lock(mutex);
            if (const auto signal = current.lock()) signal->request_repaint(std::chrono::milliseconds(0));
        });
    });
}

// Interface texts of the widgets and the store in the current language.
void install_translations() {
    ui::set_translator([](std::string_view english) { return std::string(i18n::tr_contextual(english)); });
    ui::install_relative_time();
    store::connect_services({.translate = [](std::string_view english) { return std::string(i18n::tr_runtime(english)); },
                             .emoji_image_code = emoji::image_code,
                             .language = [] { return i18n::current_language(); }});
    ui::set_emoji_image_resolver(emoji::image_code);
}

media::PipelineConfig media_config(const std::shared_ptr<RepaintSignal>& repaint) {
    media::PipelineConfig config;
    config.data_dir = app::project_data_dir();
    config.user_agent = "Kestrava/" KESTRAVA_VERSION;
    config.repaint = [repaint] { repaint->request_repaint(std::chrono::milliseconds(0)); };
    config.trim_memory = diagnostics::trim_memory;
    // Every decoded avatar is measured for the profile banner's colour.
    config.on_avatar = [](std::string_view uri, const media::RgbaImage& image) {
        if (const auto colour = palette::dominant_color(image.rgba, image.size[0], image.size[1]))
            palette::remember_avatar_color(uri, *colour);
    };
    return config;
}

WindowOptions window_options(bool demo, const LocalPrefs& prefs, const std::optional<Placement>& placement,
                             bool hidden) {
    WindowOptions options;
    options.title = demo ? "Kestrava (demo)" : "Kestrava";
    options.system_title_bar = prefs.windows_title_bar.value_or(false);
    options.hidden = hidden;
    if (placement) {
        options.placement = std::array<int, 4>{placement->x, placement->y, placement->width, placement->height};
        options.maximized = placement->maximized;
    }
    return options;
}

}  // namespace

// A 60 Hz display's frame.
constexpr std::chrono::microseconds kFixedFrameStep{16667};
// Where the fixed clock's wall time starts: 2026-12-18 13:00:00 UTC.
constexpr std::chrono::system_clock::time_point kFixedWallStart{std::chrono::seconds(1797598800)};

namespace {

// While the window runs on the fixed clock, so does the wall clock: the
// demo's message times and the interface's dates follow the frames.
class FixedWallClock {
public:
    explicit FixedWallClock(const std::function<std::chrono::steady_clock::time_point()>& now) {
        const auto origin = now();
        util::wall_clock::set([now, origin] {
            return kFixedWallStart + std::chrono::duration_cast<std::chrono::system_clock::duration>(now() - origin);
        });
    }
    ~FixedWallClock() { util::wall_clock::set({}); }
    FixedWallClock(const FixedWallClock&) = delete;
    FixedWallClock& operator=(const FixedWallClock&) = delete;
};

}  // namespace

std::expected<void, std::string> run_window(const StartedProgram& started, const RunHooks& hooks) {
    VideoSubsystem video;
    if (!video.ok()) return std::unexpected(std::string("couldn't start SDL's video: ") + SDL_GetError());
    const Uint32 wake_event = SDL_RegisterEvents(1);
    const LoopTiming timing = hooks.fixed_clock ? stepped_timing(kFixedFrameStep) : real_timing();
    auto repaint = std::make_shared<RepaintSignal>(timing.now, wake_event == Uint32(-1) ? 0 : wake_event);

    std::optional<FixedWallClock> fixed_wall;
    std::shared_ptr<demo::DemoClock> chatter_clock;
    if (hooks.fixed_clock) {
        fixed_wall.emplace(timing.now);
        chatter_clock = demo::following_clock(timing.now);
    }
    backend::BackendOptions backend_options;
    backend_options.rpc_directory = backend::rpc::socket_directory();
    backend_options.data_dir = started.data_dir;
    backend_options.trim_memory = diagnostics::trim_memory;
    auto ends = started.demo ? demo::start(repaint, chatter_clock, hooks.theme_client,
                                           hooks.demo_clock ? demo::following_clock(hooks.demo_clock) : nullptr)
                            : backend::start(repaint, std::move(backend_options));
    const auto finished = ends.finished;

    AppOptions options;
    options.demo = started.demo;
    options.now = timing.now;
    options.placement_path = window_state::path(started.demo);
    options.data_dir = started.data_dir;
    options.cache_dir = app::project_data_dir();
    options.desktop_notifications = true;
    if (started.data_dir) spellcheck::keep_learned_words(*started.data_dir / "dictionary.txt");
    options.keep_others = app::keep_others_set();
    options.perf_mode = std::getenv("KESTRAVA_PERF") != nullptr;
    options.start_new_instance = [arguments = started.arguments] { return shell::start_program_again(arguments); };
    options.credentials = &accounts::secret_service();
    auto saved = login::connect_saved_login(started.demo, started.data_dir, *options.credentials);
    options.account = {.user_id = saved.user_id, .token = std::move(saved.token)};
    options.saved_accounts = std::move(saved.accounts);
    options.login_notice = std::move(saved.notice);
    // The App hands them to the audio engine once its call is plugged in.
    options.voice = style::load_and_apply_voice_prefs({});
    auto app = std::make_unique<App>(std::move(ends.commands), std::move(ends.events), std::move(options));

    ondrel_gl::antialiasing::store_from_env();  // logged once the fonts take it, below
    auto opened_with = window_options(started.demo, app->prefs(), window_state::load(window_state::path(started.demo)),
                                      hooks.hidden);
    auto window = Window::open(opened_with);
    if (!window) return std::unexpected(window.error());
    if (const auto& description = (*window)->gl_description(); !description.empty())
        program_log().info("graphics: {}", description);
    app->set_frame_check_key((*window)->gl_description());
    apply_theme(theme_from_prefs(app->prefs()));
    install_translations();
    wake_emoji_frames_through(repaint);
    desktop_portal::read_desktop_animations([repaint] { repaint->request_repaint(std::chrono::milliseconds(0)); });
    auto fonts = (*window)->font_target([repaint] { repaint->request_repaint(std::chrono::milliseconds(0)); });
    style::antialiasing_from_env(fonts);
    ui::set_display_name_faces(style::display_name_font_ids());
    (*window)->start_media(media_config(repaint));

    {
        WindowLoop loop(**window, *app, repaint, timing);
        if (hooks.opened) hooks.opened(**window, *app, loop);
        std::function<bool()> after_frame;
        if (hooks.after_frame) after_frame = [&] { return hooks.after_frame(**window, *app); };
        std::function<void()> presented;
        if (hooks.presented) presented = [&] { hooks.presented(**window, *app); };
        loop.run(after_frame, presented);
    }

    app->on_exit();
    app.reset();  // closes the command queue: the backend loop ends
    if (finished.wait_for(kBackendEndBound) != std::future_status::ready)
        program_log().warn("the network thread didn't end within {} s", kBackendEndBound.count());
    window->reset();
    return {};
}

}  // namespace kestrava::window
