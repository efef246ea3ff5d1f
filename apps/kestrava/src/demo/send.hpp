#pragma once
// Sending a message in demo mode: the task that echoes it back as the
// service would (with its nonce, reference and uploads), lets a sample user
// react, lets the sample bot answer "ping" and opens the sample form.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/awaitable.hpp>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include "backend/event_sink.hpp"
#include "demo/run_context.hpp"
#include "discord/model/attachment.hpp"
#include "discord/model/id.hpp"
#include "discord/model/message_send.hpp"

namespace kestrava::demo {

// What a send task takes of the send command (its allowed mentions and
// captcha answer are dropped).
struct SendRequest {
    discord::model::Id channel_id;
    std::string content;
    std::string nonce;
    std::vector<discord::model::Upload> uploads;
    std::optional<discord::model::OutgoingReference> reference;  // type 0: reply, 1: forward
};

SendRequest send_request(discord::model::MessageSend message);

// A new live message id: the time part from `unix_ms` (0 before the service's
// epoch), the counter's next value in the low 12 bits.
std::uint64_t live_message_id(DemoIdCounter& ids, std::uint64_t unix_ms);
// The same at the wall clock's time.
std::uint64_t live_message_id(DemoIdCounter& ids);

// The echo at 120 ms, the reaction 1.5 s later, then the bot's answer to
// "ping" and the form for "form".
boost::asio::awaitable<void> send_task(SendRequest request, TaskHandles handles);

// One attachment object per upload, in order, served from the upload store
// under "bytes://demo-upload/<nonce>/<file name>". Never fails: an upload
// that cannot be read becomes an empty file.
boost::json::array upload_attachments(const std::vector<discord::model::Upload>& uploads, std::string_view nonce,
                                      const backend::EventSink& sink, DemoState& state);

// TYPING_START's data: exactly "channel_id" and "user_id".
boost::json::object typing_start(std::uint64_t channel_id, std::uint64_t user_id);

// The sample application form the text "form" opens in `channel_id`.
boost::json::object confession_modal(std::uint64_t channel_id);

// Whether the sample bot answers the text: it holds "ping" in any case.
bool asks_for_ping(std::string_view content);
// Whether the text is the word "form" (ASCII case ignored, white space trimmed).
bool asks_for_form(std::string_view content);

// Width and height of a PNG, GIF, JPEG, WebP or BMP picture, read from its
// header alone; none for anything else.
struct PictureSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};
std::optional<PictureSize> picture_size(const std::vector<std::uint8_t>& bytes);

}  // namespace kestrava::demo
