#pragma once
// A bot's form (an application modal): its fields, when it is complete, what
// each field submits, and the file-upload field's rules.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "discord/model/id.hpp"

namespace kestrava::content {

using discord::model::Id;

// What every field but the text display carries.
struct FieldHeader {
    std::optional<std::uint64_t> number_id;  // the component's numeric "id"
    std::string custom_id;
    std::string label;
    std::optional<std::string> description;
    bool required = false;
};

struct TextInputField {
    FieldHeader header;
    std::string placeholder;
    std::string value;
    bool paragraph = false;
    std::uint32_t min_length = 0;
    std::uint32_t max_length = 4000;
    bool in_label = false;
};

struct SelectOptionEntry {
    std::string label;
    std::string value;
    std::optional<std::string> description;
};

struct StringSelectField {
    FieldHeader header;
    std::string placeholder;
    std::vector<SelectOptionEntry> options;
    std::vector<std::string> selected;  // in selection order
    std::uint32_t min_values = 1;
    std::uint32_t max_values = 1;
    bool open = false;
};

struct FileUploadField {
    FieldHeader header;
    std::vector<std::string> accepted_extensions;  // lower case, no dot; empty: any file
    std::optional<std::string> type_description;
    std::vector<std::string> files;  // chosen paths
    std::optional<std::string> error;
    std::uint32_t min_files = 1;
    std::uint32_t max_files = 1;
    std::string size_text;  // "{} MB"
};

struct TextDisplayField {
    std::string text;
};

using ModalField = std::variant<TextInputField, StringSelectField, FileUploadField, TextDisplayField>;

struct ApplicationModal {
    Id application_id;
    std::string application_name;
    std::optional<std::string> icon_url;
    Id channel_id;
    std::string id;
    std::string custom_id;
    std::string title;
    std::vector<ModalField> fields;
    std::optional<std::string> error;
    std::optional<std::string> submission_nonce;
    // The submission waiting for the form's files to be uploaded.
    std::optional<boost::json::object> pending_body;
    // When the submission went to the service; unanswered for too long, it has failed.
    std::optional<std::chrono::steady_clock::time_point> posted_at;
    bool focus_request = false;
    std::optional<std::size_t> highlighted_field;
};

// A file the form uploads before its submission.
struct FormAttachment {
    std::string file_name;
    std::string path;
};

// Whether a field may be submitted: empty exactly when not required, else
// within its counts (a text's characters, never past its max length).
bool field_is_valid(const ModalField& field);
bool modal_complete(const ApplicationModal& modal);

// One field's submitted JSON; none for a text display. A file field's files
// join `attachments`, each file's id being its place in that list.
std::optional<boost::json::value> modal_submit_body(const ModalField& field, std::vector<FormAttachment>& attachments);
// {"components": [...], "custom_id", "id"} of the whole form, and its files.
boost::json::object modal_submit_data(const ApplicationModal& modal, std::vector<FormAttachment>& attachments);

// A click on a select's option: unselects it, adds it while fewer than
// max_values are selected, or replaces the selection (and closes the list)
// for a single-choice select.
void click_option(StringSelectField& field, std::string_view value);
// The box's text: the selected labels in option order, or the placeholder.
std::string select_box_text(const StringSelectField& field);

// The file-upload field a component asks for.
FileUploadField file_upload_from_component(const boost::json::value& component, FieldHeader header, std::string size_text);
// Adds a batch of paths, or refuses all of it with an error text.
void add_files(FileUploadField& field, const std::vector<std::string>& paths);
// The last component of a path as UTF-8 (invalid bytes replaced): what a chosen file is shown and sent as.
std::string file_name(std::string_view path);
// The hint under the drop area.
std::string upload_hint(const FileUploadField& field);

}  // namespace kestrava::content
