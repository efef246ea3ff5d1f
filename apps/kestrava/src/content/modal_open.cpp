#include "content/modal_open.hpp"

#include <algorithm>

#include <boost/json/array.hpp>

#include "content/interaction.hpp"
#include "discord/model/origins.hpp"
#include "i18n/i18n.hpp"

namespace kestrava::content {
namespace {

namespace json = boost::json;

constexpr std::uint64_t kMiB = 1048576;
constexpr std::uint32_t kMaxTextLength = 4000;

const json::object* object_at(const json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    return value ? value->if_object() : nullptr;
}

std::string text(const json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    return value && value->is_string() ? std::string(value->get_string()) : std::string();
}

std::optional<std::string> optional_text(const json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    if (!value || !value->is_string()) return std::nullopt;
    return std::string(value->get_string());
}

std::optional<std::uint64_t> unsigned_value(const json::value* value) {
    if (!value) return std::nullopt;
    if (const auto* n = value->if_uint64()) return *n;
    if (const auto* n = value->if_int64(); n && *n >= 0) return static_cast<std::uint64_t>(*n);
    return std::nullopt;
}

std::optional<std::uint32_t> count(const json::object& object, std::string_view key) {
    const auto n = unsigned_value(object.if_contains(key));
    if (!n) return std::nullopt;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(*n, UINT32_MAX));
}

bool flag(const json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    return value && value->is_bool() && value->get_bool();
}

// A snowflake as decimal text (a leading "+" allowed) or an unsigned integer.
std::optional<Id> read_id(const json::value* value) {
    if (!value) return std::nullopt;
    if (value->is_string()) {
        const auto parsed = discord::model::parse_decimal_u64(value->get_string());
        if (parsed.status == discord::model::DecimalParse::ok) return Id{parsed.value};
        return std::nullopt;
    }
    if (auto n = unsigned_value(value)) return Id{*n};
    return std::nullopt;
}

FieldHeader header_of(const json::object& component, std::string label, std::optional<std::string> description) {
    return {unsigned_value(component.if_contains("id")), text(component, "custom_id"), std::move(label),
            std::move(description), flag(component, "required")};
}

StringSelectField string_select(const json::object& c, std::string label, std::optional<std::string> description) {
    StringSelectField field;
    field.header = header_of(c, std::move(label), std::move(description));
    field.placeholder = optional_text(c, "placeholder").value_or(std::string(i18n::tr("Make a selection")));
    if (const auto* options = c.if_contains("options"); options && options->is_array()) {
        for (const auto& option : options->get_array()) {
            const auto* o = option.if_object();
            if (!o) continue;
            field.options.push_back({text(*o, "label"), text(*o, "value"), optional_text(*o, "description")});
            if (flag(*o, "default")) field.selected.push_back(text(*o, "value"));
        }
    }
    field.min_values = count(c, "min_values").value_or(1);
    const auto max = count(c, "max_values").value_or(1);
    field.max_values = max == 0 ? 1 : max;
    return field;
}

std::vector<ModalField> fields_of(const json::value& components, const std::string& size_text) {
    std::vector<ModalField> fields;
    if (!components.is_array()) return fields;
    for (const auto& top : components.get_array()) {
        const auto* c = top.if_object();
        if (!c) continue;
        switch (count(*c, "type").value_or(0)) {
            case 1:
                if (const auto* children = c->if_contains("components"); children && children->is_array()) {
                    for (const auto& child : children->get_array()) {
                        const auto* input = child.if_object();
                        if (input && count(*input, "type") == 4u) {
                            fields.push_back(text_input_field(*input, text(*input, "label"), std::nullopt, false));
                        }
                    }
                }
                break;
            case 10:
                fields.push_back(TextDisplayField{text(*c, "content")});
                break;
            case 18: {
                const auto* inner = object_at(*c, "component");
                if (!inner) break;
                std::string label = text(*c, "label");
                auto description = optional_text(*c, "description");
                switch (count(*inner, "type").value_or(0)) {
                    case 3: fields.push_back(string_select(*inner, std::move(label), std::move(description))); break;
                    case 4: fields.push_back(text_input_field(*inner, std::move(label), std::move(description), true)); break;
                    case 19:
                        fields.push_back(file_upload_from_component(
                            *inner, header_of(*inner, std::move(label), std::move(description)), size_text));
                        break;
                    default: break;
                }
                break;
            }
            default: break;
        }
    }
    return fields;
}

}  // namespace

TextInputField text_input_field(const json::object& c, std::string label, std::optional<std::string> description, bool in_label) {
    TextInputField field;
    field.header = header_of(c, std::move(label), std::move(description));
    field.placeholder = text(c, "placeholder");
    field.value = text(c, "value");
    field.paragraph = count(c, "style") == 2u;
    field.min_length = count(c, "min_length").value_or(0);
    field.max_length = std::clamp<std::uint32_t>(count(c, "max_length").value_or(kMaxTextLength), 1, kMaxTextLength);
    field.in_label = in_label;
    return field;
}

std::uint64_t upload_limit_mib(const Store& store, Id channel_id) {
    std::uint64_t by_account = 10485760;
    if (store.me && store.me->premium_type) {
        switch (*store.me->premium_type) {
            case 1:
            case 3: by_account = 52428800; break;
            case 2: by_account = 524288000; break;
            default: break;
        }
    }
    std::uint64_t by_server = 10485760;
    const auto channel = store.channels.find(channel_id);
    if (channel != store.channels.end() && channel->second.guild_id) {
        const auto guild = store.guilds.find(*channel->second.guild_id);
        if (guild != store.guilds.end() && guild->second.features) {
            const auto& features = *guild->second.features;
            const auto has = [&](std::string_view f) { return std::find(features.begin(), features.end(), f) != features.end(); };
            if (has("MAX_FILE_SIZE_100_MB")) {
                by_server = 104857600;
            } else if (has("MAX_FILE_SIZE_50_MB")) {
                by_server = 52428800;
            }
        }
    }
    return std::max<std::uint64_t>({by_account, by_server, 20971520}) / kMiB;
}

std::optional<ApplicationModal> modal_from_dispatch(const Store& store, const json::value& data) {
    const auto* object = data.if_object();
    if (!object) return std::nullopt;
    const auto channel_id = read_id(object->if_contains("channel_id"));
    if (!channel_id) return std::nullopt;
    const auto* application = object_at(*object, "application");
    const auto application_id = application ? read_id(application->if_contains("id")) : std::nullopt;
    if (!application_id) return std::nullopt;

    ApplicationModal modal;
    modal.channel_id = *channel_id;
    modal.application_id = *application_id;
    modal.application_name = optional_text(*application, "name").value_or(std::string(i18n::tr("this app")));
    if (const auto icon = optional_text(*application, "icon")) {
        modal.icon_url = std::string(discord::model::origins::cdn) + "/app-icons/" +
                         std::to_string(application_id->value) + "/" + *icon + ".png?size=64";
    }
    modal.id = text(*object, "id");
    modal.custom_id = text(*object, "custom_id");
    modal.title = optional_text(*object, "title").value_or(std::string(i18n::tr("Form")));
    const std::string size_text = std::to_string(upload_limit_mib(store, *channel_id)) + " MB";
    if (const auto* components = object->if_contains("components")) modal.fields = fields_of(*components, size_text);
    modal.focus_request = true;
    return modal;
}

void open_interaction_modal(ActionHost& host, const json::value& data) {
    const auto* object = data.if_object();
    const auto* nonce = object ? object->if_contains("nonce") : nullptr;
    if (nonce && nonce->is_string()) finish_interaction(host.actions(), nonce->get_string(), true);
    if (auto modal = modal_from_dispatch(host.store(), data)) host.actions().modal = std::move(*modal);
}

bool submit_modal(ActionHost& host) {
    auto& modal = host.actions().modal;
    if (!modal || modal->submission_nonce || !modal_complete(*modal)) return false;
    std::vector<FormAttachment> attachments;
    auto data = modal_submit_data(*modal, attachments);
    std::string nonce = host.new_nonce();
    auto body = build_interaction_body(host.store(), modal->channel_id, modal->application_id, nonce);
    if (!body) {
        modal->error = std::string(i18n::tr("Not connected yet, try again in a moment."));
        return false;
    }
    (*body)["type"] = 5;
    (*body)["data"] = std::move(data);
    modal->error.reset();
    modal->submission_nonce = nonce;
    if (!attachments.empty()) {
        std::vector<discord::model::Upload> files;
        for (auto& attachment : attachments)
            files.push_back({std::move(attachment.file_name), {discord::model::UploadSource::Path{attachment.path}}});
        modal->pending_body = std::move(*body);
        host.send({backend::Command::SendAttachments{form_files_key(nonce), modal->channel_id, std::move(files)}});
        return true;
    }
    host.start_request("interact:" + nonce, backend::HttpMethod::post, "/interactions", json::value(std::move(*body)));
    modal->posted_at = host.now();
    return true;
}

std::string form_files_key(std::string_view nonce) { return "formfiles:" + std::string(nonce); }

void finish_form_upload(ActionHost& host, std::expected<boost::json::value, std::string> uploaded) {
    auto& modal = host.actions().modal;
    if (!modal || !modal->pending_body || !modal->submission_nonce) return;
    json::object body = std::move(*modal->pending_body);
    modal->pending_body.reset();
    if (!uploaded) {
        modal->error = std::move(uploaded.error());
        modal->submission_nonce.reset();
        return;
    }
    body["data"].as_object()["attachments"] = std::move(*uploaded);
    host.start_request("interact:" + *modal->submission_nonce, backend::HttpMethod::post, "/interactions",
                       json::value(std::move(body)));
    modal->posted_at = host.now();
}

}  // namespace kestrava::content
