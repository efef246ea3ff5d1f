/*
 * Draws one line's spans from left to right in a wrapping row. inline_spans builds a SpanFlow for
 * the geometry and a Painter that hands each span to the handler for its kind. Text runs are laid
 * out from the flow's cursor and report where they ended through after_text, while boxes reserve
 * their room with place; since they share one flow, spans must be drawn in order. Clicks on
 * spoilers, mentions and commands are queued as actions in the inline context, whereas a link is
 * opened directly. Without a context the spans are still drawn, but nothing is queued.
 */
#include "content/inline_spans.hpp"

#include <algorithm>
#include <cmath>

#include <date/tz.h>

#include "content/embed_card.hpp"
#include "content/markup_text.hpp"
#include "i18n/i18n.hpp"
#include "persistence/prefs_globals.hpp"
#include "style/fonts.hpp"
#include "ui/colors.hpp"
#include "ui/context.hpp"
#include "ui/drawn_text.hpp"
#include "ui/chips.hpp"
#include "ui/emoji_text.hpp"
#include "ui/image_loader.hpp"
#include "ui/image_paint.hpp"
#include "ui/image_url.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"
#include "ui/tooltip.hpp"
#include "util/overloaded.hpp"
#include "util/utf8.hpp"

namespace kestrava::content {
namespace {

using ondrel::Color32;
using TextFormat = ondrel::text::text_layout_types::TextFormat;
using discord::model::Id;

constexpr Color32 kBoxFill{16, 18, 30, 32};
constexpr Color32 kBoxStroke{32, 30, 29, 51};
constexpr Color32 kSoftFill{19, 18, 17, 31};
constexpr float kCodePadding = 6;

float round_half_away(float v) { return std::round(v); }

// One piece of inline code, on one row.
ui::GalleyPtr code_span_layout(std::string_view piece, const ui::FontId& font, Color32 colour) {
    return ui::layout(std::string(piece), font, colour);
}

// Without a context there is nowhere to queue a reveal, so the spoiler counts as shown. With one,
// a reveal recorded for this message and spoiler number wins over what embed_covered decides from
// the spoiler mode.
bool revealed(const InlineContext* ctx, const std::optional<std::uint32_t>& spoiler) {
    if (!spoiler) return true;
    if (!ctx) return true;
    if (ctx->revealed_spoilers.contains({ctx->message.id.value, *spoiler})) return true;
    return !embed_covered(ctx->store, ctx->message, false, ctx->spoiler_mode);
}

// Where the spans of one line go, with the ids of their widgets.
class Painter {
public:
    Painter(const ui::Palette& palette, const MarkupStyle& style, SpanFlow& flow, bool heading, InlineContext* ctx,
            std::uint64_t key)
        : palette_(palette), style_(style), flow_(flow), heading_(heading), ctx_(ctx), key_(key),
          list_(*ImGui::GetWindowDrawList()) {}

    void span(const markdown::Inline& span) {
        // These counters feed next_id. Restarting piece_ at every span keeps a widget's id
        // independent of how many rows or pieces the earlier spans wrapped into.
        ++span_;
        piece_ = 0;
        std::visit(util::Overloaded{
                       [&](const markdown::Inline::Text& t) { text(t.text, t.style); },
                       [&](const markdown::Inline::Link& l) { link(l); },
                       [&](const markdown::Inline::Emoji& e) { unicode_emoji(e); },
                       [&](const markdown::Inline::User& u) { user_mention(u.id); },
                       [&](const markdown::Inline::Channel& c) { channel_mention(c.id); },
                       [&](const markdown::Inline::Role& r) { role_mention(r.id); },
                       [&](const markdown::Inline::CustomEmoji& e) { custom_emoji(e); },
                       [&](const markdown::Inline::Timestamp& t) { timestamp(t); },
                       [&](const markdown::Inline::MassMention& m) { pill(std::nullopt, m.text, std::nullopt, false); },
                       [&](const markdown::Inline::Command& c) {
                           if (pill(std::nullopt, "/" + c.name, std::nullopt, true).clicked && ctx_)
                               ctx_->actions.push_back({ChatAction::InsertCommand{c.name}});
                       },
                       [&](const markdown::Inline::GuildNav& n) {
                           pill(std::nullopt, std::string(i18n::tr_runtime(n.label)), std::nullopt, true);
                       },
                   },
                   span.value);
    }

    void edited_marker() {
        // The gap is only cursor movement, so it disappears when place moves the marker to a new
        // line.
        flow_.add_space(4);
        const auto font = ui::default_font(10.5f);
        const std::string edited(i18n::tr("(edited)"));
        const ImVec2 size = ui::measure(edited, font);
        const ImVec2 at = flow_.place(size.x, size.y);
        ui::paint_text(list_, at, ui::Align2::left_top(), edited, font, palette_.text_muted);
    }

private:
    ui::Id next_id() {
        // The id hashes the raw bytes of the three numbers, on top of ImGui's current ID stack.
        // Each call uses up a piece number, so call it once per widget and in the same order every
        // frame, or hover and click state would pass to another widget.
        const std::uint64_t parts[3] = {key_, span_, piece_++};
        return ImGui::GetID(reinterpret_cast<const char*>(parts), reinterpret_cast<const char*>(parts) + sizeof parts);
    }

    float emoji_size() const { return style_.emoji_size.value_or(flow_.line_height()); }

    TextFormat format(const markdown::Style& s, Color32 colour) const {
        const bool bold = s.bold || heading_;
        Color32 c = colour;
        ui::FontId font = ui::default_font(style_.size);
        if (bold) {
            if (!style_.keep_color) c = palette_.header_primary;
            // Italic wins over force_bold_text: bold italic text takes "strong-italic" either way.
            const char* family = s.italic ? "strong-italic" : ctx_ && ctx_->force_bold_text ? "bold" : "strong";
            font = ui::family_font(family, style_.size);
        } else if (s.italic) {
            font = ui::family_font("italic", style_.size);
        }
        TextFormat f = TextFormat::simple(font, c);
        f.line_height = flow_.line_height();
        // The lines take the colour as it stands after the bold override, so they match the
        // glyphs.
        if (s.underline) f.underline = {1.0f, c};
        if (s.strike) f.strikethrough = {1.0f, c};
        return f;
    }

    // A text run from the flow's cursor; returns the rectangles of its rows.
    std::vector<std::pair<ImVec2, ImVec2>> run(std::string_view text, const TextFormat& f, bool paint) {
        // A first word that does not fit the rest of the line starts the next one.
        const std::size_t space = text.find(' ', 1);
        // The search for a space starts at byte 1, so a leading space stays with the word after
        // it: for " foo bar" the part measured is " foo". Text without a further space is measured
        // whole.
        flow_.fit(ui::measure(text.substr(0, space), f.font_id).x);
        ui::LayoutJob job;
        job.wrap.max_width = flow_.width();
        // When the layout still finds the first word too wide for the rest of
        // the line, its first row holds only the cursor's offset: it keeps the
        // line's height, so the words go below the line rather than over it.
        job.first_row_min_height = flow_.line_height();
        // The cursor goes in as leading space, so the galley starts at the row's left edge and its
        // later rows wrap back to that edge. That is why the origin below is the left edge and not
        // the cursor.
        job.append(text, flow_.cursor(), f);
        const ui::GalleyPtr galley = ui::layout_job(std::move(job));
        const ImVec2 origin{flow_.left(), flow_.line_top()};
        std::vector<std::pair<ImVec2, ImVec2>> rows;
        for (const auto& row : galley->rows) {
            // A first row that holds just the offset has no width; skipping it spares covers and
            // links an empty box.
            if (row.rect.max.x - row.rect.min.x <= 0.5f) continue;
            rows.push_back({{origin.x + row.rect.min.x, origin.y + row.rect.min.y},
                            {origin.x + row.rect.max.x, origin.y + row.rect.max.y}});
        }
        if (paint) {
            ui::DrawingWrittenText written;
            ui::paint_galley(list_, origin, galley);
        }
        if (!galley->rows.empty()) {
            const auto& last = galley->rows.back();
            // This reads the galley's own rows, not the filtered list, so an offset-only first row
            // still counts as a line passed. With a single row the difference is 0 and the flow
            // stays on its line. The last row's right edge already includes the leading space, so
            // it serves as the new cursor unchanged.
            flow_.after_text(last.rect.min.y - galley->rows.front().rect.min.y, last.rect.max.x);
        }
        return rows;
    }

    void text(std::string_view raw, const markdown::Style& s) {
        std::string text;
        for (std::size_t at = 0; at < raw.size();) {
            const std::size_t start = at;
            // utf8_next moves `at` past the character. The variation selectors U+FE0E and U+FE0F
            // are dropped and the rest is copied byte for byte; a run made up of selectors alone
            // draws nothing.
            const char32_t c = util::utf8_next(raw, at);
            if (c != 0xFE0E && c != 0xFE0F) text.append(raw.substr(start, at - start));
        }
        if (text.empty()) return;
        const TextFormat f = format(s, style_.color);
        // The spoiler test comes first, so code inside a spoiler is drawn as a text run with a
        // cover, not in a code box.
        if (s.spoiler) return spoiler_text(text, f, *s.spoiler);
        if (s.code) return code(text, f.color);
        run(text, f, true);
    }

    // A spoiler may wrap over several rows, each with its own widget. Hover and click are gathered
    // from all of them before any is filled, so the rows light up together and a click on one
    // reveals the whole spoiler.
    void cover(const std::vector<std::pair<ImVec2, ImVec2>>& rows, bool shown, std::uint32_t spoiler) {
        bool hot = false, clicked = false;
        std::vector<ui::Response> parts;
        for (const auto& [min, max] : rows) {
            const ui::Response r = ui::interact({min.x, min.y - 1}, {max.x, max.y + 1}, next_id(),
                                                shown ? ui::Sense::hover : ui::Sense::click);
            hot = hot || r.hovered;
            clicked = clicked || r.clicked;
        }
        const Color32 fill = shown ? kSoftFill : spoiler_cover_color(hot, palette_.custom_tint);
        for (const auto& [min, max] : rows) list_.AddRectFilled({min.x, min.y - 1}, {max.x, max.y + 1}, ui::imgui(fill), 4);
        if (shown) return;
        if (hot) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        if (clicked && ctx_) ctx_->actions.push_back({ChatAction::RevealSpoiler{ctx_->message.id.value, spoiler}});
    }

    void spoiler_text(const std::string& text, const TextFormat& f, std::uint32_t spoiler) {
        const bool shown = revealed(ctx_, spoiler);
        // Laid out first for the boxes, painted over them when shown.
        const SpanFlow before = flow_;
        const auto rows = run(text, f, false);
        cover(rows, shown, spoiler);
        // A covered spoiler is measured but not painted. The flow has already moved past it, so
        // revealing it later does not shift the spans that follow.
        if (!shown) return;
        // Goes back to where the first pass began so that the text wraps into the same rows again.
        // Without this it would be painted after its own boxes.
        flow_ = before;
        run(text, f, true);
    }

    void code(std::string_view text, Color32 colour) {
        // At a text size of 16 this is 13.6, rounded to 14.
        const ui::FontId font{round_half_away(0.85f * style_.size), ui::FontFamily::monospace()};
        const auto width = [&](std::string_view piece) { return ui::measure(piece, font).x; };
        // Each cut takes at least one byte, so the loop ends. The space at a cut is not dropped:
        // it begins the next piece.
        while (!text.empty()) {
            const CodeCut cut = code_span_fit(text, flow_.width() - flow_.cursor(), flow_.width(), width);
            const ui::GalleyPtr galley = code_span_layout(text.substr(0, cut.end), font, colour);
            text.remove_prefix(cut.end);
            const ImVec2 size = ui::galley_size(*galley);
            const float height = style_.line_height ? *style_.line_height + 1 : size.y + 2;
            // The cut's next_line needs no handling here, because place tests the same text width
            // plus padding and starts the new line itself.
            const ImVec2 at = flow_.place(size.x + kCodePadding, height);
            const ImVec2 end{at.x + size.x + kCodePadding, at.y + height};
            list_.AddRectFilled(at, end, ui::imgui(kBoxFill), 4);
            list_.AddRect(at, end, ui::imgui(kBoxStroke), 4);
            const ui::PaintedBox box(at, end);
            // Half of the padding of 6 goes to the left of the text.
            ui::paint_galley(list_, {at.x + 3, at.y + (height - size.y) / 2}, galley);
        }
    }

    void link(const markdown::Inline::Link& l) {
        // While covered, a link is just a spoiler: it gets no widget that could open or show its
        // address. Once revealed it skips this branch and is drawn as an ordinary link.
        if (l.style.spoiler && !revealed(ctx_, l.style.spoiler))
            return spoiler_text(l.text, format(markdown::Style{}, style_.color), *l.style.spoiler);
        markdown::Style look = l.style;
        look.underline = look.underline || prefs::UNDERLINE_LINKS.load();
        TextFormat f = format(look, palette_.text_link);
        // format gives bold text the header colour, so the link colour is put back here, and the
        // underline is rebuilt to match.
        f.color = palette_.text_link;
        if (look.underline) f.underline = {1.0f, palette_.text_link};
        const auto rows = run(l.text, f, true);
        // Each row of a wrapped link is a separate widget for the whole address, and rows not
        // under the pointer do nothing.
        for (const auto& [min, max] : rows) {
            const ui::Response r = ui::interact(min, max, next_id(), ui::Sense::click);
            if (!r.hovered) continue;
            ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
            ui::tooltip_text_on_hover(r, l.url);
            if (r.clicked) ui::context().open_link(l.url);
            ui::remember_secondary_click(min, max, std::string(), l.url);
        }
    }

    // Draws a mention as a filled box with 2 points of room at either side and returns its
    // response, leaving the meaning of a click to the caller. At size 16 a glyph takes a cell of
    // 18, so a label 50 wide makes a box of 50 + 4 + 18 = 72 with the label starting 20 in.
    ui::Response pill(std::optional<std::uint32_t> glyph, const std::string& text, std::optional<Color32> colour,
                      bool interactive) {
        const float size = style_.size;
        const auto font = ui::family_font("medium", size);
        const float text_width = glyph ? ui::text_with_emoji_width(ui::context().fonts(), text, font) : ui::measure(text, font).x;
        float height = ui::measure(text, font).y;
        // In text smaller than the chat's the box height is capped: size 14 allows at most 14 × 9
        // / 7 = 18.
        if (ctx_ && size < ctx_->chat_font_size) height = std::min(height, round_half_away(size * 9 / 7));
        const float cell = glyph ? size + 2 : 0;
        const float width = text_width + 4 + cell;
        const ImVec2 at = flow_.place(width, height);
        const ImVec2 end{at.x + width, at.y + height};
        const ui::Response r = ui::interact(at, end, next_id(), interactive ? ui::Sense::click : ui::Sense::hover);
        // A pill that is not interactive still reports hover to its caller but keeps its resting
        // look.
        const bool hot = interactive && r.hovered;
        if (hot) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        const PillLook look = mention_pill_look(palette_, colour, hot);
        list_.AddRectFilled(at, end, ui::imgui(look.fill), 3);
        const float centre_y = (at.y + end.y) / 2;
        if (glyph) {
            std::string icon;
            util::utf8_append(icon, *glyph);
            ui::paint_text(list_, {at.x + 2 + size / 2, centre_y}, ui::Align2::center_center(), icon,
                           ui::family_font("icons", 0.9f * size), look.text);
            ui::paint_text_with_emoji(list_, text, font, look.text, at.x + 2 + cell, centre_y);
        } else {
            ui::paint_text(list_, {at.x + 2, centre_y}, ui::Align2::left_center(), text, font, look.text);
        }
        return r;
    }

    // The message's own guild id comes first and its channel's is the fallback. The result is
    // empty without a context, for a channel the store does not hold and for one that has no
    // guild.
    std::optional<Id> server() const {
        if (!ctx_) return std::nullopt;
        if (ctx_->message.guild_id) return ctx_->message.guild_id;
        const auto channel = ctx_->store.channels.find(ctx_->message.channel_id);
        if (channel == ctx_->store.channels.end()) return std::nullopt;
        return channel->second.guild_id;
    }

    std::optional<std::string> named(char kind, Id id) const {
        // mention_name may be unset, and calling an empty std::function would throw. Callers
        // supply their own fallback, the raw id or "deleted-role".
        return style_.mention_name ? style_.mention_name(kind, id) : std::nullopt;
    }

    void user_mention(Id id) {
        std::string label = "@";
        label += named('u', id).value_or(id.to_string());
        const ui::Response r = pill(std::nullopt, label, std::nullopt, true);
        if (!r.clicked || !ctx_) return;
        // The users listed in the message are searched before the store. When neither knows the
        // id, the pill still shows a label but a click does nothing.
        const discord::model::User* user = nullptr;
        for (const auto& mentioned : ctx_->message.mentions)
            if (mentioned.id == id) user = &mentioned;
        if (!user)
            if (const auto known = ctx_->store.users.find(id); known != ctx_->store.users.end()) user = &known->second;
        if (!user) return;
        // `user` points into the message or the store, so the queued action gets its own copy,
        // which stays valid if either changes before the action is handled. The pop-out is placed
        // 8 to the right of the pill.
        ctx_->actions.push_back({ChatAction::ToggleUserPopout{std::make_shared<const discord::model::User>(*user),
                                                              server(), {r.max.x + 8, r.min.y}}});
    }

    void channel_mention(Id id) {
        const discord::model::Channel* channel = nullptr;
        if (ctx_)
            if (const auto found = ctx_->store.channels.find(id); found != ctx_->store.channels.end()) channel = &found->second;
        const auto type = channel ? static_cast<int>(channel->type) : 0;
        // A channel that was not found counts as type 0 and so gets the second glyph.
        const std::uint32_t glyph = type == 2 || type == 13 ? 0xF1010 : 0xF1001;
        const std::string title = ctx_ ? ctx_->store.channel_title_by_id(id) : named('c', id).value_or(id.to_string());
        const ui::Response r = pill(glyph, title, std::nullopt, channel != nullptr);
        // A channel can be found only through ctx_, so a non-null channel also proves that ctx_ is
        // set.
        if (r.clicked && channel) ctx_->actions.push_back({ChatAction::GoToChannel{id}});
    }

    void role_mention(Id id) {
        const std::string name = named('r', id).value_or("deleted-role");
        std::optional<Color32> colour;
        if (ctx_) {
            const Id roles[] = {id};
            // Asking with a list of just this role gives its own colour, packed as 0xRRGGBB:
            // 0x3498DB splits into 0x34, 0x98 and 0xDB. Without a colour the pill falls back to
            // the accent.
            if (const auto rgb = ctx_->store.member_color(server(), roles))
                colour = Color32::from_rgb((*rgb >> 16) & 0xFF, (*rgb >> 8) & 0xFF, *rgb & 0xFF);
        }
        pill(std::nullopt, "@" + name, colour, false);
    }

    // One emoji within the line: jumbo ones as they are, others no taller than the line.
    std::pair<ImVec2, ImVec2> inline_emoji() {
        const float side = emoji_size();
        const bool jumbo = side > 1.5f * style_.size;
        const float cell_height = jumbo ? side : std::min(side, flow_.line_height());
        const ImVec2 at = flow_.place(side, cell_height);
        const float top = at.y + (cell_height - side) / 2;
        return {{at.x, top}, {at.x + side, top + side}};
    }

    void custom_emoji(const markdown::Inline::CustomEmoji& e) {
        const auto [min, max] = inline_emoji();
        ui::paint_image_cover(list_, min, max, ui::emoji_url(e.id.value, e.animated, 96), 0);
        const ui::Response r = ui::interact(min, max, next_id(), ui::Sense::hover);
        ui::tooltip_text_on_hover(r, ":" + e.name + ":");
    }

    void unicode_emoji(const markdown::Inline::Emoji& e) {
        const auto [min, max] = inline_emoji();
        // The room is reserved before this test, so the cover takes exactly the emoji's place and
        // revealing it moves nothing.
        if (e.style.spoiler && !revealed(ctx_, e.style.spoiler)) {
            const ui::Response r = ui::interact(min, max, next_id(), ui::Sense::click);
            const Color32 fill = spoiler_cover_color(r.hovered, palette_.custom_tint);
            list_.AddRectFilled(min, max, ui::imgui(fill), 4);
            ui::pointing_hand_on_hover(r);
            if (r.clicked && ctx_) ctx_->actions.push_back({ChatAction::RevealSpoiler{ctx_->message.id.value, *e.style.spoiler}});
            return;
        }
        const float glyph = style_.emoji_size ? *style_.emoji_size * 0.8f : style_.size;
        ui::paint_emoji(list_, e.text, min, max, glyph, style_.color);
    }

    void timestamp(const markdown::Inline::Timestamp& t) {
        const i18n::Clock clock = ctx_ ? ctx_->clock : i18n::system_clock();
        const std::string text = i18n::markup_timestamp(t.seconds, static_cast<char>(t.style), clock);
        const auto font = ui::default_font(style_.size);
        const ImVec2 size = ui::measure(text, font);
        const ImVec2 at = flow_.place(size.x + 4, size.y);
        const ImVec2 end{at.x + size.x + 4, at.y + size.y};
        list_.AddRectFilled(at, end, ui::imgui(kSoftFill), 3);
        ui::paint_text(list_, {at.x + 2, at.y}, ui::Align2::left_top(), text, font, style_.color);
        const ui::Response r = ui::interact(at, end, next_id(), ui::Sense::hover);
        constexpr std::int64_t kLimit = 32766LL * 31556952LL;
        // 31556952 seconds is the mean Gregorian year of 365.2425 days. Times more than 32766 such
        // years from the epoch keep their box and text but get no tooltip.
        if (t.seconds > kLimit || t.seconds < -kLimit) return;
        const std::chrono::sys_seconds instant{std::chrono::seconds{t.seconds}};
        const std::chrono::seconds offset = clock.zone ? clock.zone->get_info(instant).offset : std::chrono::seconds{0};
        // The day is taken after adding the zone's offset, so 23:30 UTC at +1 hour counts as the
        // next day. floor, unlike a plain cast, also rounds times before 1970 down to their own
        // day.
        const auto day = std::chrono::floor<std::chrono::days>(instant + offset);
        ui::tooltip_text_on_hover(r, i18n::format_date_time({instant, offset},
                                                            i18n::localize_date_pattern("%A, %-d %B %Y %H:%M", day)));
    }

    // The painter borrows all of these and must not outlive the call that made it.
    const ui::Palette& palette_;
    const MarkupStyle& style_;
    SpanFlow& flow_;
    bool heading_;
    InlineContext* ctx_;
    std::uint64_t key_;
    // Fetched once at construction, so the painter has to be made inside the ImGui window it draws
    // to.
    ImDrawList& list_;
    std::uint64_t span_ = 0;
    std::uint64_t piece_ = 0;
};

}  // namespace

SpanFlow::SpanFlow(ImVec2 origin, float width, float line_height)
    : origin_(origin), width_(std::max(width, 1.0f)), line_height_(line_height), top_(origin.y), current_(line_height) {}

void SpanFlow::fit(float width) {
    // A box wider than the whole row stays put when the line is empty, since moving it would only
    // leave a blank line. In a row of 200 with the cursor at 150, a box of 60 moves down and one
    // of 50 stays.
    if (x_ > 0 && x_ + width > width_) {
        top_ += current_;
        x_ = 0;
        current_ = line_height_;
    }
}

ImVec2 SpanFlow::place(float width, float height) {
    fit(width);
    // A box 18 high on a line of 22 starts 2 down. A taller box starts at the line's top, and the
    // line then grows to its height.
    const ImVec2 at{origin_.x + x_, top_ + std::max(0.0f, (line_height_ - height) / 2)};
    current_ = std::max(current_, height);
    x_ += width;
    return at;
}

void SpanFlow::after_text(float last_row_top, float end_x) {
    // At 0 the run stayed on this line, whose height is kept. Otherwise the run's last row becomes
    // the current line, back at the plain line height.
    if (last_row_top > 0) {
        top_ += std::max(last_row_top, current_);
        current_ = line_height_;
    }
    x_ = end_x;
}

CodeCut code_span_fit(std::string_view text, float free, float full, const std::function<float(std::string_view)>& width) {
    const auto fits = [&](std::size_t end, float limit) { return width(text.substr(0, end)) + kCodePadding <= limit; };
    if (fits(text.size(), free)) return {text.size(), false};
    // The search starts at 1 because a later piece begins with the space it was cut at. A cut at 0
    // would be empty, and the loop in Painter::code would never end.
    std::vector<std::size_t> spaces;
    for (std::size_t i = 1; i < text.size(); ++i)
        if (text[i] == ' ') spaces.push_back(i);
    // The longest prefix before a space within `limit`, by bisection.
    const auto longest = [&](float limit) -> std::optional<std::size_t> {
        // Spaces before lo are known to fit and those from hi on are known not to, which relies on
        // a longer prefix never being narrower. lo ends as the number of spaces that fit.
        std::size_t lo = 0, hi = spaces.size();
        while (lo < hi) {
            const std::size_t mid = (lo + hi) / 2;
            if (fits(spaces[mid], limit)) lo = mid + 1;
            else hi = mid;
        }
        return lo == 0 ? std::nullopt : std::optional(spaces[lo - 1]);
    };
    // Take "alpha beta" at 8 per character: it needs 86 whole and 46 for "alpha". With 50 free,
    // "alpha" stays on this line. With 40 free, a full width of 100 moves the whole text down, and
    // one of 60 moves just "alpha".
    if (const auto end = longest(free)) return {*end, false};
    if (fits(text.size(), full)) return {text.size(), true};
    if (const auto end = longest(full)) return {*end, true};
    // Not even the first word fits a full line, so it is taken anyway and overflows.
    return {spaces.empty() ? text.size() : spaces.front(), true};
}

PillLook mention_pill_look(const ui::Palette& palette, std::optional<Color32> colour, bool hot) {
    // Lighter under a client colour theme.
    const Color32 text = colour.value_or(palette.custom_tint ? Color32::from_rgb(187, 200, 255)
                                                             : Color32::from_rgb(169, 187, 255));
    if (colour) {
        // The role colour's own alpha is dropped so that the fill is just as faint for each role.
        // Its text keeps the role colour while hovered, unlike the accent pill, whose text turns
        // white.
        const Color32 opaque = Color32::from_rgb(colour->r, colour->g, colour->b);
        return {ui::with_alpha(opaque, hot ? 77 : 26), text};
    }
    if (hot) return {palette.accent, Color32::white()};
    return {ui::with_alpha(palette.accent, 61), text};
}

float inline_spans(const std::vector<markdown::Inline>& spans, const ui::Palette& palette, const MarkupStyle& style,
                   ImVec2 origin, float width, bool heading, InlineContext* inline_ctx, std::uint64_t key) {
    // Without a set line height, size 16 gives 22.
    const float line_height = style.line_height.value_or(std::round(style.size * 1.375f));
    SpanFlow flow(origin, width, line_height);
    Painter painter(palette, style, flow, heading, inline_ctx, key);
    for (const auto& span : spans) painter.span(span);
    // Clearing the flag keeps later lines drawn with the same context from repeating the marker.
    if (inline_ctx && inline_ctx->edited_marker_pending) {
        inline_ctx->edited_marker_pending = false;
        painter.edited_marker();
    }
    // An empty list of spans still takes up one line height.
    return flow.height();
}

}  // namespace kestrava::content
