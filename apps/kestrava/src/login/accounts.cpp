/*
 * Keeps the saved accounts in step across accounts.json (the list and the active id), the
 * credential store (the tokens) and the folders of each account. load() parses the file or, when
 * there is none to read, builds the first list from the legacy login. The methods that change a
 * Saved alter the caller's object in place and write it out whole through save(), so the caller
 * must pass its current one or newer entries are lost from the file. Without a data directory the
 * file is left alone, but tokens still go to the credential store.
 */
#include "login/accounts.hpp"

#include <algorithm>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include "discord/http/server_base.hpp"
#include "discord/model/user.hpp"
#include "login/server_file.hpp"
#include "login/token_id.hpp"
#include "persistence/disk_cache.hpp"
#include "persistence/file_records.hpp"
#include "util/file_io.hpp"
#include "util/json_text.hpp"
#include "util/log.hpp"

namespace discord::model::detail {

using kestrava::accounts::Account;
using kestrava::accounts::Saved;

// These specialisations stand above from_text because a template specialisation must be declared
// before its first use.
template <>
inline constexpr bool reads_by_table<Account> = true;
template <>
inline constexpr bool reads_by_table<Saved> = true;

template <>
struct FieldTable<Account> {
    static constexpr std::string_view record_name = "Account";
    // The strings are the keys in accounts.json and must match those to_text writes; a key renamed
    // on one side alone would not be read back.
    static constexpr auto fields =
        std::tuple{field<&Account::id>("id"), field<&Account::username>("username"),
                   field<&Account::global_name>("global_name"), field<&Account::avatar>("avatar")};
};

template <>
struct FieldTable<Saved> {
    static constexpr std::string_view record_name = "Saved";
    static constexpr auto fields = std::tuple{field<&Saved::list>("list"), field<&Saved::active>("active")};
};

}  // namespace discord::model::detail

namespace kestrava::accounts {
namespace {

namespace fs = std::filesystem;
namespace json = boost::json;

spdlog::logger& log() {
    static const auto logger = util::log::logger("kestrava::accounts");
    return *logger;
}

// An absent text is written as an explicit null, so the key is there for every account.
json::value optional_text(const std::optional<std::string>& text) {
    return text ? json::value(*text) : json::value(nullptr);
}

void copy_if_present(const fs::path& from, const fs::path& to) {
    std::error_code ignored;
    // With the error_code form a file that isn't there is no exception, just nothing copied.
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ignored);
}

}  // namespace

std::string to_text(const Saved& saved) {
    json::array list;
    for (const auto& account : saved.list) {
        json::object object;
        object["id"] = account.id.to_string();
        object["username"] = account.username;
        object["global_name"] = optional_text(account.global_name);
        object["avatar"] = optional_text(account.avatar);
        list.push_back(std::move(object));
    }
    json::object top;
    top["list"] = std::move(list);
    top["active"] = saved.active ? json::value(saved.active->to_string()) : json::value(nullptr);
    return util::json::to_text(top, {.pretty = true});
}

std::expected<Saved, std::string> from_text(std::string_view text) {
    return persistence::read_file_value<Saved>(text);
}

std::string avatar_url(const Account& account, std::uint32_t size) {
    // A temporary User with the four saved fields leaves the choice between the own and the
    // default image to avatar_or_default.
    discord::model::User user;
    user.id = account.id;
    user.username = account.username;
    user.global_name = account.global_name;
    user.avatar = account.avatar;
    return user.avatar_or_default(size);
}

std::string entry_name(Id id) { return std::string(kLegacyEntry) + ":" + id.to_string(); }

Accounts::Accounts(std::optional<fs::path> data_dir, CredentialStore& credentials)
    : data_dir_(std::move(data_dir)), credentials_(credentials) {}

Saved Accounts::load() {
    if (!data_dir_) return {};
    const auto text = util::read_file(*data_dir_ / "accounts.json");
    // Just a file that can't be read leads to the legacy login. One that is read but doesn't parse
    // gives an empty list below, without a takeover.
    if (!text) return take_over_legacy();
    auto saved = from_text(*text);
    if (!saved) return {};  // kept as accounts.json.broken at the next save
    return std::move(*saved);
}

Saved Accounts::take_over_legacy() {
    const auto legacy = legacy_token();
    if (!legacy) return {};
    // The user id comes from the token's own text. Without it there is no entry name and no folder
    // to use, so nothing is written and the legacy entry stays as it is.
    const auto id = user_id_from_token(legacy->token);
    if (!id) {
        log().warn("accounts: the saved login isn't in a known form; log in again");
        return {};
    }
    // The legacy login was made at the server the program was set to use.
    store_token(*id, legacy->token,
                legacy->base.value_or(discord::server::normalize(login::saved_server_address(data_dir_))));
    // account_dir gives a path just when data_dir_ is set, which is what makes the `*data_dir_`
    // below valid. The two files are copied, so the originals stay where they were.
    if (const auto dir = account_dir(*id)) {
        std::error_code ignored;
        fs::create_directories(*dir, ignored);
        copy_if_present(*data_dir_ / "nav.json", *dir / "nav.json");
        copy_if_present(*data_dir_ / "presence.json", *dir / "presence.json");
    }
    cache::move_account_files(id->get());
    Saved saved;
    // Only the id is known at this point; the names stay empty until update_profile sees the
    // user's record.
    saved.list.push_back(Account{.id = *id});
    saved.active = *id;
    // Once accounts.json exists, the next load() reads it and doesn't come back here.
    save(saved);
    log().info("accounts: took over the saved login");
    return saved;
}

void Accounts::keep_broken_file(const fs::path& file) {
    const auto text = util::read_file(file);
    if (!text || from_text(*text)) return;
    std::error_code error;
    // The suffix is added to a temporary copy of the path, so `file` keeps its name. A .broken
    // file from an earlier time is overwritten.
    fs::copy_file(file, fs::path(file) += ".broken", fs::copy_options::overwrite_existing, error);
    if (error)
        log().warn("accounts: accounts.json couldn't be read and couldn't be kept aside: {}", error.message());
    else
        log().warn("accounts: accounts.json couldn't be read; it is kept as accounts.json.broken");
}

void Accounts::save(const Saved& saved) {
    if (!data_dir_) return;
    std::error_code ignored;
    fs::create_directories(*data_dir_, ignored);
    const auto file = *data_dir_ / "accounts.json";
    // Must come before the write, which replaces the very text to be kept.
    keep_broken_file(file);
    (void)util::write_file_atomically(file, to_text(saved), *data_dir_ / "accounts.json.tmp");
}

bool Accounts::store_login(Saved& saved, Id id, std::string_view token, std::string_view base) {
    const bool kept = store_token(id, token, base);
    // Logging in again to a listed account keeps its place and its names; just the token is
    // renewed.
    if (std::none_of(saved.list.begin(), saved.list.end(), [&](const Account& a) { return a.id == id; }))
        saved.list.push_back(Account{.id = id});
    saved.active = id;
    save(saved);
    return kept;
}

void Accounts::update_profile(Saved& saved, const discord::model::User& user) {
    const auto found =
        std::find_if(saved.list.begin(), saved.list.end(), [&](const Account& a) { return a.id == user.id; });
    if (found == saved.list.end()) return;
    // An unchanged profile is not saved, so repeated user records cause no disk writes.
    if (found->username == user.username && found->global_name == user.global_name && found->avatar == user.avatar)
        return;
    found->username = user.username;
    found->global_name = user.global_name;
    found->avatar = user.avatar;
    save(saved);
}

void Accounts::remove(Saved& saved, Id id) {
    credentials_.erase(entry_name(id));
    // A legacy entry left behind would bring the account back if load() ever found no
    // accounts.json. A token that gives no id compares unequal to `id` and is kept.
    if (const auto legacy = legacy_token(); legacy && user_id_from_token(legacy->token) == id) erase_legacy();
    if (const auto dir = account_dir(id)) cache::remove_dir_all(*dir);
    if (const auto dir = cache::account_dir(id.get())) cache::remove_dir_all(*dir);
    std::erase_if(saved.list, [&](const Account& a) { return a.id == id; });
    // No other account is made active in its place; that is left to the caller.
    if (saved.active == id) saved.active.reset();
    save(saved);
}

bool Accounts::store_token(Id id, std::string_view token, std::string_view base) {
    auto written = credentials_.write(entry_name(id), token, base);
    if (!written) log().warn("accounts: couldn't keep the login in the OS credential store: {}", written.error());
    return written.has_value();
}

std::optional<StoredToken> Accounts::load_token(Id id) { return credentials_.read(entry_name(id)); }

std::optional<StoredToken> Accounts::legacy_token() { return credentials_.read(kLegacyEntry); }

void Accounts::erase_legacy() { credentials_.erase(kLegacyEntry); }

std::optional<fs::path> Accounts::account_dir(Id id) const {
    if (!data_dir_) return std::nullopt;
    return *data_dir_ / "accounts" / id.to_string();
}

}  // namespace kestrava::accounts
