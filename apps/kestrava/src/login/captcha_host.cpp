/*
 * Runs the captcha dialog: it dims the window, draws a card with ImGui and lays a web view over
 * the card's frame. Each frame() draws the dialog first, then take_answer() passes a solution from
 * the channel to the flow, and after that a cancel is acted on or the view is created or moved.
 * View, channel and generation belong to one challenge: start() replaces them when the flow's
 * generation changes, and close() drops the view and channel. The page's callbacks hold their own
 * pointers to the channel and the Escape flag, not to the host.
 */
#include "login/captcha_host.hpp"

#include <imgui/imgui.h>

#include "discord/http/server_base.hpp"
#include "i18n/i18n.hpp"
#include "login/captcha_page.hpp"
#include "login/draw_text.hpp"
#include "login/login_page_messages.hpp"
#include "login/web_engine.hpp"
#include "ui/keys.hpp"
#include "ui/layers.hpp"
#include "util/log.hpp"

namespace kestrava::login {
namespace {

spdlog::logger& captcha_log() {
    static const auto logger = util::log::logger("kestrava::captcha_view");
    return *logger;
}

// The lower-case host of the server in use, or an empty text when its address can't be parsed.
std::string service_host() {
    const std::string base = discord::server::base();
    const auto url = webview::parse_url(base);
    return url ? webview::ascii_lower(url->encoded_host()) : std::string();
}

// Draws the dialog; true when Cancel was clicked.
bool dialog(const CaptchaLayout& layout, const std::optional<std::string>& error, const Palette& palette) {
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize(screen);
    // Begin reads the padding, so the style is needed just for that call and is popped straight
    // after it.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
    ImGui::Begin("##captcha_dialog", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBackground);
    ImGui::PopStyleVar();
    // Over every dialog and pop-up: the request behind it waits for this answer.
    ui::join_layers(ui::Order::foreground);
    auto& list = *ImGui::GetWindowDrawList();
    // The clip is widened so that the shade reaches the window's edges; it has to be popped again
    // before End.
    list.PushClipRectFullScreen();
    list.AddRectFilled({0, 0}, screen, IM_COL32(0, 0, 0, 170));
    const auto& card = layout.card;
    list.AddRectFilled({card.min_x, card.min_y}, {card.max_x, card.max_y}, palette.bg_modal, 12);
    list.AddRect({card.min_x, card.min_y}, {card.max_x, card.max_y}, palette.border, 12, 0, 1);
    const float middle = (card.min_x + card.max_x) / 2;
    draw_text_centred(list, {middle, card.min_y + 34}, i18n::tr("Wait! Are you human?"), 22, palette.header_primary, Face::bold);
    draw_text_centred(list, {middle, card.min_y + 62}, i18n::tr("Please confirm you're not a robot."), 14, palette.header_secondary);
    const auto& frame = layout.frame;
    list.AddRectFilled({frame.min_x, frame.min_y}, {frame.max_x, frame.max_y}, rgb(0x2b, 0x2d, 0x31), 8);
    if (error)
        draw_text_centred(list, {middle, (frame.min_y + frame.max_y) / 2}, *error, 14, palette.danger);

    const auto& cancel = layout.cancel;
    ImGui::SetCursorScreenPos({cancel.min_x, cancel.min_y});
    const bool clicked = ImGui::InvisibleButton("##captcha_cancel", {cancel.max_x - cancel.min_x, cancel.max_y - cancel.min_y});
    // IsItemHovered asks about the last item, so it must follow the button directly. The button's
    // fill is drawn afterwards because its colour depends on the answer.
    const bool hovered = ImGui::IsItemHovered();
    if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    list.AddRectFilled({cancel.min_x, cancel.min_y}, {cancel.max_x, cancel.max_y},
                       hovered ? premultiplied(38, 36, 34, 61) : premultiplied(25, 24, 23, 41), 8);
    draw_text_centred(list, {(cancel.min_x + cancel.max_x) / 2, (cancel.min_y + cancel.max_y) / 2}, i18n::tr("Cancel"), 14,
                      palette.header_primary, Face::bold);
    list.PopClipRect();
    ImGui::End();
    return clicked;
}

}  // namespace

CaptchaLayout captcha_layout(float width, float height) {
    // The card is 620 high, or less in a low window so that 20 stay free above and below. In 1280
    // by 800 it spans 420, 90 to 860, 710, the frame 436, 174 to 844, 650, and Cancel 748, 662 to
    // 844, 698.
    const float card_height = std::min(height - 40, 620.0f);
    const float left = (width - 440) / 2, top = (height - card_height) / 2;
    CaptchaLayout layout;
    layout.card = {left, top, left + 440, top + card_height};
    layout.frame = {left + 16, top + 84, left + 440 - 16, top + card_height - 60};
    layout.cancel = {layout.frame.max_x - 96, top + card_height - 12 - 36, layout.frame.max_x, top + card_height - 12};
    return layout;
}

CaptchaHost::CaptchaHost() = default;
CaptchaHost::~CaptchaHost() = default;

void CaptchaHost::start(std::uint64_t generation) {
    // The old view goes first, before its channel is replaced.
    view_.reset();
    placed_.reset();
    hidden_ = false;
    channel_ = std::make_shared<captcha_view::AnswerChannel>(login_view::make_capability(), service_host());
    // An Escape pressed in the previous page must not cancel the new challenge.
    escape_pressed_->store(false);
    generation_ = generation;
}

void CaptchaHost::close() {
    view_.reset();
    channel_.reset();
    placed_.reset();
}

void CaptchaHost::take_answer(const ShellHooks& hooks) {
    // The flow can be closed from outside, as `flow` is used directly by others too; the view and
    // channel then go at the next call.
    if (!flow.open()) {
        if (channel_) close();
        return;
    }
    // frame() makes the same check, so whichever method runs first, the answer is polled from the
    // current challenge's channel.
    if (!channel_ || generation_ != flow.generation()) start(flow.generation());
    auto answer = channel_->poll(flow.service_name());
    if (auto* solved = std::get_if<captcha_view::AnswerChannel::Solved>(&answer)) {
        flow.solved(std::move(solved->token), hooks.send);
        close();
    } else if (auto* failed = std::get_if<captcha_view::AnswerChannel::Failed>(&answer)) {
        captcha_log().warn("captcha: {}", failed->message);
        // A failure leaves the flow open: the dialog shows the text until the user cancels or a
        // newer challenge clears it.
        flow.error = std::move(failed->message);
    }
}

void CaptchaHost::frame(const ShellHooks& hooks, std::uint64_t parent_window, float pixels_per_point,
                        const Palette& palette) {
    if (!flow.open()) {
        if (channel_) close();
        return;
    }
    if (!channel_ || generation_ != flow.generation()) start(flow.generation());
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    const auto layout = captcha_layout(screen.x, screen.y);
    // Escape cancels whether the window or the page has the keyboard.
    const bool cancel = dialog(layout, flow.error, palette) ||
                        ui::escape_pressed() || escape_pressed_->exchange(false);
    // An answer that came with a Cancel in the same frame is sent all the same.
    take_answer(hooks);
    if (!flow.open()) return;
    if (cancel) {
        flow.cancel(hooks.mark_failed, hooks.add_server_cancelled);
        close();
        return;
    }
    if (flow.error) {
        // The view lies over the frame and would cover the error text drawn there. `hidden_` makes
        // sure it is hidden just once.
        if (view_ && !hidden_) view_->set_hidden(hidden_ = true);
        return;
    }
    // Without a parent window the dialog is drawn with an empty frame, and the view is tried again
    // in a later frame.
    if (!view_ && parent_window != 0) {
        const auto* challenge = flow.challenge();
        const std::string host = service_host();
        webview::ViewOptions options;
        options.url = discord::server::base() + "/robots.txt";
        options.parent_window = parent_window;
        options.frame = webview::first_frame(layout.frame, pixels_per_point);
        options.start_script = captcha_view::start_script(*challenge, channel_->capability(), host);
        // The callback owns a reference to this challenge's channel, so a late message from an old
        // page can't land in the channel of a newer one.
        options.on_message = [channel = channel_](std::string text, std::string page) { channel->on_ipc(text, page); };
        options.on_navigation = [host](const std::string& url) { return captcha_view::on_navigation(url, host); };
        options.on_new_window = [](const std::string&) {};
        // The flag is read at the next frame, so a repaint is asked for to make that frame come
        // soon.
        options.on_escape = [escape = escape_pressed_, repaint = hooks.repaint] {
            escape->store(true);
            if (repaint) repaint();
        };
        auto view = webview::WebView::create(std::move(options));
        if (!view) {
            // With the error set, later frames return before this block, so creation is not tried
            // again for this challenge.
            flow.error = i18n::tr_args("Couldn't open the captcha: {error}", {{"error", view.error()}});
            return;
        }
        view_ = std::move(*view);
        placed_ = webview::first_frame(layout.frame, pixels_per_point);
    } else if (view_) {
        const auto frame = webview::first_frame(layout.frame, pixels_per_point);
        // The view is moved just when its place in the window has changed, for instance after a
        // resize or a new scale.
        if (placed_ != frame) {
            view_->set_frame(frame.x, frame.y, frame.width, frame.height);
            placed_ = frame;
        }
    }
}

}  // namespace kestrava::login
