#include "util/locked_value.hpp"

#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

TEST(LockedValue, ReadersSeeWholeValuesWhileAWriterReplacesThem) {
    util::LockedValue<std::optional<std::string>> cell;
    EXPECT_EQ(cell.get(), std::nullopt);
    const std::string a(64, 'a'), b(64, 'b');
    std::thread writer([&] {
        for (int i = 0; i < 2000; ++i) cell.set(i % 2 ? a : b);
    });
    for (int i = 0; i < 2000; ++i) {
        const auto seen = cell.get();
        if (seen) {
            ASSERT_TRUE(*seen == a || *seen == b);
        }
    }
    writer.join();
    EXPECT_EQ(cell.read([](const auto& value) { return value->size(); }), 64u);
}
