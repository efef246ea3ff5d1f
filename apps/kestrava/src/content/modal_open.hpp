#pragma once
// A bot's form as the gateway opens it ("INTERACTION_MODAL_CREATE"), and its
// submission.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "content/action_host.hpp"
#include "content/modal.hpp"

namespace kestrava::content {

// The form the dispatch data describes; none without a readable channel or
// application id. Fields are made from action rows of text inputs, text
// displays and labels around a select, a text input or a file upload.
std::optional<ApplicationModal> modal_from_dispatch(const Store& store, const boost::json::value& data);

// A text input component's field: max_length defaults to 4000 and is held
// within 1..4000; "style" 2 is a paragraph; `in_label` when a label holds it.
TextInputField text_input_field(const boost::json::object& component, std::string label,
                                std::optional<std::string> description, bool in_label);

// The dispatch: resolves the press it answers, then opens the form.
void open_interaction_modal(ActionHost& host, const boost::json::value& data);

// The upload limit shown in file fields, in whole MiB (at least 20).
std::uint64_t upload_limit_mib(const Store& store, Id channel_id);

// Submits the open form when every field is complete; false when nothing
// was sent. A form with files uploads them first, under form_files_key, and
// keeps the submission until finish_form_upload.
bool submit_modal(ActionHost& host);

std::string form_files_key(std::string_view nonce);
// The upload's answer: the uploaded files join the waiting submission, which
// is posted; a failure shows in the form and allows another submit.
void finish_form_upload(ActionHost& host, std::expected<boost::json::value, std::string> uploaded);

}  // namespace kestrava::content
