#include "backend/rpc_protocol.hpp"

#include <algorithm>

#include <boost/json/parse.hpp>

#include "backend/json_access.hpp"
#include "discord/model/origins.hpp"
#include "util/json_text.hpp"

namespace kestrava::backend::rpc {
namespace {

namespace json = boost::json;

std::uint32_t little_endian_word(const unsigned char* bytes) {
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

void append_word(std::string& out, std::uint32_t word) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((word >> shift) & 0xff));
}

std::string_view without_scheme(std::string_view origin) {
    const auto at = origin.find("://");
    return at == std::string_view::npos ? origin : origin.substr(at + 3);
}

json::object reply(std::string_view cmd, json::value data, json::value evt, json::value nonce) {
    return json::object{{"cmd", cmd}, {"data", std::move(data)}, {"evt", std::move(evt)}, {"nonce", std::move(nonce)}};
}

json::value set_activity(const json::value& request, std::uint64_t connection, const std::string& client_id,
                         const EventSink& sink) {
    const auto* found = member(member(request, "args"), "activity");
    std::optional<json::value> activity;
    if (found && found->is_object()) activity = *found;
    sink.send({Event::RpcActivity{.connection = connection,
                                  .change = Event::RpcActivity::Activity{client_id, activity}}});
    if (!activity) return nullptr;
    auto& object = activity->as_object();
    object["type"] = mapped_activity_type(object.if_contains("type"));
    object["application_id"] = client_id;
    return std::move(*activity);
}

}  // namespace

Header read_header(const unsigned char (&bytes)[kHeaderBytes]) {
    return {little_endian_word(bytes), little_endian_word(bytes + 4)};
}

json::value parse_payload(std::string_view text) {
    boost::system::error_code error;
    auto value = json::parse(text, error);
    return error ? json::value(nullptr) : value;
}

std::string frame_bytes(Opcode opcode, const json::value& payload) {
    const auto text = util::json::to_text(payload, {.sort_keys = true});
    std::string out;
    out.reserve(kHeaderBytes + text.size());
    append_word(out, static_cast<std::uint32_t>(opcode));
    append_word(out, static_cast<std::uint32_t>(text.size()));
    out += text;
    return out;
}

std::int64_t mapped_activity_type(const json::value* type) {
    static constexpr std::int64_t kMapped[] = {0, 0, 2, 3, 0, 5};
    std::int64_t number = -1;
    if (type && type->is_int64()) number = type->get_int64();
    if (type && type->is_uint64()) number = type->get_uint64() <= 5 ? static_cast<std::int64_t>(type->get_uint64()) : -1;
    return number >= 0 && number <= 5 ? kMapped[number] : 0;
}

std::optional<std::string> handshake_client_id(const json::value& handshake) {
    auto id = text_member(&handshake, "client_id");
    if (!id || id->empty() || !std::all_of(id->begin(), id->end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return id;
}

json::object ready_payload(json::value user) {
    const std::string api = "//" + std::string(without_scheme(discord::model::origins::web)) + "/api";
    json::object config{{"api_endpoint", api},
                        {"cdn_host", without_scheme(discord::model::origins::cdn)},
                        {"environment", "production"}};
    json::object data{{"config", std::move(config)}, {"user", std::move(user)}, {"v", 1}};
    return reply("DISPATCH", std::move(data), "READY", nullptr);
}

json::object invalid_client_payload() { return json::object{{"code", 4000}, {"message", "Invalid Client ID"}}; }

json::object handle_command(std::string_view cmd, const json::value& request, json::value nonce,
                            std::uint64_t connection, const std::string& client_id, const EventSink& sink) {
    if (cmd == "SUBSCRIBE" || cmd == "UNSUBSCRIBE") {
        const auto* evt = member(request, "evt");
        return reply(cmd, json::object{{"evt", evt ? *evt : json::value(nullptr)}}, nullptr, std::move(nonce));
    }
    if (cmd == "SET_ACTIVITY") {
        auto data = set_activity(request, connection, client_id, sink);
        return reply(cmd, std::move(data), nullptr, std::move(nonce));
    }
    return reply(cmd, json::object{{"code", 1000}, {"message", "Kestrava only supports Rich Presence"}}, "ERROR",
                 std::move(nonce));
}

}  // namespace kestrava::backend::rpc
