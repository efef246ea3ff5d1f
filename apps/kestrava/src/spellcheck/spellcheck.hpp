#pragma once
// Spell checking with Hunspell and the installed dictionaries. The interface
// thread only reads answers: words it has not seen yet are queued for a
// checker thread, so the misspelled ranges of a text can grow on later frames,
// and suggestions arrive later the same way.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace kestrava::spellcheck {

// Bytes [start, end) of a text.
struct Range {
    std::size_t start = 0;
    std::size_t end = 0;
    bool operator==(const Range&) const = default;
};

// The words of a text a checker looks at: runs of letters (with apostrophes
// inside), leaving out whole white-space separated pieces that are links
// ("://", "www.") or markup (mentions, channels, emoji codes).
// Tokens are split at white space; a token holding a backtick or inside
// inline code (after an odd number of backticks) is skipped whole, and so is
// one with a digit, '@' or '_'; words of one character are left out.
std::vector<Range> word_ranges(std::string_view text);

// Past this many words the caches are emptied.
inline constexpr std::size_t kMaxCachedWords = 20'000;

// The .aff and .dic files of one dictionary.
struct Dictionary {
    std::filesystem::path aff;
    std::filesystem::path dic;
};
// The dictionary for a language tag ("en-US", "pt_BR", "de") in the folders,
// tried as given, then as its language alone, then as the language in one of
// its regions ("ru" finds ru_RU, its own region first); none when not installed.
std::optional<Dictionary> find_dictionary(std::string_view language, const std::vector<std::filesystem::path>& folders);
// The dictionary for texts typed in an interface language: none for a
// language written without spaces between words (Japanese, Chinese, Thai) or
// without an installed dictionary, never another language's; American English
// with no interface language.
std::optional<Dictionary> dictionary_for_interface(std::optional<std::string_view> language,
                                                   const std::vector<std::filesystem::path>& folders);
// The system's dictionary folders.
std::vector<std::filesystem::path> system_dictionary_folders();

class SpellState {
public:
    // Without a dictionary every word counts as spelled right.
    explicit SpellState(std::optional<Dictionary> dictionary);
    ~SpellState();
    SpellState(const SpellState&) = delete;
    SpellState& operator=(const SpellState&) = delete;

    // Ranges of the words known to be misspelled, the word holding byte
    // `skip` (the one being typed) left out; unknown words are queued.
    std::vector<Range> misspelled_ranges(std::string_view text, std::optional<std::size_t> skip = std::nullopt);
    // The suggestions for a word in the checker's order; none until answered
    // (an empty list without a dictionary).
    std::optional<std::vector<std::string>> suggestions(std::string_view word);
    void request_suggestions(std::string_view word);
    // The word counts as spelled right from now on (and in later runs when
    // the learned words are kept in a file).
    void add_to_dictionary(std::string_view word);
    // Keeps the learned words in `file`, one a line, and learns the words it
    // already holds. A file that cannot be read counts as empty.
    void keep_learned_words(std::filesystem::path file);

    // Called on the checker thread after each answer (the window draws again).
    void set_on_answer(std::function<void()> callback);
    // Waits at most `limit` for the queue to empty; whether it did.
    bool wait_idle(std::chrono::milliseconds limit);

private:
    enum class Task { check, suggest, learn };
    struct Job {
        std::string word;
        Task task = Task::check;
    };
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    // Words are looked up by view: the composer asks every frame.
    struct WordHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view word) const { return std::hash<std::string_view>{}(word); }
    };
    template <class T>
    using WordMap = std::unordered_map<std::string, T, WordHash, std::equal_to<>>;
    WordMap<bool> known_;  // word → spelled right
    WordMap<std::vector<std::string>> suggestions_;
    std::set<std::string, std::less<>> queued_;
    std::set<std::string, std::less<>> learned_;
    std::optional<std::filesystem::path> learned_file_;
    std::function<void()> on_answer_;
    struct Engine;
    const bool has_dictionary_;
    std::unique_ptr<Engine> engine_;  // made and used on the checker thread only
    std::thread thread_;

    void run();
    void queue(Job job);
};

// The process's checker, with the dictionary of the interface language, else
// American English; a change of language loads the other dictionary.
SpellState& shared();
// What the process's checker calls after each answer (the window draws again).
void set_answer_hook(std::function<void()> hook);

std::vector<Range> misspelled_ranges(std::string_view text, std::optional<std::size_t> skip = std::nullopt);
std::optional<std::vector<std::string>> suggestions(std::string_view word);
void request_suggestions(std::string_view word);
void add_to_dictionary(std::string_view word);
// The process's learned words live in this file (under the data directory).
void keep_learned_words(std::filesystem::path file);

}  // namespace kestrava::spellcheck
