#pragma once
// A file mapped read-only into memory: its pages are read from disk when first
// touched and the system may drop them again, so a large file that is mostly
// unread costs little resident memory.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

namespace util {

class MappedFile {
public:
    // None when the file cannot be opened, is empty or cannot be mapped.
    static std::unique_ptr<const MappedFile> open(const std::filesystem::path& path);

    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    std::span<const std::uint8_t> bytes() const { return {data_, size_}; }

private:
    MappedFile(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    const std::uint8_t* data_;
    std::size_t size_;
};

}  // namespace util
