/*
 * Plays the service's side of a sent message: a coroutine waits on the demo clock, builds the
 * echo, remembers it and dispatches it as a gateway event, then follows with a reaction and,
 * depending on the text, a bot reply or a form. Uploads go to the upload store under addresses
 * made from the nonce and file name, and the echo's attachments point there. Picture sizes come
 * from header bytes, with one reader per format. The id counter and demo state are reached through
 * TaskHandles.
 */
#include "demo/send.hpp"

#include <array>
#include <cstring>

#include <boost/json/value.hpp>

#include "demo/message_builder.hpp"
#include "demo/message_filters.hpp"
#include "demo/sample_settings.hpp"
#include "demo/sample_users.hpp"
#include "demo/state.hpp"
#include "util/utf8.hpp"

namespace kestrava::demo {
namespace {

using namespace std::chrono_literals;
namespace json = boost::json;

constexpr auto kEchoDelay = 120ms;
constexpr auto kReactionDelay = 1500ms;
constexpr auto kBotTypingTime = 900ms;
constexpr std::uint64_t kReactingUserId = 1001;
constexpr std::string_view kCrab = "\U0001F980";
constexpr std::string_view kPong = "pong! \U0001F3D3";
constexpr std::int64_t kReplyType = 19;
constexpr std::string_view kUploadPrefix = "bytes://demo-upload/";

// Ids travel as strings, since a JSON reader that holds numbers as doubles loses digits above
// 2^53.
json::value id_text(std::uint64_t id) { return json::value(std::to_string(id)); }

json::object reference_object(const discord::model::OutgoingReference& reference) {
    json::object object;
    object["type"] = static_cast<std::int64_t>(reference.type);
    object["message_id"] = id_text(reference.message_id.get());
    object["channel_id"] = id_text(reference.channel_id.get());
    object["guild_id"] = reference.guild_id ? id_text(reference.guild_id->get()) : json::value(nullptr);
    return object;
}

// The forwarded copy: content, attachments, embeds and timestamp of the
// remembered message, each null where it has none.
json::array forward_snapshots(const json::value& forwarded) {
    json::object copy;
    for (std::string_view key : {"content", "attachments", "embeds", "timestamp"}) {
        // A missing key and a value that is no object both end as null here, so the copy holds all
        // four keys whatever was remembered.
        const json::value* member = forwarded.is_object() ? forwarded.get_object().if_contains(key) : nullptr;
        copy[key] = member ? *member : json::value(nullptr);
    }
    return json::array{json::object{{"message", std::move(copy)}}};
}

// The reference itself is written whether or not its message is remembered. Without that message a
// reply still gets kReplyType but no referenced_message, and a forward gets no message_snapshots.
void add_reference(json::object& echo, const discord::model::OutgoingReference& reference, DemoState& state) {
    auto referenced = sent_messages(state, reference.message_id.get());
    echo["message_reference"] = reference_object(reference);
    if (reference.type == discord::model::ReferenceType::reply) {
        echo["type"] = kReplyType;
        if (referenced) echo["referenced_message"] = std::move(*referenced);
    } else if (is_forward(reference.type) && referenced) {
        echo["message_snapshots"] = forward_snapshots(*referenced);
    }
}

// The bot's "pong!" quoting the user's message as the builder makes it (no
// nonce, reference or uploads). It is not remembered.
json::object bot_reply(DemoIdCounter& ids, std::uint64_t channel_id, std::uint64_t echo_id,
                       std::string_view content) {
    auto reply = message(live_message_id(ids), channel_id, SAMPLE_BOT_ID, kPong);
    reply["referenced_message"] = message(echo_id, channel_id, DEMO_ACCOUNT_ID, content);
    reply["type"] = kReplyType;
    return reply;
}

// Bytes that picture_size does not recognise give null for content_type, width and height; size
// and both addresses are filled in all the same. The id is the upload's position, unique within
// one message only.
json::object attachment_object(std::size_t position, const std::string& file_name, const std::string& address,
                               const std::vector<std::uint8_t>& bytes) {
    const auto size = picture_size(bytes);
    json::object attachment;
    attachment["id"] = std::to_string(position);
    attachment["filename"] = file_name;
    attachment["size"] = static_cast<std::uint64_t>(bytes.size());
    attachment["url"] = address;
    attachment["proxy_url"] = address;
    // The demo calls every picture a PNG, whatever its real format.
    attachment["content_type"] = size ? json::value("image/png") : json::value(nullptr);
    attachment["width"] = size ? json::value(size->width) : json::value(nullptr);
    attachment["height"] = size ? json::value(size->height) : json::value(nullptr);
    return attachment;
}

// --- picture headers ---

std::uint32_t big_endian(const std::vector<std::uint8_t>& b, std::size_t at, std::size_t width) {
    // There is no bounds check: the caller makes sure that at + width stays within the data. A
    // width of at most 4 fits the result. The bytes 01 2C give 300.
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i) value = (value << 8) | b[at + i];
    return value;
}

std::uint32_t little_endian(const std::vector<std::uint8_t>& b, std::size_t at, std::size_t width) {
    std::uint32_t value = 0;
    // Runs from the last byte down, so 2C 01 gives 0x012C, which is 300.
    for (std::size_t i = width; i-- > 0;) value = (value << 8) | b[at + i];
    return value;
}

bool starts_with(const std::vector<std::uint8_t>& b, std::size_t at, std::string_view text) {
    return b.size() >= at + text.size() && std::memcmp(b.data() + at, text.data(), text.size()) == 0;
}

// Eight signature bytes, a four-byte chunk length and the name IHDR come first, so width starts at
// 16 and height at 20; 24 bytes cover both.
std::optional<PictureSize> png_size(const std::vector<std::uint8_t>& b) {
    if (!starts_with(b, 0, "\x89PNG\r\n\x1a\n") || !starts_with(b, 12, "IHDR") || b.size() < 24) return std::nullopt;
    return PictureSize{big_endian(b, 16, 4), big_endian(b, 20, 4)};
}

std::optional<PictureSize> gif_size(const std::vector<std::uint8_t>& b) {
    if (!(starts_with(b, 0, "GIF87a") || starts_with(b, 0, "GIF89a")) || b.size() < 10) return std::nullopt;
    return PictureSize{little_endian(b, 6, 2), little_endian(b, 8, 2)};
}

// Walks the marker segments up to the first start-of-frame.
std::optional<PictureSize> jpeg_size(const std::vector<std::uint8_t>& b) {
    if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return std::nullopt;
    std::size_t at = 2;
    // Each round starts at a marker's FF byte. With FF D8 FF E0 00 10, at goes from 2 to 3 past
    // the FF and to 4 past the marker, then the length 16 moves it to 20, where the next FF must
    // be.
    while (at + 4 <= b.size()) {
        if (b[at] != 0xFF) return std::nullopt;
        while (at < b.size() && b[at] == 0xFF) ++at;  // fill bytes
        // Leaves room for the marker and the two length bytes read below.
        if (at + 3 > b.size()) return std::nullopt;
        const std::uint8_t marker = b[at++];
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;           // image data before a frame
        const std::size_t length = big_endian(b, at, 2);
        // C0 to CF start a frame, except C4 (Huffman tables), C8 (reserved) and CC (arithmetic
        // coding), which hold no picture size.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // Counted from at, there are two length bytes and one precision byte, then height at 3
            // and width at 5, two bytes each: seven bytes in all.
            if (length < 7 || at + 7 > b.size()) return std::nullopt;
            return PictureSize{big_endian(b, at + 5, 2), big_endian(b, at + 3, 2)};
        }
        // The length counts its own two bytes, so a smaller value is malformed.
        if (length < 2) return std::nullopt;
        at += length;
    }
    return std::nullopt;
}

std::optional<PictureSize> webp_size(const std::vector<std::uint8_t>& b) {
    // The furthest reads below end at byte 29, so 30 bytes serve all three variants.
    if (!starts_with(b, 0, "RIFF") || !starts_with(b, 8, "WEBP") || b.size() < 30) return std::nullopt;
    if (starts_with(b, 12, "VP8 ")) {
        if (b[23] != 0x9D || b[24] != 0x01 || b[25] != 0x2A) return std::nullopt;
        // The top two bits of each field are a scaling hint; the size is the lower 14.
        return PictureSize{little_endian(b, 26, 2) & 0x3FFF, little_endian(b, 28, 2) & 0x3FFF};
    }
    if (starts_with(b, 12, "VP8L")) {
        if (b[20] != 0x2F) return std::nullopt;
        const std::uint32_t bits = little_endian(b, 21, 4);
        // Both sizes are stored less one, width in the low 14 bits and height in the next 14: a
        // picture of 100 by 50 holds 99 and 49.
        return PictureSize{(bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1};
    }
    if (starts_with(b, 12, "VP8X"))
        return PictureSize{little_endian(b, 24, 3) + 1, little_endian(b, 27, 3) + 1};
    return std::nullopt;
}

std::optional<PictureSize> bmp_size(const std::vector<std::uint8_t>& b) {
    if (!starts_with(b, 0, "BM") || b.size() < 26) return std::nullopt;
    const std::uint32_t header = little_endian(b, 14, 4);
    // The old 12-byte header stores 16-bit sizes, while headers of 40 bytes or more store signed
    // 32-bit ones.
    if (header == 12) return PictureSize{little_endian(b, 18, 2), little_endian(b, 20, 2)};
    if (header < 40) return std::nullopt;
    // A negative height marks a top-down picture.
    const auto height = static_cast<std::int32_t>(little_endian(b, 22, 4));
    const auto width = static_cast<std::int32_t>(little_endian(b, 18, 4));
    // INT32_MIN has no positive counterpart, so negating it below would overflow.
    if (width <= 0 || height == INT32_MIN) return std::nullopt;
    return PictureSize{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height < 0 ? -height : height)};
}

}  // namespace

void dispatch(const backend::EventSink& sink, std::string_view name, boost::json::value data) {
    sink.send({backend::Event::Gateway{
        backend::GatewayEvent{backend::GatewayEvent::Dispatch{std::string(name), std::move(data)}}}});
}

SendRequest send_request(discord::model::MessageSend message) {
    return SendRequest{
        .channel_id = message.channel_id,
        .content = std::move(message.content),
        .nonce = std::move(message.nonce),
        .uploads = std::move(message.uploads),
        .reference = std::move(message.message_reference),
    };
}

// The counter tells ids of the same millisecond apart. Only its low 12 bits are used, so 4096
// wraps to 0 and up to 4096 ids in a row stay distinct within one millisecond.
std::uint64_t live_message_id(DemoIdCounter& ids, std::uint64_t unix_ms) {
    const std::uint64_t counter = ids.fetch_add(1);
    return snowflake_at(unix_ms, counter & 0xFFF);
}

std::uint64_t live_message_id(DemoIdCounter& ids) { return live_message_id(ids, now_ms()); }

json::object typing_start(std::uint64_t channel_id, std::uint64_t user_id) {
    return {{"channel_id", std::to_string(channel_id)}, {"user_id", std::to_string(user_id)}};
}

// A plain substring test, so "Shipping" gets an answer too.
bool asks_for_ping(std::string_view content) { return lower_case(content).find("ping") != std::string::npos; }

bool asks_for_form(std::string_view content) {
    const auto word = util::trim_white_space(content);
    // Tested before the loop, which keeps word[i] in range and turns away "forms".
    if (word.size() != 4) return false;
    for (std::size_t i = 0; i < 4; ++i) {
        char c = word[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != "form"[i]) return false;
    }
    return true;
}

// The first reader that recognises the format decides. If it reports a width or height of 0, the
// result is none and no later reader is tried.
std::optional<PictureSize> picture_size(const std::vector<std::uint8_t>& bytes) {
    for (auto reader : {png_size, gif_size, jpeg_size, webp_size, bmp_size})
        if (auto size = reader(bytes)) return size->width && size->height ? size : std::nullopt;
    return std::nullopt;
}

json::array upload_attachments(const std::vector<discord::model::Upload>& uploads, std::string_view nonce,
                               const backend::EventSink&, DemoState& state) {
    // The GUI's in-memory loader is reached through the upload store: the
    // interface fetches these addresses with FetchFile.
    json::array attachments;
    attachments.reserve(uploads.size());
    for (std::size_t position = 0; position < uploads.size(); ++position) {
        const auto& upload = uploads[position];
        std::string address = std::string(kUploadPrefix) + std::string(nonce) + "/" + upload.name;
        auto read = upload.read_all();
        // A failed read and a null pointer both fall back to an empty file, so bytes can be
        // dereferenced below.
        discord::model::SharedBytes bytes =
            read && *read ? *read : std::make_shared<const std::vector<std::uint8_t>>();
        // Must come before store_upload, which takes over address and bytes.
        attachments.emplace_back(attachment_object(position, upload.name, address, *bytes));
        store_upload(state, std::move(address), std::move(bytes));
    }
    return attachments;
}

json::object confession_modal(std::uint64_t channel_id) {
    // Wraps an input in its label. Labels have the ids 1, 3 and 5 and their inputs 2, 4 and 6, so
    // a new field needs two unused ids.
    auto labelled = [](std::int64_t id, std::string_view label, json::object component) {
        return json::object{{"type", 18}, {"id", id}, {"label", label}, {"component", std::move(component)}};
    };
    auto link = labelled(3, "Link", {{"type", 4}, {"id", 4}, {"custom_id", "url"}, {"style", 1}});
    link["description"] = "Optional.";
    json::array components{
        labelled(1, "Your confession",
                 {{"type", 4}, {"id", 2}, {"custom_id", "text"}, {"style", 2}, {"required", true},
                  {"max_length", 2000}}),
        std::move(link),
        labelled(5, "Pictures",
                 {{"type", 19}, {"id", 6}, {"custom_id", "pictures"}, {"min_values", 0}, {"max_values", 3},
                  {"required", false}, {"file_types", json::array{"image"}}}),
    };
    return {
        {"id", "1"},
        {"custom_id", "confession"},
        {"title", "Confession"},
        {"channel_id", std::to_string(channel_id)},
        {"application", json::object{{"id", "1004"}, {"name", "Solvane Bot"}, {"icon", nullptr}}},
        {"components", std::move(components)},
    };
}

// Both parameters are taken by value so that they live in the coroutine frame across the waits.
// For a text with "ping" the echo comes at 120 ms, the reaction and typing at 1620 ms and the
// reply at 2520 ms.
boost::asio::awaitable<void> send_task(SendRequest request, TaskHandles handles) {
    const std::uint64_t channel_id = request.channel_id.get();
    co_await handles.clock->wait(kEchoDelay);

    const std::uint64_t echo_id = live_message_id(*handles.ids);
    auto echo = message(echo_id, channel_id, DEMO_ACCOUNT_ID, request.content);
    echo["nonce"] = request.nonce;
    if (request.reference) add_reference(echo, *request.reference, *handles.state);
    echo["attachments"] = upload_attachments(request.uploads, request.nonce, handles.sink, *handles.state);
    // Done once reference and attachments are in, so the remembered message is complete, and
    // before the move below empties echo.
    remember_message(*handles.state, echo);
    dispatch(handles.sink, "MESSAGE_CREATE", std::move(echo));

    co_await handles.clock->wait(kReactionDelay);
    auto [name, reaction] = reaction_event("MESSAGE_REACTION_ADD", channel_id, echo_id, kReactingUserId, kCrab);
    dispatch(handles.sink, name, std::move(reaction));

    if (asks_for_ping(request.content)) {
        dispatch(handles.sink, "TYPING_START", typing_start(channel_id, SAMPLE_BOT_ID));
        co_await handles.clock->wait(kBotTypingTime);
        dispatch(handles.sink, "MESSAGE_CREATE", bot_reply(*handles.ids, channel_id, echo_id, request.content));
    }
    // The word "form" holds no "ping", so the form opens right after the reaction, without the
    // typing wait.
    if (asks_for_form(request.content)) dispatch(handles.sink, "INTERACTION_MODAL_CREATE", confession_modal(channel_id));
}

}  // namespace kestrava::demo
