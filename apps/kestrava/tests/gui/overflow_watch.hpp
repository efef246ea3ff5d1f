#pragma once
// Watching a window for texts drawn beyond their box or cut without "…": the
// text painter reports each run whose letters pass the width it was laid out
// in or are cut sideways by the clip they are drawn under (ui/drawn_text.hpp
// says which cuts are not faults). It takes the overflow reporter for its life.

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "ui/drawn_text.hpp"

namespace window_test {

class OverflowWatch {
public:
    OverflowWatch() {
        faults();
        kestrava::ui::set_drawn_overflow_reporter(&OverflowWatch::note);
    }
    ~OverflowWatch() { kestrava::ui::set_drawn_overflow_reporter(nullptr); }
    OverflowWatch(const OverflowWatch&) = delete;
    OverflowWatch& operator=(const OverflowWatch&) = delete;

    // The runs noted since the last call, one a line: each text once, with where it was first found so.
    static std::string faults() {
        std::string out;
        for (const auto& [text, fault] : take()) out += "\"" + text + "\": " + fault + "\n";
        return out;
    }
    // The same as text and fault, by text.
    static std::map<std::string, std::string, std::less<>> take() {
        std::lock_guard lock(seen().mutex);
        return std::exchange(seen().by_text, {});
    }

private:
    struct Seen {
        std::mutex mutex;
        std::map<std::string, std::string, std::less<>> by_text;
    };
    static Seen& seen() {
        static Seen instance;
        return instance;
    }
    static void note(std::string_view text, std::string_view fault) {
        std::lock_guard lock(seen().mutex);
        seen().by_text.try_emplace(std::string(text), fault);
    }
};

}  // namespace window_test
