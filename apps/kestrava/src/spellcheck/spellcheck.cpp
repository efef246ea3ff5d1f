#include "spellcheck/spellcheck.hpp"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <cstdlib>

#include <unicode/uchar.h>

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

// A piece that is a link or markup, not prose.
bool skipped_piece(std::string_view piece) {
    if (piece.find("://") != std::string_view::npos || piece.find("www.") != std::string_view::npos) return true;
    const char first = piece.front();
    return first == '@' || first == '#' || first == '<' || first == ':' || first == '/';
}

// Words of one white-space free piece starting at byte `base`: runs of
// letters; a run glued to digits ("mp3", "2nd") is left out.
void piece_words(std::string_view piece, std::size_t base, std::vector<Range>& out) {
    constexpr std::size_t kNoWord = std::string_view::npos;
    std::size_t start = kNoWord;
    std::size_t end = 0;
    bool digits = false;
    const auto flush = [&] {
        if (start != kNoWord && !digits) out.push_back({base + start, base + end});
        start = kNoWord;
        digits = false;
    };
    for (std::size_t at = 0; at < piece.size();) {
        const std::size_t here = at;
        const auto c = static_cast<UChar32>(util::utf8_next(piece, at));
        if (u_isalpha(c) || u_isdigit(c)) {
            if (start == kNoWord) start = here;
            digits = digits || u_isdigit(c);
            end = at;
        } else if (!(start != kNoWord && is_apostrophe(static_cast<char32_t>(c)) && at < piece.size() &&
                     u_isalpha(static_cast<UChar32>(util::utf8_decode(piece, at).code_point)))) {
            flush();
        }
    }
    flush();
}

std::string language_of_process() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value && *value) {
            std::string tag(value);
            tag = tag.substr(0, tag.find_first_of(".@"));
            if (tag != "C" && tag != "POSIX") return tag;
        }
    return "en_US";
}

}  // namespace

std::vector<Range> word_ranges(std::string_view text) {
    std::vector<Range> out;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && util::is_white_space(util::utf8_decode(text, at).code_point)) util::utf8_next(text, at);
        const std::size_t start = at;
        while (at < text.size() && !util::is_white_space(util::utf8_decode(text, at).code_point)) util::utf8_next(text, at);
        if (at == start) break;
        const std::string_view piece = text.substr(start, at - start);
        if (!skipped_piece(piece)) piece_words(piece, start, out);
    }
    return out;
}

std::optional<Dictionary> find_dictionary(std::string_view language, const std::vector<std::filesystem::path>& folders) {
    std::string tag(language);
    std::replace(tag.begin(), tag.end(), '-', '_');
    std::vector<std::string> names{tag};
    if (const auto cut = tag.find('_'); cut != std::string::npos) names.push_back(tag.substr(0, cut));
    for (const auto& name : names)
        for (const auto& folder : folders) {
            Dictionary dictionary{folder / (name + ".aff"), folder / (name + ".dic")};
            std::error_code error;
            if (std::filesystem::is_regular_file(dictionary.aff, error) &&
                std::filesystem::is_regular_file(dictionary.dic, error))
                return dictionary;
        }
    return std::nullopt;
}

std::vector<std::filesystem::path> system_dictionary_folders() {
    return {"/usr/share/hunspell", "/usr/share/myspell", "/usr/share/myspell/dicts"};
}

// Hunspell, from the spelling module; without the module (logged once) every
// word counts as spelled right and nothing is suggested.
struct SpellChecker::Engine {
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

SpellChecker::SpellChecker(std::optional<Dictionary> dictionary) : has_dictionary_(dictionary.has_value()) {
    if (!dictionary) return;
    // The dictionary loads on the checker's own thread: words asked for
    // meanwhile wait in the queue.
    thread_ = std::thread([this, dictionary = std::move(*dictionary)] {
        pthread_setname_np(pthread_self(), "kestrava-spell");
        engine_ = std::make_unique<Engine>(dictionary);
        run();
    });
}

SpellChecker::~SpellChecker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void SpellChecker::queue(Job job) {
    if (!has_dictionary_) return;
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void SpellChecker::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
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
        if (job.task == Task::check) known_[job.word] = right || learned_.contains(job.word);
        if (job.task == Task::suggest) suggestions_[job.word] = std::move(offered);
        busy_ = false;
        const auto callback = on_answer_;
        if (jobs_.empty()) idle_.notify_all();
        if (callback && job.task != Task::learn) {
            lock.unlock();
            callback();
            lock.lock();
        }
    }
}

std::vector<Range> SpellChecker::misspelled_ranges(std::string_view text, std::optional<std::size_t> skip) {
    std::vector<Range> out;
    if (!has_dictionary_) return out;
    std::vector<Job> unknown;
    {
        std::lock_guard lock(mutex_);
        for (const Range& range : word_ranges(text)) {
            if (skip && range.start <= *skip && *skip <= range.end) continue;
            std::string word(text.substr(range.start, range.end - range.start));
            if (learned_.contains(word)) continue;
            const auto known = known_.find(word);
            if (known != known_.end()) {
                if (!known->second) out.push_back(range);
            } else if (queued_.insert(word).second) {
                jobs_.push_back({std::move(word), Task::check});
            }
        }
    }
    wake_.notify_one();
    return out;
}

std::optional<std::vector<std::string>> SpellChecker::suggestions(std::string_view word) {
    std::lock_guard lock(mutex_);
    const auto found = suggestions_.find(std::string(word));
    if (found == suggestions_.end()) return std::nullopt;
    return found->second;
}

void SpellChecker::request_suggestions(std::string_view word) {
    {
        std::lock_guard lock(mutex_);
        if (suggestions_.contains(std::string(word))) return;
    }
    queue({std::string(word), Task::suggest});
}

void SpellChecker::add_to_dictionary(std::string_view word) {
    std::optional<std::filesystem::path> file;
    std::string lines;
    {
        std::lock_guard lock(mutex_);
        if (!learned_.insert(std::string(word)).second) return;
        known_[std::string(word)] = true;
        file = learned_file_;
        if (file)
            for (const std::string& learned : learned_) lines += learned + '\n';
    }
    queue({std::string(word), Task::learn});
    if (file)
        if (const auto written = util::write_file_atomically(*file, lines); !written)
            log().warn("spelling: couldn't save the learned words to {}: {}", file->string(), written.error().message());
}

void SpellChecker::keep_learned_words(std::filesystem::path file) {
    std::vector<std::string> words;
    if (const auto content = util::read_file(file)) {
        std::string_view rest = *content;
        while (!rest.empty()) {
            const std::size_t end = std::min(rest.find('\n'), rest.size());
            std::string_view line = rest.substr(0, end);
            rest.remove_prefix(std::min(end + 1, rest.size()));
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
    for (std::string& word : words) queue({std::move(word), Task::learn});
}

void SpellChecker::set_on_answer(std::function<void()> callback) {
    std::lock_guard lock(mutex_);
    on_answer_ = std::move(callback);
}

bool SpellChecker::wait_idle(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, limit, [this] { return jobs_.empty() && !busy_; });
}

namespace {

std::mutex hook_mutex;
std::function<void()> answer_hook;

}  // namespace

void set_answer_hook(std::function<void()> hook) {
    std::lock_guard lock(hook_mutex);
    answer_hook = std::move(hook);
}

namespace {

// Built on first use: the dictionary costs memory and time a start without
// words to check does not need.
std::atomic<bool> shared_built{false};
std::mutex learned_file_mutex;
std::optional<std::filesystem::path> pending_learned_file;

}  // namespace

SpellChecker& shared() {
    static SpellChecker checker([] {
        const auto folders = system_dictionary_folders();
        if (auto found = find_dictionary(language_of_process(), folders)) return found;
        return find_dictionary("en_US", folders);
    }());
    static std::once_flag hooked;
    std::call_once(hooked, [] {
        checker.set_on_answer([] {
            std::lock_guard lock(hook_mutex);
            if (answer_hook) answer_hook();
        });
        std::lock_guard lock(learned_file_mutex);
        if (pending_learned_file) checker.keep_learned_words(std::move(*pending_learned_file));
        pending_learned_file.reset();
        shared_built = true;
    });
    return checker;
}

std::vector<Range> misspelled_ranges(std::string_view text, std::optional<std::size_t> skip) {
    if (!shared_built && word_ranges(text).empty()) return {};
    return shared().misspelled_ranges(text, skip);
}
std::optional<std::vector<std::string>> suggestions(std::string_view word) { return shared().suggestions(word); }
void request_suggestions(std::string_view word) { shared().request_suggestions(word); }
void add_to_dictionary(std::string_view word) { shared().add_to_dictionary(word); }
void keep_learned_words(std::filesystem::path file) {
    {
        std::lock_guard lock(learned_file_mutex);
        if (!shared_built) {
            pending_learned_file = std::move(file);
            return;
        }
    }
    shared().keep_learned_words(std::move(file));
}

}  // namespace kestrava::spellcheck
