// The disk cache's readers on random files: the account snapshot and a
// channel's cached messages, read through their files in a private cache
// directory. The first byte picks the file and its form:
//   0 snapshot of text the harness deflates, 1 snapshot of raw bytes,
//   2 message cache of the rest, 3 message cache of the bytes as given.
// Beyond not crashing: a deflated snapshot reads exactly when its text is a
// JSON object whose user is the account, and cached messages come oldest first.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

#include <boost/json/parse.hpp>

#include "persistence/disk_cache.hpp"
#include "persistence/message_cache.hpp"

namespace {

namespace fs = std::filesystem;
namespace cache = kestrava::cache;

constexpr uint64_t kAccount = 42;
constexpr uint64_t kChannel = 110;

void require(bool condition) {
    if (!condition) std::abort();
}

void write(const fs::path& path, std::string_view bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    require(file.good());
}

std::string deflated(std::string_view text) {
    uLongf length = compressBound(text.size());
    std::string out(length, '\0');
    require(compress(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(text.data()),
                     text.size()) == Z_OK);
    out.resize(length);
    return out;
}

// The reader's rule, checked apart from it.
bool is_account_snapshot(std::string_view text) {
    boost::system::error_code error;
    const auto value = boost::json::parse(text, error);
    if (error || !value.is_object()) return false;
    const auto* user = value.get_object().if_contains("user");
    const auto* id = user && user->is_object() ? user->get_object().if_contains("id") : nullptr;
    return id && id->is_string() && id->get_string() == std::to_string(kAccount);
}

void snapshot(std::string_view rest, bool deflate_it) {
    write(cache::ready_path(kAccount).value(), cache::with_magic(deflate_it ? deflated(rest) : std::string(rest)));
    const auto read = cache::read_snapshot(kAccount);
    if (deflate_it) require(read.has_value() == is_account_snapshot(rest));
}

void messages(std::string_view bytes) {
    write(cache::messages_dir(kAccount).value() / std::to_string(kChannel), bytes);
    const auto read = cache::load_messages(kAccount, kChannel);
    if (!read) return;
    require(!read->empty());
    require(std::ranges::is_sorted(*read, {}, [](const auto& m) { return m.id; }));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A private cache directory, on a memory file system where there is one.
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    const auto dir = base / ("kestrava-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    ::setenv("XDG_CACHE_HOME", dir.c_str(), 1);
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(fs::path(std::getenv("XDG_CACHE_HOME")), ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
    case 0: snapshot(rest, true); break;
    case 1: snapshot(rest, false); break;
    case 2: messages(cache::with_magic(rest)); break;
    default: messages(rest); break;
    }
    return 0;
}
