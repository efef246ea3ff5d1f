#include "util/driver_options.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace util::driver_options {
namespace {

std::vector<std::string> texts(const std::vector<char*>& environment) {
    std::vector<std::string> out;
    for (char* entry : environment)
        if (entry) out.emplace_back(entry);
    return out;
}

TEST(DriverOptions, AnEnvironmentLessOneVariableKeepsEveryOtherEntryInOrder) {
    std::string a = "A=1", perf = "GALLIVM_PERF=nopt", longer = "GALLIVM_PERFX=2", bare = "GALLIVM_PERF", b = "B=";
    char* environment[] = {a.data(), perf.data(), longer.data(), bare.data(), b.data(), nullptr};
    const auto kept = environment_without(environment, "GALLIVM_PERF");
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.back(), nullptr);
    EXPECT_EQ(texts(kept), (std::vector<std::string>{"A=1", "GALLIVM_PERFX=2", "GALLIVM_PERF", "B="}));
    char* empty[] = {nullptr};
    EXPECT_EQ(environment_without(empty, "GALLIVM_PERF"), std::vector<char*>{nullptr});
}

// One driver variable, put back as the case found it; `forget` makes the
// program's setter see a value it did not set, so that it forgets its own.
class DriverVariable : public ::testing::Test {
protected:
    DriverVariable(const char* name, bool (*forget)()) : name_(name), forget_(forget) {}
    void SetUp() override {
        if (const char* value = std::getenv(name_)) before_ = value;
    }
    void TearDown() override {
        ::setenv(name_, "", 1);
        forget_();
        if (before_) ::setenv(name_, before_->c_str(), 1);
        else ::unsetenv(name_);
    }
    std::optional<std::string> value() const {
        const char* found = std::getenv(name_);
        return found ? std::optional<std::string>(found) : std::nullopt;
    }
    bool children_see_it() const {
        const std::string prefix = std::string(name_) + "=";
        for (const auto& entry : texts(environment_for_children()))
            if (entry.starts_with(prefix)) return true;
        return false;
    }

private:
    const char* name_;
    bool (*forget_)();
    std::optional<std::string> before_;
};

class ShaderOptions : public DriverVariable {
protected:
    ShaderOptions() : DriverVariable("GALLIVM_PERF", prefer_quick_shader_compiles) {}
};

class RasteriserThreads : public DriverVariable {
protected:
    RasteriserThreads()
        : DriverVariable("LP_NUM_THREADS", [] { return limit_rasteriser_threads(kMostRasteriserThreads + 1); }) {}
};

TEST_F(ShaderOptions, SetWhereThePersonSetNoneAndLeftOutOfWhatChildrenGet) {
    ::unsetenv("GALLIVM_PERF");
    EXPECT_TRUE(prefer_quick_shader_compiles());
    ASSERT_NE(std::getenv("GALLIVM_PERF"), nullptr);
    EXPECT_STREQ(std::getenv("GALLIVM_PERF"), "nopt");
    EXPECT_FALSE(children_see_it());
}

TEST_F(ShaderOptions, ThePersonsValueStaysAndChildrenGetIt) {
    for (const char* value : {"brilinear", ""}) {
        ::setenv("GALLIVM_PERF", value, 1);
        EXPECT_FALSE(prefer_quick_shader_compiles()) << "'" << value << "'";
        EXPECT_STREQ(std::getenv("GALLIVM_PERF"), value);
        EXPECT_TRUE(children_see_it()) << "'" << value << "'";
    }
}

TEST_F(RasteriserThreads, AtMostEightWhereThePersonSetNoneAndLeftOutOfWhatChildrenGet) {
    const struct {
        unsigned processor_threads;
        std::optional<std::string> value;
    } cases[] = {{1, std::nullopt}, {8, std::nullopt}, {9, "8"}, {64, "8"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.processor_threads);
        ::unsetenv("LP_NUM_THREADS");
        EXPECT_EQ(limit_rasteriser_threads(c.processor_threads), c.value.has_value());
        EXPECT_EQ(value(), c.value);
        EXPECT_FALSE(children_see_it());
    }
}

TEST_F(RasteriserThreads, ThePersonsValueStaysAndChildrenGetIt) {
    ::setenv("LP_NUM_THREADS", "15", 1);
    EXPECT_FALSE(limit_rasteriser_threads(32));
    EXPECT_EQ(value(), "15");
    EXPECT_TRUE(children_see_it());
}

}  // namespace
}  // namespace util::driver_options
