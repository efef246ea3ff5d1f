#include "server_settings/sticker_page.hpp"

#include <imgui/imgui.h>

#include <algorithm>
#include <cmath>
#include <span>

#include "discord/model/guild.hpp"
#include "discord/model/user.hpp"
#include "i18n/i18n.hpp"
#include "picker/sticker_paint.hpp"
#include "server_settings/dialogs.hpp"
#include "server_settings/emoji_page.hpp"
#include "server_settings/expression_fields.hpp"
#include "server_settings/expression_parts.hpp"
#include "server_settings/json_fields.hpp"
#include "server_settings/moderation_pages.hpp"
#include "server_settings/rules.hpp"
#include "server_settings/window_loop.hpp"
#include "store/store.hpp"
#include "ui/buttons.hpp"
#include "ui/colors.hpp"
#include "ui/emoji_text.hpp"
#include "ui/image_paint.hpp"
#include "ui/settings_rows.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"
#include "ui/theme_palette.hpp"
#include "ui/tooltip.hpp"
#include "util/utf8.hpp"

namespace kestrava::server_settings {

namespace json = boost::json;
using Call = StickerPageState::Call;

std::uint32_t sticker_slots(int level) {
    switch (level) {
        case 1: return 15;
        case 2: return 30;
        case 3: return 60;
        default: return 5;
    }
}

int sticker_columns(float width) { return std::max(1, static_cast<int>(std::floor((width + 12) / 140))); }

std::optional<SniffedType> sniff_sticker(std::span<const std::uint8_t> bytes) {
    static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() >= 8 && std::equal(std::begin(kPng), std::end(kPng), bytes.begin())) return SniffedType{"image/png", "png"};
    if (bytes.size() >= 4 && bytes[0] == 'G' && bytes[1] == 'I' && bytes[2] == 'F' && bytes[3] == '8')
        return SniffedType{"image/gif", "gif"};
    return std::nullopt;
}

std::expected<UploadFile, std::string> read_sticker_file(const std::filesystem::path& path) {
    auto file = read_upload_file(path, sniff_sticker, i18n::marked("Stickers must be PNG, APNG or GIF files."));
    if (file) file->preview_key = "bytes://ss-sticker-" + std::to_string(next_request_number());
    return file;
}

std::string sticker_name_from_file(std::string_view file_name) { return name_from_file(file_name, 30); }

bool sticker_draft_valid(const StickerEdit& form) {
    return char_count_within(form.name, 2, 30) && sticker_tags(form.tags) &&
           (trimmed_length(form.description) == 0 || char_count_within(form.description, 2, 100));
}

std::optional<json::object> sticker_edit_body(const StickerEdit& form) {
    json::object body;
    if (form.name != form.saved_name) body["name"] = trimmed(form.name);
    if (form.tags != form.saved_tags) {
        const auto tags = sticker_tags(form.tags);
        body["tags"] = tags ? json::value(*tags) : json::value(nullptr);
    }
    if (form.description != form.saved_description) body["description"] = trimmed(form.description);
    if (body.empty()) return std::nullopt;
    return body;
}

namespace {

std::string stickers_key(Id guild) { return "ss:stickers:" + guild.to_string(); }

std::string_view sticker_refusal(Call::Kind kind) {
    switch (kind) {
        case Call::Kind::upload: return i18n::marked("Couldn't upload the sticker");
        case Call::Kind::edit: return i18n::marked("Couldn't save the sticker");
        case Call::Kind::remove: break;
    }
    return i18n::marked("Couldn't delete the sticker");
}

bool sticker_call_pending(const StickerPageState& state, Call::Kind kind, std::optional<Id> sticker = std::nullopt) {
    return page_call_open(state.pending, [&](const Call& call) { return call.kind == kind && (!sticker || call.sticker == *sticker); });
}

void remove_sticker(Host& host, Id guild, Id sticker) {
    const Answer* stored = host.result(stickers_key(guild));
    if (!stored || !*stored || !(*stored)->is_array()) return;
    json::array kept;
    for (const auto& element : (*stored)->get_array())
        if (fields::get_id(element, "id") != sticker) kept.push_back(element);
    host.replace_result(stickers_key(guild), std::move(kept));
}

std::optional<discord::model::User> sticker_creator(const json::value& sticker) {
    return read_user(fields::find(sticker, "user"));
}

StickerEdit sticker_edit_of(const json::value& sticker) {
    StickerEdit form;
    form.name = form.saved_name = fields::get_text(sticker, "name");
    form.tags = form.saved_tags = fields::get_text(sticker, "tags");
    form.description = form.saved_description = fields::get_text(sticker, "description");
    if (const auto creator = sticker_creator(sticker)) form.uploader = shown_user_name(*creator);
    form.id = fields::get_id(sticker, "id").value_or(Id(0));
    form.format_type = static_cast<std::uint8_t>(fields::get_i64(sticker, "format_type"));
    return form;
}

// The card's delete button in the 24-point square around `centre`: a spinner
// while deleting, else a circle while the card is hovered, red under the
// pointer; true when the card was clicked there.
bool delete_overlay(const PageView& view, ImVec2 centre, const ui::Response& card, bool deleting) {
    auto& list = *ImGui::GetWindowDrawList();
    if (deleting) {
        const ImVec2 after = ImGui::GetCursorScreenPos();
        ImGui::SetCursorScreenPos({centre.x - 7, centre.y - 7});
        ui::settings::loading_spinner(view.theme, 14, false);
        ImGui::SetCursorScreenPos(after);
        return false;
    }
    if (!card.hovered) return false;
    const bool over = ImGui::IsMouseHoveringRect({centre.x - 12, centre.y - 12}, {centre.x + 12, centre.y + 12});
    list.AddCircleFilled(centre, 12, over ? ui::imgui(view.theme.danger) : ui::imgui(ondrel::Color32{0x13, 0x12, 0x11, 0x1F}), 20);
    ui::paint_text(list, centre, ui::Align2::center_center(), "\uE711", ui::family_font("icons", 10),
                   over ? ondrel::Color32::white() : view.theme.danger);
    if (over) ui::tooltip_text_on_hover(card, std::string(i18n::tr("Delete")));
    return over && card.clicked;
}

// The emoji of the first tag, 16 points, then the name, on the card's name line.
void sticker_caption(const PageView& view, ImDrawList& list, ImVec2 min, ImVec2 max, const json::value& sticker) {
    std::string tag = fields::get_text(sticker, "tags");
    if (const auto comma = tag.find(','); comma != std::string::npos) tag.resize(comma);
    const EmojiInput emoji = parse_emoji_input(tag);
    const float cy = min.y + 128;
    float x = min.x + 10;
    if (emoji.kind == EmojiInput::Kind::unicode) {
        ui::paint_emoji(list, emoji.emoji, {x, cy - 8}, {x + 16, cy + 8}, 14, view.theme.text_normal);
        x += 20;
    }
    list.PushClipRect({x, min.y}, {max.x - 22, max.y}, true);
    ui::paint_text(list, {x, cy}, ui::Align2::left_center(), fields::get_text(sticker, "name"), ui::family_font("bold", 14),
                   view.theme.header_primary);
    list.PopClipRect();
}

void sticker_card(const PageView& view, StickerPageState& state, const json::value& sticker, std::uint64_t permissions,
                  std::optional<Id> me) {
    const auto id = fields::get_id(sticker, "id");
    if (!id) return;
    const auto creator = sticker_creator(sticker);
    const bool may_change = may_change_expression(permissions, me, creator ? std::optional(creator->id) : std::nullopt);
    ImGui::PushID(id->to_string().c_str());
    const ui::Response r = ui::allocate({128, 150}, may_change ? ui::Sense::click : ui::Sense::hover);
    auto& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(r.min, r.max, ui::imgui(r.hovered ? view.theme.bg_hover : view.theme.bg_secondary), 8);
    const ui::expression::StickerPicture picture{.id = id->value,
                                                 .format_type = static_cast<std::uint8_t>(fields::get_i64(sticker, "format_type")),
                                                 .animate = r.hovered};
    ui::expression::paint_sticker(list, {r.min.x + 16, r.min.y + 12}, {r.min.x + 112, r.min.y + 108}, picture);
    sticker_caption(view, list, r.min, r.max, sticker);
    bool delete_clicked = false;
    if (may_change) {
        ui::pointing_hand_on_hover(r);
        delete_clicked = delete_overlay(view, {r.max.x - 16, r.min.y + 16}, r, sticker_call_pending(state, Call::Kind::remove, *id));
    }
    ImGui::PopID();
    if (delete_clicked) state.dialog = StickerPageState::DeleteDialog{.name = fields::get_text(sticker, "name"), .id = *id};
    else if (may_change && r.clicked) state.dialog = StickerPageState::EditDialog{.form = sticker_edit_of(sticker)};
}

// One row of cards 12 apart, then 12 points.
void sticker_cards_row(const PageView& view, StickerPageState& state, std::span<const json::value> stickers,
                       std::uint64_t permissions, std::optional<Id> me) {
    for (std::size_t i = 0; i < stickers.size(); ++i) {
        if (i > 0) ImGui::SameLine(0, 12);
        sticker_card(view, state, stickers[i], permissions, me);
    }
    space(12);
}

void sticker_form(const PageView& view, StickerEdit& form, float width) {
    labelled_text_field(view, i18n::marked("Sticker Name*"), "ss_sticker_name", form.name, 30, {}, width);
    emoji_field(view, i18n::marked("Related Emoji*"), "ss_sticker_tags", form.tags, {}, width);
    labelled_text_field(view, i18n::marked("Description"), "ss_sticker_description", form.description, 100, {}, width);
}

void upload_dialog(const PageView& view, StickerPageState& state, StickerPageState::UploadDialog& dialog) {
    const Id guild = view.draft.target_id;
    const bool uploading = sticker_call_pending(state, Call::Kind::upload);
    const bool ready = !uploading && state.chosen && sticker_draft_valid(dialog.form);
    const auto answer = confirm_dialog(
        view.theme,
        {.title = i18n::marked("Upload Sticker"), .confirm_label = uploading ? i18n::marked("Uploading…") : i18n::marked("Upload"),
         .kind = ui::ButtonKind::primary, .enabled = ready},
        [&](float width) {
            const PictureBox box = picture_box(view, width);
            auto& list = *ImGui::GetWindowDrawList();
            const bool pictured = state.chosen && paint_image_preview(list, state.preview, state.chosen->preview_key,
                                                                      *state.chosen->bytes, box.min, box.max, 0,
                                                                      PreviewFit::contain);
            if (!pictured)
                ui::paint_text(list, {(box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2}, ui::Align2::center_center(),
                               std::string(i18n::tr("Preview")), ui::default_font(14), view.theme.text_muted);
            if (file_field(view, state.chosen ? std::optional(state.chosen->name) : std::nullopt,
                           i18n::marked("PNG, APNG or GIF, 320x320 px, up to 512 KB.")))
                view.actions.push_back(act::PickStickerFile{});
            sticker_form(view, dialog.form, width);
        });
    if (answer == true) {
        const auto tags = sticker_tags(dialog.form.tags);
        std::vector<std::pair<std::string, std::string>> form_fields{
            {"name", trimmed(dialog.form.name)}, {"tags", *tags}, {"description", trimmed(dialog.form.description)}};
        backend::UploadFormFile file{.file_name = state.chosen->name, .bytes = *state.chosen->bytes,
                                     .mime = state.chosen->media_type};
        const std::string path = "/guilds/" + guild.to_string() + "/stickers";
        page_call(state.pending, view.actions, {.kind = Call::Kind::upload, .sticker = Id(0)},
                  [path, form_fields = std::move(form_fields), file = std::move(file)](Host& host, const std::string& key) {
                      host.start_upload_form(key, path, form_fields, file);
                  });
    } else if (answer == false) {
        state.dialog = std::monostate{};
        state.chosen.reset();
    }
}

void edit_dialog(const PageView& view, StickerPageState& state, StickerPageState::EditDialog& dialog) {
    const Id guild = view.draft.target_id;
    StickerEdit& form = dialog.form;
    const bool saving = sticker_call_pending(state, Call::Kind::edit, form.id);
    const auto answer = confirm_dialog(
        view.theme,
        {.title = i18n::marked("Edit Sticker"), .confirm_label = saving ? i18n::marked("Saving…") : i18n::marked("Save"),
         .kind = ui::ButtonKind::primary, .enabled = !saving && sticker_draft_valid(form)},
        [&](float width) {
            const PictureBox box = picture_box(view, width);
            ui::expression::paint_sticker(*ImGui::GetWindowDrawList(), box.min, box.max,
                                          {.id = form.id.value, .format_type = form.format_type, .animate = true});
            if (form.uploader) {
                ui::label(i18n::tr_args("Uploaded by {by}", {{"by", *form.uploader}}), ui::default_font(14), view.theme.text_muted);
                space(16);
            }
            sticker_form(view, form, width);
        });
    if (answer == false) state.dialog = std::monostate{};
    if (answer != true) return;
    auto body = sticker_edit_body(form);
    if (!body) {
        state.dialog = std::monostate{};  // nothing changed: no call
        return;
    }
    const std::string path = "/guilds/" + guild.to_string() + "/stickers/" + form.id.to_string();
    page_call(state.pending, view.actions, {.kind = Call::Kind::edit, .sticker = form.id},
              [path, body = json::value(std::move(*body))](Host& host, const std::string& key) {
                  host.start_request(key, backend::HttpMethod::patch, path, body);
              });
}

void delete_dialog(const PageView& view, StickerPageState& state, const StickerPageState::DeleteDialog& dialog) {
    const Id guild = view.draft.target_id;
    const auto answer = delete_expression_dialog(view, i18n::marked("Delete Sticker"), dialog.name);
    if (!answer) return;
    if (*answer) {
        const std::string path = "/guilds/" + guild.to_string() + "/stickers/" + dialog.id.to_string();
        page_call(state.pending, view.actions, {.kind = Call::Kind::remove, .sticker = dialog.id},
                  [path](Host& host, const std::string& key) { host.start_request(key, backend::HttpMethod::del, path); });
    }
    state.dialog = std::monostate{};
}

void sticker_request_done(Host& host, Id guild, StickerPageState& state, const Call& call, const Answer& answer) {
    if (!answer) {
        host.push_toast(i18n::with_reason(sticker_refusal(call.kind), answer.error().text), true);
        return;
    }
    switch (call.kind) {
        case Call::Kind::upload:
            upsert_result_item(host, stickers_key(guild), *answer);
            if (std::holds_alternative<StickerPageState::UploadDialog>(state.dialog)) state.dialog = std::monostate{};
            state.chosen.reset();
            break;
        case Call::Kind::edit:
            upsert_result_item(host, stickers_key(guild), *answer);
            if (const auto* edit = std::get_if<StickerPageState::EditDialog>(&state.dialog); edit && edit->form.id == call.sticker)
                state.dialog = std::monostate{};
            break;
        case Call::Kind::remove: remove_sticker(host, guild, call.sticker); break;
    }
}

}  // namespace

void settle_sticker_calls(Host& host, Id guild, StickerPageState& state) {
    settle_answered<Call>(host, state.pending, [guild, &state](Host& h, const Call& call, Answer answer) {
        sticker_request_done(h, guild, state, call, answer);
    });
}

void take_sticker_file(Host& host, StickerPageState& state, const std::filesystem::path& path) {
    auto file = read_sticker_file(path);
    if (!file) {
        host.push_toast(file.error(), true);
        return;
    }
    if (auto* upload = std::get_if<StickerPageState::UploadDialog>(&state.dialog))
        propose_name(upload->form.name, sticker_name_from_file(file->name));
    state.chosen = std::move(*file);
}

void stickers_page(const PageView& view, StickerPageState& state, std::uint64_t frame_number) {
    const Id guild_id = view.draft.target_id;
    page_title(view.theme, i18n::marked("Stickers"));
    const Store& store = view.host.store();
    const auto guild = store.guilds.find(guild_id);
    if (guild == store.guilds.end()) return;
    const bool fresh_visit = newly_shown(state.drawn_in_pass, frame_number);
    const std::string key = stickers_key(guild_id);
    const std::string path = "/guilds/" + guild_id.to_string() + "/stickers";
    if (fresh_visit) {
        state.dialog = std::monostate{};
        state.chosen.reset();
        view.actions.push_back(act::Fetch{.key = key, .path = path});
    }
    const int level = guild_boost_level(guild->second);
    const std::uint32_t slots = sticker_slots(level);
    const std::uint64_t permissions = store.guild_permissions(guild_id);
    const std::optional<Id> me = store.me ? std::optional(store.me->id) : std::nullopt;
    if (level == 0)
        boost_notice(view.theme, i18n::marked("Enjoy more stickers and other perks by boosting your server to Level 1. Each "
                                              "Level unlocks more sticker slots and new benefits for everyone."));
    if (const json::value* loaded = fresh_visit ? nullptr : loaded_or_status(view, key, path)) {
        static const json::array kNone;
        const json::array& stickers = loaded->is_array() ? loaded->get_array() : kNone;
        slots_header(view, level, stickers.size(), slots);
        space(12);
        const bool uploading = sticker_call_pending(state, Call::Kind::upload);
        const bool may_upload = (permissions & (kPermCreateExpressions | kPermManageExpressions)) && stickers.size() < slots;
        if (ui::button(view.palette, ui::ButtonKind::primary,
                       uploading ? i18n::marked("Uploading…") : i18n::marked("Upload Sticker"), may_upload && !uploading)
                .clicked)
            state.dialog = StickerPageState::UploadDialog{};
        space(16);
        if (stickers.empty()) {
            section_note(view.theme, i18n::marked("No stickers yet. Upload one to get started."));
        } else {
            const auto columns = static_cast<std::size_t>(sticker_columns(ui::available_width()));
            for (std::size_t first = 0; first < stickers.size(); first += columns)
                sticker_cards_row(view, state, std::span(stickers).subspan(first, std::min(columns, stickers.size() - first)),
                                  permissions, me);
        }
    }
    space(24);
    static constexpr LevelPerk kPerks[] = {{2, 1, 10}, {7, 2, 15}, {14, 3, 30}};
    locked_levels(view, level, kPerks, i18n::marked("+{more} Sticker Slots ({total} total)"),
                [](int at) { return sticker_slots(at); });
    if (auto* upload = std::get_if<StickerPageState::UploadDialog>(&state.dialog)) upload_dialog(view, state, *upload);
    else if (auto* edit = std::get_if<StickerPageState::EditDialog>(&state.dialog)) edit_dialog(view, state, *edit);
    else if (auto* remove = std::get_if<StickerPageState::DeleteDialog>(&state.dialog)) delete_dialog(view, state, *remove);
}

}  // namespace kestrava::server_settings
