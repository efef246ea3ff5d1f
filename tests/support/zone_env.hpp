#pragma once
// The process's time zone (TZ) for one test: set on creation, the old one
// put back on destruction; the C library is told both times.

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace test_support {

class ZoneEnv {
public:
    explicit ZoneEnv(const char* zone) {
        if (const char* old = std::getenv("TZ")) old_ = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ZoneEnv() {
        if (old_) ::setenv("TZ", old_->c_str(), 1);
        else ::unsetenv("TZ");
        ::tzset();
    }
    ZoneEnv(const ZoneEnv&) = delete;
    ZoneEnv& operator=(const ZoneEnv&) = delete;

private:
    std::optional<std::string> old_;
};

}  // namespace test_support
