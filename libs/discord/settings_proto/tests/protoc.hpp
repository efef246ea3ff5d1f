/*
 * Gives tests two texts for the same message, one from the external protoc program and one built
 * from parse_message, so a plain string comparison shows whether both split the bytes alike. The
 * renderer recurses into nested messages, while the other path goes through a temporary file and a
 * pipe. Tests that call protoc_decode_raw need protoc on the PATH.
 */
#pragma once
// The reference decoder: what `protoc --decode_raw` prints for a message, and
// the same text rebuilt from the codec's own split.

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "discord/settings_proto/wire.hpp"
#include "support/temp_dir.hpp"

namespace discord::settings_proto::test {

// The text `protoc --decode_raw` prints for a message, rebuilt from our split.
inline std::string render_like_protoc(BytesView message, int depth = 0) {
    const std::string indent(static_cast<size_t>(depth) * 2, ' ');
    std::string out;
    const auto fields = parse_message(message);
    // The message must split, since the result is dereferenced unchecked; the recursive call below
    // meets this by parsing the nested value first.
    for (const auto& field : *fields) {
        const auto number = std::to_string(field.number);
        char hex[32];
        switch (field.wire_type) {
        case 0: out += indent + number + ": " + std::to_string(*varint_value(field.value)) + "\n"; break;
        case 1:
            std::snprintf(hex, sizeof hex, "0x%016llx", static_cast<unsigned long long>(fixed64_value(field.value)));
            out += indent + number + ": " + hex + "\n";
            break;
        case 5:
            std::snprintf(hex, sizeof hex, "0x%08llx", static_cast<unsigned long long>(fixed64_value(field.value)));
            out += indent + number + ": " + hex + "\n";
            break;
        case 2:
            // The bytes don't say whether they are text or a message, so anything non-empty that
            // splits is shown as nested.
            if (!field.value.empty() && parse_message(field.value)) {
                out += indent + number + " {\n" + render_like_protoc(field.value, depth + 1) + indent + "}\n";
            } else {
                out += indent + number + ": \"" + std::string(field.value) + "\"\n";  // test strings are plain ASCII
            }
            break;
        }
    }
    return out;
}

inline std::string protoc_decode_raw(BytesView message) {
    test_support::TempDir dir;
    // The unnamed stream closes at the end of this statement, so the file is complete before
    // protoc opens it.
    std::ofstream(dir / "in.bin", std::ios::binary) << message;
    const auto command = "protoc --decode_raw < '" + (dir / "in.bin").string() + "' 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    char buffer[4096];
    while (auto got = std::fread(buffer, 1, sizeof buffer, pipe.get())) out.append(buffer, got);
    return out;
}

}  // namespace discord::settings_proto::test
