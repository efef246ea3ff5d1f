#include "util/named_thread.hpp"

#include <pthread.h>

#include <gtest/gtest.h>

TEST(NamedThread, CarriesItsNameForUsAndTheSystem) {
    std::optional<std::string> seen;
    char system_name[16] = {};
    bool main_thread = true;
    auto thread = util::start_named_thread("kestrava-net", [&] {
        seen = util::current_thread_name();
        pthread_getname_np(pthread_self(), system_name, sizeof system_name);
        main_thread = util::is_main_thread();
    });
    ASSERT_TRUE(thread);
    thread->join();
    EXPECT_EQ(seen, "kestrava-net");
    EXPECT_STREQ(system_name, "kestrava-net");
    EXPECT_FALSE(main_thread);
    EXPECT_TRUE(util::is_main_thread());
}

TEST(NamedThread, LongNamesAreCutForTheSystemOnly) {
    std::optional<std::string> seen;
    char system_name[16] = {};
    // "é" straddles the 15-byte limit: the system name stops before it.
    auto thread = util::start_named_thread("voice-decoder-é-1", [&] {
        seen = util::current_thread_name();
        pthread_getname_np(pthread_self(), system_name, sizeof system_name);
    });
    ASSERT_TRUE(thread);
    thread->join();
    EXPECT_EQ(seen, "voice-decoder-é-1");
    EXPECT_STREQ(system_name, "voice-decoder-");
}
