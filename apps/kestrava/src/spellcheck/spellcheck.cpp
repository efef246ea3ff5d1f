/*
 * Finds the words of a text, has Hunspell check them on a separate thread and remembers the
 * answers. `misspelled_ranges` answers from the cache and queues unknown words, so a word seen for
 * the first time is not reported yet; the answer callback tells the interface when to ask again.
 * `SpellState` guards its queue, caches and learned words with one mutex, while the engine is left
 * to its thread. The free functions at the end share one checker and replace it when the interface
 * language leads to another dictionary.
 */
#include "spellcheck/spellcheck.hpp"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <cctype>
#include <cstdlib>

#include <unicode/uchar.h>

#include "i18n/i18n.hpp"
#include "spellcheck/spelling_module.hpp"
#include "util/file_io.hpp"
#include "util/log.hpp"
#include "util/utf8.hpp"

namespace kestrava::spellcheck {

namespace {

spdlog::logger& log() {
    static const auto logger = util::log::logger("kestrava::spellcheck");
    return *logger;
}

bool is_apostrophe(char32_t c) { return c == U'\'' || c == U'\u2019'; }

// A token that is a link, markup or code-like, not prose.
bool skipped_token(std::string_view token) {
    if (token.find("://") != std::string_view::npos || token.starts_with("www.")) return true;
    // Needs a token that is not empty, which `word_ranges` sees to.
    const char first = token.front();
    if (first == '#' || first == '/' || first == '<' || first == '@') return true;
    if (token.size() >= 3 && first == ':' && token.back() == ':') return true;  // an emoji shortcode
    // One digit, @ or _ anywhere drops the whole token, as in "v2" or "snake_case".
    return std::any_of(token.begin(), token.end(),
                       [](char c) { return (c >= '0' && c <= '9') || c == '@' || c == '_'; });
}

bool is_letter(char32_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    // U+00AA is the first letter beyond ASCII, so ICU isn't asked about the code points below it.
    return c >= 0xAA && u_isUAlphabetic(static_cast<UChar32>(c));
}

// Words of one token starting at byte `base`: runs of letters, an apostrophe
// inside when a letter follows it; words of one character are left out.
void token_words(std::string_view token, std::size_t base, std::vector<Range>& out) {
    constexpr std::size_t kNoWord = std::string_view::npos;
    std::size_t start = kNoWord;
    std::size_t end = 0;
    std::size_t letters = 0;
    const auto flush = [&] {
        // Counts code points, not bytes: a lone "é" takes two bytes but is one letter and is left
        // out.
        if (start != kNoWord && letters >= 2) out.push_back({base + start, base + end});
        start = kNoWord;
        letters = 0;
    };
    for (std::size_t at = 0; at < token.size();) {
        const std::size_t here = at;
        const char32_t c = util::utf8_next(token, at);
        if (is_letter(c)) {
            if (start == kNoWord) start = here;
            ++letters;
            // `at` is already past the letter, so `end` is exclusive.
            end = at;
        } else if (!(start != kNoWord && is_apostrophe(c) && at < token.size() &&
                     is_letter(util::utf8_decode(token, at).code_point))) {
            // An apostrophe between letters doesn't get here: "don't" is one word of 5 bytes,
            // while in "dogs'" the apostrophe ends the word after 4.
            flush();
        }
    }
    // Takes the word that runs up to the token's end.
    flush();
}

}  // namespace

// Splits at white space, peeking with `utf8_decode` and advancing with `utf8_next`. The ranges are
// byte offsets into `text`, in ascending order.
std::vector<Range> word_ranges(std::string_view text) {
    std::vector<Range> out;
    bool in_code = false;  // an odd number of backticks so far: inside inline code
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && util::is_white_space(util::utf8_decode(text, at).code_point)) util::utf8_next(text, at);
        const std::size_t start = at;
        while (at < text.size() && !util::is_white_space(util::utf8_decode(text, at).code_point)) util::utf8_next(text, at);
        // Only white space was left at the end.
        if (at == start) break;
        const std::string_view token = text.substr(start, at - start);
        const auto ticks = std::count(token.begin(), token.end(), '`');
        // Decided before `in_code` flips, so the tokens holding the opening and closing backtick
        // are skipped too. In "a `b c` d" the words of "`b" and "c`" are left out and "d" is
        // looked at again; a token with two backticks leaves the state as it was.
        const bool code = ticks > 0 || in_code;
        in_code = in_code != (ticks % 2 == 1);
        if (!code && !skipped_token(token)) token_words(token, start, out);
    }
    return out;
}

namespace {

// Both files must lie in the same folder, and the earliest folder wins. With the error code a
// missing or unreadable path counts as not installed instead of throwing.
std::optional<Dictionary> installed(const std::vector<std::filesystem::path>& folders, const std::string& name) {
    for (const auto& folder : folders) {
        Dictionary dictionary{folder / (name + ".aff"), folder / (name + ".dic")};
        std::error_code error;
        if (std::filesystem::is_regular_file(dictionary.aff, error) && std::filesystem::is_regular_file(dictionary.dic, error))
            return dictionary;
    }
    return std::nullopt;
}

// The names of the installed dictionaries for a language in some region
// ("ru_RU", "es_MX" …), sorted.
std::vector<std::string> regional_names(const std::vector<std::filesystem::path>& folders, const std::string& base) {
    std::vector<std::string> names;
    for (const auto& folder : folders) {
        // A folder that can't be opened gives an empty iteration, not an exception.
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            const std::string file = entry.path().filename().string();
            // The 5 are "_" and ".dic", so at least one character of region is required:
            // "ru_RU.dic" passes, "ru_.dic" doesn't.
            if (file.size() > base.size() + 5 && file.starts_with(base + "_") && file.ends_with(".dic"))
                names.push_back(file.substr(0, file.size() - 4));
        }
    }
    // Directory order is unspecified; sorting makes the choice among regions repeatable.
    std::ranges::sort(names);
    return names;
}

}  // namespace

// Tries the exact tag, the bare language, the language with itself as region, then the installed
// regions in sorted order. "pt-BR" gives pt_BR, pt, pt_PT and then the other pt_ names; "en" finds
// en_AU before en_US when neither en nor en_EN is installed.
std::optional<Dictionary> find_dictionary(std::string_view language, const std::vector<std::filesystem::path>& folders) {
    std::string tag(language);
    std::replace(tag.begin(), tag.end(), '-', '_');
    const std::string base = tag.substr(0, tag.find('_'));
    std::string own_region = base;
    std::ranges::transform(own_region, own_region.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    std::vector<std::string> names{tag, base, base + "_" + own_region};
    const auto regional = regional_names(folders, base);
    names.insert(names.end(), regional.begin(), regional.end());
    for (const auto& name : names)
        if (auto dictionary = installed(folders, name)) return dictionary;
    return std::nullopt;
}

std::optional<Dictionary> dictionary_for_interface(std::optional<std::string_view> language,
                                                   const std::vector<std::filesystem::path>& folders) {
    // Other English dictionaries still serve when en_US is missing, through the same fallbacks.
    if (!language) return find_dictionary("en_US", folders);
    const std::string_view base = language->substr(0, language->find('-'));
    // Words are not split by spaces there: every run of letters would read as one unknown word.
    if (base == "ja" || base == "zh" || base == "th") return std::nullopt;
    // Norwegian's dictionaries are Bokmål's and Nynorsk's.
    if (base == "no") return find_dictionary("nb_NO", folders);
    return find_dictionary(*language, folders);
}

std::vector<std::filesystem::path> system_dictionary_folders() {
    return {"/usr/share/hunspell", "/usr/share/myspell", "/usr/share/myspell/dicts"};
}

// Hunspell, from the spelling module; without the module (logged once) every
// word counts as spelled right and nothing is suggested.
struct SpellState::Engine {
    // `speller` stays null when the module didn't load, and the other methods test it before they
    // touch `api`.
    explicit Engine(const Dictionary& d) {
        if (const auto& loaded = spelling_module::seam.module()) {
            api = *loaded;
            speller = api->open(d.aff.c_str(), d.dic.c_str());
        }
    }
    ~Engine() {
        if (speller) api->close(speller);
    }
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    bool spell(const std::string& word) const { return !speller || api->spell(speller, word); }
    std::vector<std::string> suggest(const std::string& word) const {
        return speller ? api->suggest(speller, word) : std::vector<std::string>{};
    }
    void add(const std::string& word) const {
        if (speller) api->add(speller, word);
    }

    const spelling_module::Api* api = nullptr;
    spelling_module::Speller* speller = nullptr;
};

SpellState::SpellState(std::optional<Dictionary> dictionary) : has_dictionary_(dictionary.has_value()) {
    // No thread runs without a dictionary, which is why `queue` must refuse jobs then.
    if (!dictionary) return;
    // The dictionary loads on the checker's own thread: words asked for
    // meanwhile wait in the queue.
    thread_ = std::thread([this, dictionary = std::move(*dictionary)] {
        // Linux allows 15 characters in a thread's name, and this one has 14.
        pthread_setname_np(pthread_self(), "kestrava-spell");
        engine_ = std::make_unique<Engine>(dictionary);
        run();
    });
}

// The flag is set under the mutex so the thread can't miss it between testing its condition and
// going to sleep. Jobs still queued are dropped, but a dictionary being loaded or a lookup under
// way is waited for, because the thread uses this object's members.
SpellState::~SpellState() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void SpellState::queue(Job job) {
    if (!has_dictionary_) return;
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

// Works the queue in order. The mutex is held throughout except while the engine works and while
// the callback runs.
void SpellState::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        // Tested before the queue, so stopping doesn't wait for the remaining jobs.
        if (stopping_) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        // The job has left `jobs_` but isn't finished; this flag keeps `wait_idle` from returning
        // in that gap.
        busy_ = true;
        // A lookup can take long, and the interface needs the mutex in the meantime to read the
        // caches.
        lock.unlock();
        // The engine is used on this thread only.
        bool right = false;
        std::vector<std::string> offered;
        switch (job.task) {
        case Task::check: right = engine_->spell(job.word); break;
        case Task::suggest: offered = engine_->suggest(job.word); break;
        case Task::learn: engine_->add(job.word); break;
        }
        lock.lock();
        queued_.erase(job.word);
        // The word may have been learned while the engine was judging it; asking `learned_` again
        // keeps a late "wrong" from overwriting that.
        if (job.task == Task::check) known_[job.word] = right || learned_.contains(job.word);
        if (job.task == Task::suggest) suggestions_[job.word] = std::move(offered);
        busy_ = false;
        // Copied under the mutex and called without it, so the callback may call this object's
        // methods, which lock it themselves.
        const auto callback = on_answer_;
        if (jobs_.empty()) idle_.notify_all();
        // Learning brings no news for the interface: `add_to_dictionary` has already marked the
        // word as right.
        if (callback && job.task != Task::learn) {
            lock.unlock();
            callback();
            lock.lock();
        }
    }
}

// Never waits for the engine: a word without an answer is queued and left out of the result, so
// callers ask again after the callback.
std::vector<Range> SpellState::misspelled_ranges(std::string_view text, std::optional<std::size_t> skip) {
    std::vector<Range> out;
    if (!has_dictionary_) return out;
    bool asked = false;
    {
        std::lock_guard lock(mutex_);
        for (const Range& range : word_ranges(text)) {
            // Both ends count as inside: for a word at 0 to 5, positions 0 and 5 skip it as well
            // as those between.
            if (skip && range.start <= *skip && *skip <= range.end) continue;
            const std::string_view word = text.substr(range.start, range.end - range.start);
            if (learned_.contains(word)) continue;
            if (const auto known = known_.find(word); known != known_.end()) {
                if (!known->second) out.push_back(range);
            } else if (queued_.emplace(word).second) {
                jobs_.push_back({std::string(word), Task::check});
                asked = true;
            }
        }
        // Bounded caches: past the cap everything is asked again as it is seen.
        if (known_.size() + queued_.size() > kMaxCachedWords) {
            // Jobs already in `jobs_` stay there, and their answers go into the emptied caches.
            known_.clear();
            queued_.clear();
            suggestions_.clear();
        }
    }
    // Waking the checker costs a system call: only when there is a word for it.
    if (asked) wake_.notify_one();
    return out;
}

// No value means the answer hasn't come yet; an empty list means there is nothing to offer.
std::optional<std::vector<std::string>> SpellState::suggestions(std::string_view word) {
    // Without a dictionary none will come: the menu says so instead of waiting.
    if (!has_dictionary_) return std::vector<std::string>{};
    std::lock_guard lock(mutex_);
    const auto found = suggestions_.find(word);
    if (found == suggestions_.end()) return std::nullopt;
    return found->second;
}

void SpellState::request_suggestions(std::string_view word) {
    {
        std::lock_guard lock(mutex_);
        if (suggestions_.contains(word)) return;
    }
    // Called after the lock's scope has ended, since `queue` takes the same mutex.
    queue({std::string(word), Task::suggest});
}

// Takes effect at once for the interface: the word is known as right before the engine has learned
// it.
void SpellState::add_to_dictionary(std::string_view word) {
    std::optional<std::filesystem::path> file;
    std::string lines;
    {
        std::lock_guard lock(mutex_);
        // A word learned before is neither queued nor saved again.
        if (!learned_.insert(std::string(word)).second) return;
        known_[std::string(word)] = true;
        file = learned_file_;
        // The file is rewritten whole, so the text is put together from the full set while the
        // mutex is held; the write itself comes after, so the disk doesn't hold up the checker.
        if (file)
            for (const std::string& learned : learned_) lines += learned + '\n';
    }
    // Without a dictionary this job is dropped, yet the word is still saved below.
    queue({std::string(word), Task::learn});
    if (file)
        if (const auto written = util::write_file_atomically(*file, lines); !written)
            log().warn("spelling: couldn't save the learned words to {}: {}", file->string(), written.error().message());
}

// Reads the words saved earlier and makes `file` the place for later saves, also when it can't be
// read yet.
void SpellState::keep_learned_words(std::filesystem::path file) {
    std::vector<std::string> words;
    if (const auto content = util::read_file(file)) {
        std::string_view rest = *content;
        while (!rest.empty()) {
            // A last line without a newline ends at the text's size: in "foo\nbar" the first round
            // removes 4 bytes, the second the remaining 3, and the loop ends.
            const std::size_t end = std::min(rest.find('\n'), rest.size());
            std::string_view line = rest.substr(0, end);
            rest.remove_prefix(std::min(end + 1, rest.size()));
            // Accepts files with Windows line ends.
            if (line.ends_with('\r')) line.remove_suffix(1);
            if (!line.empty()) words.emplace_back(line);
        }
    }
    {
        std::lock_guard lock(mutex_);
        learned_file_ = std::move(file);
        for (const std::string& word : words) {
            learned_.insert(word);
            known_[word] = true;
        }
    }
    // Moves the words out, so it has to follow the loop that copies them into the sets; `queue`
    // also needs the mutex free.
    for (std::string& word : words) queue({std::move(word), Task::learn});
}

void SpellState::set_on_answer(std::function<void()> callback) {
    std::lock_guard lock(mutex_);
    on_answer_ = std::move(callback);
}

// False when the limit passed first. The callback for the last answer may still be running when
// this returns true, because the thread reports idle before calling it.
bool SpellState::wait_idle(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, limit, [this] { return jobs_.empty() && !busy_; });
}

namespace {

// Kept outside the checker, so the hook survives the checker's replacement.
std::mutex hook_mutex;
std::function<void()> answer_hook;

}  // namespace

void set_answer_hook(std::function<void()> hook) {
    std::lock_guard lock(hook_mutex);
    answer_hook = std::move(hook);
}

namespace {

// Built on first use: the dictionary costs memory and time a start without
// words to check does not need. Used from the interface thread.
struct SharedChecker {
    std::string language;
    std::optional<std::filesystem::path> dictionary;
    std::unique_ptr<SpellState> checker;
    std::optional<std::filesystem::path> learned_file;
};

SharedChecker& held() {
    static SharedChecker instance;
    return instance;
}

// An empty string stands for no language code, which `shared` turns back into none.
std::string interface_language() {
    const auto code = i18n::current_language_code();
    return code ? std::string(*code) : std::string();
}

}  // namespace

// Builds the checker on first use and looks at the interface language on each call. A reference
// from an earlier call is dead once the checker was replaced, so it shouldn't be kept.
SpellState& shared() {
    auto& shared = held();
    if (auto language = interface_language(); !shared.checker || language != shared.language) {
        auto found = dictionary_for_interface(language.empty() ? std::nullopt : std::optional<std::string_view>(language),
                                              system_dictionary_folders());
        // Copied before `found` is moved into the new checker.
        std::optional<std::filesystem::path> dic = found ? std::optional(found->dic) : std::nullopt;
        shared.language = std::move(language);
        // A new language that leads to the same dictionary, or again to none as from "ja" to "zh",
        // keeps the checker and its cached answers.
        if (!shared.checker || dic != shared.dictionary) {
            shared.checker.reset();  // its thread ends before the next one starts
            shared.checker = std::make_unique<SpellState>(std::move(found));
            shared.dictionary = std::move(dic);
            // Runs on the checker's thread and looks the hook up at each answer, so one set later
            // also works. The hook runs with `hook_mutex` held and must not call
            // `set_answer_hook`.
            shared.checker->set_on_answer([] {
                std::lock_guard lock(hook_mutex);
                if (answer_hook) answer_hook();
            });
            // A fresh checker knows no learned words, so they are read from the file again.
            if (shared.learned_file) shared.checker->keep_learned_words(*shared.learned_file);
        }
    }
    return *shared.checker;
}

std::vector<Range> misspelled_ranges(std::string_view text, std::optional<std::size_t> skip) {
    // While there is no checker, text without a word to check doesn't cause one to be built.
    if (!held().checker && word_ranges(text).empty()) return {};
    return shared().misspelled_ranges(text, skip);
}
std::optional<std::vector<std::string>> suggestions(std::string_view word) { return shared().suggestions(word); }
void request_suggestions(std::string_view word) { shared().request_suggestions(word); }
void add_to_dictionary(std::string_view word) { shared().add_to_dictionary(word); }
// Only notes the file when no checker exists yet; `shared` passes it on when it builds one.
void keep_learned_words(std::filesystem::path file) {
    auto& shared = held();
    shared.learned_file = file;
    if (shared.checker) shared.checker->keep_learned_words(std::move(file));
}

}  // namespace kestrava::spellcheck
