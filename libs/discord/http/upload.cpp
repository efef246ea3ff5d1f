/*
 * Sends a message's files in two stages: one POST asks the API for a slot per file, then each
 * file's bytes go by PUT to the address its slot names. Bytes already in memory are shared with
 * the request, while files on disk are streamed through upload_body_stream. Sizes, slots, answers
 * and results are matched by position, so their order must stay that of the files. The first
 * failure ends the run, and the caller then gets an error without the results gathered so far.
 */
#include "discord/http/upload.hpp"

#include <cerrno>
#include <cstring>
#include <system_error>

#include <boost/json/value.hpp>
#include <fmt/format.h>

#include "discord/http/http.hpp"
#include "discord/http/server_base.hpp"
#include "discord/model/attachment.hpp"
#include "discord/model/id.hpp"

namespace discord::http {
namespace json = boost::json;
using boost::asio::awaitable;

// The handle stays open after the last chunk or a read error until this closes it. It is null when
// next_chunk was never called or could not open the file.
upload_body_stream::~upload_body_stream() {
    if (file_) std::fclose(file_);
}

// An empty chunk is the end mark, so a chunk with data is never empty. A file of 600000 bytes
// comes as 262144, 262144 and 75712 bytes, then the empty one.
std::expected<std::string, std::string> upload_body_stream::next_chunk() {
    if (finished_) return std::string();
    if (!file_) {
        file_ = std::fopen(path_.c_str(), "rb");
        if (!file_) {
            finished_ = true;
            return std::unexpected(std::error_code(errno, std::generic_category()).message());
        }
    }
    std::string chunk(kUploadChunkBytes, '\0');
    size_t read = std::fread(chunk.data(), 1, chunk.size(), file_);
    // A short read still counts as data. Only a read of nothing ends the stream, and ferror then
    // tells a failure from the end of the file.
    if (read == 0) {
        finished_ = true;
        if (std::ferror(file_)) return std::unexpected(std::error_code(EIO, std::generic_category()).message());
        return std::string();
    }
    chunk.resize(read);
    return chunk;
}

namespace {

// The scheme and authority of an address ("http://127.0.0.1:8787").
std::string_view origin_of(std::string_view address) {
    size_t scheme_end = address.find("://");
    if (scheme_end == std::string_view::npos) return address;
    size_t path = address.find_first_of("/?#", scheme_end + 3);
    return address.substr(0, path);
}

// Files go out over https, or to the server the user chose itself (whose API
// the program already talks to, perhaps as plain HTTP on this machine).
bool upload_address_allowed(std::string_view address) {
    if (address.starts_with("https://")) return true;
    // Held in a local string because origin_of returns views into it.
    std::string base = server::base();
    // The size test comes before the index, which keeps the index in range. The slash is required,
    // so a bare origin, or one followed directly by "?", is refused.
    return origin_of(address) == origin_of(base) && address.size() > origin_of(base).size() &&
           address[origin_of(base).size()] == '/';
}

// A null bytes pointer counts as an empty file. For a path, the error_code overload returns the
// failure instead of throwing.
std::expected<uint64_t, std::string> size_of(const model::Upload& file) {
    if (const auto* bytes = std::get_if<model::UploadSource::Bytes>(&file.source.where))
        return bytes->bytes ? bytes->bytes->size() : 0;
    std::error_code error;
    auto size = std::filesystem::file_size(std::get<model::UploadSource::Path>(file.source.where).path, error);
    if (error) return std::unexpected(error.message());
    return size;
}

// (Braced JSON literals stay out of the coroutine: GCC 12 miscompiles them there.)
json::object slot_request(uint64_t size, const std::string& name, size_t index) {
    return {{"file_size", size}, {"filename", name}, {"id", std::to_string(index)}, {"is_clip", false}};
}

json::value slots_body(json::array slots) { return {{"files", std::move(slots)}}; }

Headers upload_headers(uint64_t size) {
    return {{"Content-Type", "application/octet-stream"}, {"Content-Length", std::to_string(size)}};
}

json::object uploaded(size_t index, const std::string& name, std::string_view stored_as) {
    return {{"id", std::to_string(index)}, {"filename", name}, {"uploaded_filename", stored_as}};
}

// Http and the files are taken by value so that the coroutine owns them across every co_await.
awaitable<Result<std::vector<json::object>>> upload_core(Http self, model::Id channel,
                                                         std::vector<model::Upload> files) {
    std::vector<uint64_t> sizes;
    json::array slots;
    // All sizes are taken before the first request, so a file that can't be measured fails the run
    // before anything is sent.
    for (size_t i = 0; i < files.size(); ++i) {
        auto size = size_of(files[i]);
        if (!size) co_return std::unexpected(Error(std::move(size.error())));
        sizes.push_back(*size);
        slots.push_back(slot_request(*size, files[i].name, i));
    }
    auto answer = co_await self.send("POST", fmt::format("/channels/{}/attachments", channel.get()),
                                     slots_body(std::move(slots)));
    if (!answer) {
        if (const ApiError* api = answer.error().api(); api && api->code == 40005u)
            co_return std::unexpected(
                Error(fmt::format("Discord won't take a file this big from you here ({})", api->message)));
        co_return std::unexpected(std::move(answer.error()));
    }
    const json::array* given = nullptr;
    if (const auto* object = answer->if_object()) {
        if (const auto* list = object->if_contains("attachments")) given = list->if_array();
    }
    // Without files a missing list is fine, since the loop below never touches it. With files, the
    // list must be there and match in length, which makes the indexing by i valid.
    if (given ? given->size() != files.size() : !files.empty())
        co_return std::unexpected(Error("Discord didn't accept the upload"));

    std::vector<json::object> results;
    for (size_t i = 0; i < files.size(); ++i) {
        const model::Upload& file = files[i];
        const auto* slot = (*given)[i].if_object();
        const json::value* url = slot ? slot->if_contains("upload_url") : nullptr;
        const json::value* stored_as = slot ? slot->if_contains("upload_filename") : nullptr;
        if (!url || !url->is_string() || !stored_as || !stored_as->is_string())
            co_return std::unexpected(Error(fmt::format("Discord didn't say where to upload {}", file.name)));
        std::string address(url->as_string());
        // Checked before the request is built, so no bytes go to a refused address.
        if (!upload_address_allowed(address))
            co_return std::unexpected(
                Error(fmt::format("Discord's upload address for {} isn't secure (https)", file.name)));

        Instant start = clock()->now();
        Prepared prepared = self.web_builder("PUT", address);
        Outgoing& out = prepared.outgoing;
        out.headers = upload_headers(sizes[i]);
        out.timeout = kUploadTimeout;
        if (const auto* bytes = std::get_if<model::UploadSource::Bytes>(&file.source.where)) {
            // Passes the shared pointer on without copying the bytes. A null one becomes an empty
            // vector, which agrees with the size of 0 from size_of.
            out.shared_bytes = bytes->bytes ? bytes->bytes : std::make_shared<const std::vector<uint8_t>>();
        } else {
            // Making the stream doesn't open the file; that waits for the first next_chunk.
            out.stream = std::make_shared<upload_body_stream>(std::get<model::UploadSource::Path>(file.source.where).path);
            out.stream_length = sizes[i];
        }
        Exchange exchange = co_await perform(*prepared.client, std::move(out));
        if (!exchange) {
            reqlog::record_media("PUT", address, start, std::nullopt, 0, exchange.error().text);
            co_return std::unexpected(Error(fmt::format("uploading {} failed ({})", file.name, exchange.error().text)));
        }
        // Logged before the status is judged, so refused uploads are recorded too. 1572864 bytes
        // read as "1.5 MB sent".
        reqlog::record_media("PUT", address, start, exchange->status, 0,
                             fmt::format("{:.1f} MB sent", static_cast<double>(sizes[i]) / 1048576.0));
        if (exchange->status < 200 || exchange->status > 299)
            co_return std::unexpected(Error(fmt::format("uploading {} failed ({})", file.name, exchange->status)));
        results.push_back(uploaded(i, file.name, stored_as->as_string()));
    }
    co_return results;
}

}  // namespace

// Not a coroutine itself: it hands over a copy of this Http, so the work doesn't depend on this
// object staying alive.
awaitable<Result<std::vector<json::object>>> Http::upload_attachments(model::Id channel,
                                                                      std::vector<model::Upload> files) const {
    return upload_core(*this, channel, std::move(files));
}

}  // namespace discord::http
