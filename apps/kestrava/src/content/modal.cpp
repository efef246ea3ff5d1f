/*
 * Holds the rules of a bot's form: what the user may enter, when the form is complete and what is
 * submitted. A file field is built from the component's JSON, then changed through `add_files`,
 * while selects change through `click_option`; both enforce the upper limits as the user acts.
 * `modal_complete` checks the fields, and `modal_submit_data` turns them into JSON while
 * collecting the files to send. Submitting does not check completeness itself, so callers ask
 * first.
 */
#include "content/modal.hpp"

#include <algorithm>
#include <array>
#include <filesystem>

#include <boost/json/array.hpp>

#include "i18n/digit_groups.hpp"
#include "i18n/i18n.hpp"
#include "i18n/lists.hpp"
#include "util/overloaded.hpp"
#include "util/ascii.hpp"
#include "util/utf8.hpp"

namespace kestrava::content {
namespace {

constexpr std::uint32_t kMaxFiles = 10;

// Component types of the submission.
constexpr int kActionRow = 1;
constexpr int kStringSelect = 3;
constexpr int kTextInput = 4;
constexpr int kLabel = 18;
constexpr int kFileUpload = 19;

// A group has room for seven extensions; shorter groups leave empty views at the end, which
// readers must skip.
struct ExtensionGroup {
    std::string_view name;  // as the component names it
    std::string_view shown;  // the catalogue key the hints name it by
    std::array<std::string_view, 7> extensions;
};
constexpr std::array<ExtensionGroup, 3> kGroups = {{
    {"image", i18n::marked("image"), {"png", "gif", "jpg", "jpeg", "jfif", "webp", "avif"}},
    {"video", i18n::marked("video"), {"mp4", "mov", "qt", "webm"}},
    {"audio", i18n::marked("audio"), {"mp3", "m4a", "wav", "ogg", "opus", "flac"}},
}};

// Counts code points, not bytes, so "é" stored in two bytes counts as one towards a length limit.
std::size_t characters(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size();) {
        util::utf8_next(text, at);
        ++count;
    }
    return count;
}

// Leaving a field empty is judged by `required` alone, whatever `min` says. With a minimum of 2,
// an optional field accepts 0 or 2 entries but not 1; a required field refuses 0 even when the
// minimum is 0.
bool complete_count(std::size_t have, std::uint32_t min, std::optional<std::uint32_t> max, bool required) {
    if (have == 0) return !required;
    return have >= min && (!max || have <= *max);
}

// The numeric id is written only when the bot's component carried one.
boost::json::object with_id(boost::json::object component, const FieldHeader& header) {
    if (header.number_id) component["id"] = *header.number_id;
    return component;
}

boost::json::value labelled(boost::json::object component) {
    return boost::json::object{{"component", std::move(component)}, {"type", kLabel}};
}

// Negative numbers become 0 and numbers too large become UINT32_MAX, so neither wraps around.
// Boost.JSON's parser uses the unsigned kind only for values beyond int64, hence the two branches.
// Other kinds, such as strings and fractions, count as absent.
std::uint32_t read_count(const boost::json::object& component, std::string_view key, std::uint32_t absent) {
    const auto* value = component.if_contains(key);
    if (!value) return absent;
    if (const auto* n = value->if_int64()) return static_cast<std::uint32_t>(std::clamp<std::int64_t>(*n, 0, UINT32_MAX));
    if (const auto* n = value->if_uint64()) return static_cast<std::uint32_t>(std::min<std::uint64_t>(*n, UINT32_MAX));
    return absent;
}

}  // namespace

// A path that ends in a separator has no file name, so the whole path is used instead. The result
// is valid UTF-8, as it goes into the submission and is matched against extensions.
std::string file_name(std::string_view path) {
    const auto name = std::filesystem::path(path).filename().string();
    return util::utf8_lossy(name.empty() ? std::string(path) : name, util::Utf8Replacement::per_subpart);
}

bool field_is_valid(const ModalField& field) {
    return std::visit(util::Overloaded{
                          [](const TextInputField& f) {
                              // A bot's prefilled text may be longer than the field allows, which the service refuses.
                              return complete_count(characters(f.value), f.min_length, f.max_length, f.header.required);
                          },
                          [](const StringSelectField& f) {
                              // No maximum is passed because `click_option` stops adding at
                              // `max_values`.
                              return complete_count(f.selected.size(), f.min_values, std::nullopt, f.header.required);
                          },
                          [](const FileUploadField& f) {
                              return complete_count(f.files.size(), f.min_files, f.max_files, f.header.required);
                          },
                          [](const TextDisplayField&) { return true; },
                      },
                      field);
}

bool modal_complete(const ApplicationModal& modal) {
    return std::all_of(modal.fields.begin(), modal.fields.end(), field_is_valid);
}

// Gives the field's part of the submission, or none for display text, which has nothing to send.
// File fields also append to `attachments`, so one vector must serve the whole form.
std::optional<boost::json::value> modal_submit_body(const ModalField& field, std::vector<FormAttachment>& attachments) {
    return std::visit(
        util::Overloaded{
            [](const TextInputField& f) -> std::optional<boost::json::value> {
                auto input = with_id({{"custom_id", f.header.custom_id}, {"type", kTextInput}, {"value", f.value}}, f.header);
                // A text input goes back in the kind of container it came in, a label or an action
                // row.
                if (f.in_label) return labelled(std::move(input));
                return boost::json::value(
                    boost::json::object{{"components", boost::json::array{std::move(input)}}, {"type", kActionRow}});
            },
            [](const StringSelectField& f) -> std::optional<boost::json::value> {
                boost::json::array values;
                for (const auto& v : f.selected) values.emplace_back(v);
                return labelled(with_id(
                    {{"custom_id", f.header.custom_id}, {"type", kStringSelect}, {"values", std::move(values)}}, f.header));
            },
            [&](const FileUploadField& f) -> std::optional<boost::json::value> {
                boost::json::array ids;
                for (const auto& path : f.files) {
                    // The id is the file's position in the shared list, read before the file is
                    // added. If one field adds two files they are 0 and 1, and the next field's
                    // first file is 2.
                    ids.emplace_back(attachments.size());
                    attachments.push_back({file_name(path), path});
                }
                return labelled(with_id(
                    {{"custom_id", f.header.custom_id}, {"type", kFileUpload}, {"values", std::move(ids)}}, f.header));
            },
            [](const TextDisplayField&) -> std::optional<boost::json::value> { return std::nullopt; },
        },
        field);
}

// Expects `attachments` to be the list that is sent along, in the same order, since the file
// fields refer to it by position.
boost::json::object modal_submit_data(const ApplicationModal& modal, std::vector<FormAttachment>& attachments) {
    boost::json::array components;
    for (const auto& field : modal.fields) {
        if (auto body = modal_submit_body(field, attachments)) components.push_back(std::move(*body));
    }
    return {{"components", std::move(components)}, {"custom_id", modal.custom_id}, {"id", modal.id}};
}

void click_option(StringSelectField& field, std::string_view value) {
    auto& selected = field.selected;
    // A second click takes the option away again, even if that leaves fewer than the minimum;
    // `field_is_valid` catches that later.
    if (std::find(selected.begin(), selected.end(), value) != selected.end()) {
        std::erase(selected, value);
    } else if (field.max_values > 1) {
        // At the maximum a further click does nothing; the user has to deselect an option first.
        if (selected.size() < field.max_values) selected.emplace_back(value);
    } else {
        // A single choice replaces the old one and closes the list, while a multiple choice leaves
        // it open.
        selected = {std::string(value)};
        field.open = false;
    }
}

// Follows the order of the options, not of the clicks, so picking B and then A still shows "A, B".
std::string select_box_text(const StringSelectField& field) {
    std::string text;
    for (const auto& option : field.options) {
        if (std::find(field.selected.begin(), field.selected.end(), option.value) == field.selected.end()) continue;
        if (!text.empty()) text += ", ";
        text += option.label;
    }
    return text.empty() ? field.placeholder : text;
}

// Entries naming a group bring in its extensions, and entries starting with a dot stand for
// themselves. Others are ignored; if nothing is recognised, the accepted list stays empty and any
// type may be added.
FileUploadField file_upload_from_component(const boost::json::value& component, FieldHeader header, std::string size_text) {
    FileUploadField field;
    field.header = std::move(header);
    field.size_text = std::move(size_text);
    const auto* object = component.if_object();
    std::vector<std::string> entries;
    if (const auto* types = object ? object->if_contains("file_types") : nullptr; types && types->is_array()) {
        for (const auto& entry : types->get_array()) {
            if (entry.is_string()) entries.emplace_back(entry.get_string());
        }
    }
    std::vector<std::string> names;
    // Going through the groups rather than the entries keeps the order fixed and names a repeated
    // group once.
    for (const auto& group : kGroups) {
        if (std::find(entries.begin(), entries.end(), group.name) == entries.end()) continue;
        for (auto extension : group.extensions) {
            if (!extension.empty()) field.accepted_extensions.emplace_back(extension);
        }
        names.emplace_back(i18n::tr_runtime(group.shown));
    }
    std::vector<std::string> singles;
    for (const auto& entry : entries) {
        if (!entry.starts_with('.')) continue;
        // ".PDF" is matched as "pdf" but shown as the bot wrote it, so the two lists keep
        // different forms.
        field.accepted_extensions.push_back(util::lower_ascii(entry.substr(1)));
        singles.push_back(entry);
    }
    std::sort(singles.begin(), singles.end());
    names.insert(names.end(), singles.begin(), singles.end());

    if (!names.empty()) field.type_description = i18n::join_list(names, i18n::ListKind::alternatives);

    const boost::json::object empty;
    const auto& fields = object ? *object : empty;
    // The maximum must be settled first because it caps the minimum: a range of 5 to 25 becomes 5
    // to 10, and a minimum of 5 with a maximum of 3 becomes 3 to 3. When absent, both are 1.
    field.max_files = std::clamp<std::uint32_t>(read_count(fields, "max_values", 1), 1, kMaxFiles);
    field.min_files = std::min(field.max_files, read_count(fields, "min_values", 1));
    const auto* required = fields.if_contains("required");
    field.header.required = required && required->is_bool() && required->get_bool();
    return field;
}

// Takes the whole batch or nothing: one refused file leaves the field's list as it was and sets
// the error. With two files present and a maximum of three, adding two more is refused.
void add_files(FileUploadField& field, const std::vector<std::string>& paths) {
    if (field.files.size() + paths.size() > field.max_files) {
        const std::string most = i18n::tr_count("{n} files", "n", field.max_files);
        field.error = i18n::tr_args("Too many uploads! You can upload up to {most}.", {{"most", most}});
        return;
    }
    if (!field.accepted_extensions.empty()) {
        for (const auto& path : paths) {
            const std::string name = util::lower_ascii(file_name(path));
            // The dot is part of the match, so "PHOTO.PNG" passes for "png" but "mypng" does not.
            // The name was lowered above and the extensions when the field was built.
            const bool accepted = std::any_of(field.accepted_extensions.begin(), field.accepted_extensions.end(),
                                              [&](const std::string& ext) { return name.ends_with("." + ext); });
            if (!accepted) {
                field.error = i18n::tr_args("Invalid file type. File must be {type}.",
                                            {{"type", field.type_description.value_or("")}});
                return;
            }
        }
    }
    // An earlier error lasts until a batch is accepted.
    field.error.reset();
    field.files.insert(field.files.end(), paths.begin(), paths.end());
}

// The order of the tests matters: minimums of 0 and 1 are handled first, so equal limits further
// down mean an exact count of at least two. For example, 0 to 1 asks for a file, 1 to 3 for up to
// 3, 2 to 2 for 2 and 2 to 5 for a range.
std::string upload_hint(const FileUploadField& field) {
    const auto min = field.min_files, max = field.max_files;
    const std::string& size = field.size_text;
    if (!field.type_description) {
        if (min <= 1 && max == 1) return i18n::tr_args("Upload a file under {size}.", {{"size", size}});
        if (min <= 1) return i18n::tr_args("Upload up to {max} files under {size}.", {{"max", max}, {"size", size}});
        if (max == min) return i18n::tr_args("Upload {min} files under {size}.", {{"min", min}, {"size", size}});
        return i18n::tr_args("Upload {min}–{max} files under {size}.", {{"min", min}, {"max", max}, {"size", size}});
    }
    // The same four cases again, now with the accepted types named in the sentence.
    const std::string& type = *field.type_description;
    if (min <= 1 && max == 1) return i18n::tr_args("Upload 1 {type} file under {size}.", {{"type", type}, {"size", size}});
    if (min <= 1) {
        return i18n::tr_args("Upload up to {max} {type} files under {size}.", {{"max", max}, {"type", type}, {"size", size}});
    }
    if (max == min) {
        return i18n::tr_args("Upload {min} {type} files under {size}.", {{"min", min}, {"type", type}, {"size", size}});
    }
    return i18n::tr_args("Upload {min}–{max} {type} files under {size}.",
                         {{"min", min}, {"max", max}, {"type", type}, {"size", size}});
}

}  // namespace kestrava::content
