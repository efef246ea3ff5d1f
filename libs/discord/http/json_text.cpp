#include "discord/http/json_text.hpp"

#include <algorithm>
#include <vector>

#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

#include "util/utf8.hpp"

namespace discord::http {
namespace {

void write(const boost::json::value& value, std::string& out) {
    if (const auto* object = value.if_object()) {
        std::vector<const boost::json::key_value_pair*> members;
        members.reserve(object->size());
        for (const auto& member : *object) members.push_back(&member);
        std::sort(members.begin(), members.end(), [](auto* a, auto* b) { return a->key() < b->key(); });
        out += '{';
        for (size_t i = 0; i < members.size(); ++i) {
            if (i > 0) out += ',';
            out += boost::json::serialize(boost::json::string_view(members[i]->key()));
            out += ':';
            write(members[i]->value(), out);
        }
        out += '}';
    } else if (const auto* array = value.if_array()) {
        out += '[';
        for (size_t i = 0; i < array->size(); ++i) {
            if (i > 0) out += ',';
            write((*array)[i], out);
        }
        out += ']';
    } else {
        out += boost::json::serialize(value);
    }
}

}  // namespace

std::string write_json(const boost::json::value& value) {
    std::string out;
    write(value, out);
    return out;
}

std::string utf8_lossy(std::string text) {
    size_t at = 0;
    for (size_t length; at < text.size() && (length = util::utf8_sequence_length(text, at)) > 0;) at += length;
    if (at == text.size()) return text;
    std::string out = text.substr(0, at);
    while (at < text.size()) {
        size_t length = util::utf8_sequence_length(text, at);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            ++at;
        } else {
            out.append(text, at, length);
            at += length;
        }
    }
    return out;
}

}  // namespace discord::http
