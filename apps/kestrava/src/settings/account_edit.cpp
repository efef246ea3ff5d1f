/*
 * Runs the account dialogs: changing the username, email or password, and logging out another
 * device. One AccountEdit holds the open dialog, the typed text and the last request.
 * change_request builds a request from the typed text, submit_change keeps and sends it, and
 * handle_account_answer ends with an error, a demand for a second proof, or success. For a second
 * proof, confirm_mfa sends the kept request again with the answer attached. Closing, switching or
 * finishing a dialog goes through AccountEdit::reset, which overwrites the typed secrets.
 */
#include "settings/account_edit.hpp"

#include <string.h>  // explicit_bzero: a wipe the compiler keeps, without loading OpenSSL

#include <algorithm>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include "discord/model/user.hpp"
#include "i18n/i18n.hpp"
#include "picker/text_rules.hpp"
#include "settings/host.hpp"
#include "store/store.hpp"
#include "ui/settings_rows.hpp"
#include "util/utf8.hpp"

namespace kestrava::settings {

namespace json = boost::json;

// Overwrites before clearing, because clear only sets the length to 0 and would leave the
// characters in the buffer.
void wipe(std::string& text) {
    if (!text.empty()) explicit_bzero(text.data(), text.size());
    text.clear();
}

// Walks objects and arrays to any depth and empties each string value it finds. Member names,
// numbers and the structure stay, so a wiped request body still has its "password" member, now
// empty.
void wipe(json::value& value) {
    if (auto* text = value.if_string()) {
        if (!text->empty()) explicit_bzero(text->data(), text->size());
        text->clear();
    } else if (auto* object = value.if_object()) {
        for (auto& member : *object) wipe(member.value());
    } else if (auto* array = value.if_array()) {
        for (auto& element : *array) wipe(element);
    }
}

// Returns the dialog to its closed state. Afterwards no request is held, so send_account_request
// does nothing, and a late answer finds no pending change and is ignored.
void AccountEdit::reset() {
    for (std::string* text : {&new_value, &password, &confirm, &session_id_hash, &session_name, &mfa_method, &mfa_code})
        wipe(*text);
    mfa.reset();
    error.reset();
    // The body holds the password as well, so it is overwritten before the request is dropped;
    // otherwise the memory would be freed with the text still in it.
    if (last_request && last_request->body) wipe(*last_request->body);
    last_request.reset();
    open = AccountDialog::none;
    pending.reset();
}

namespace {

std::string trimmed(std::string_view text) { return std::string(util::trim_white_space(text)); }

bool has_content(std::string_view text) { return !util::trim_white_space(text).empty(); }

}  // namespace

std::string web_host() { return ui::settings::web_domain(); }

AccountFields account_fields(const Host& host) {
    // Both no answer and a failed one fall through to the signed-in user below, and without that
    // user all fields are empty.
    if (const Answer* me = host.result("us:me"); me && *me)
        return {account_text(**me, "username"), account_text(**me, "email"), account_text(**me, "id")};
    // Without the account's own record, the signed-in user as the same kind
    // of object: it has no "email", so the address shows as none.
    if (const auto& me = host.store().me) {
        const json::value user = me->serialize_value();
        return {account_text(user, "username"), account_text(user, "email"), account_text(user, "id")};
    }
    return {};
}

// Gives an empty string when the value is no object, the key is absent or the member isn't a
// string, such as a null email. Callers can therefore pass parts of an answer without checking
// their type first.
std::string account_text(const json::value& account, std::string_view key) {
    const json::object* object = account.if_object();
    const json::value* member = object ? object->if_contains(key) : nullptr;
    return member && member->is_string() ? std::string(member->get_string()) : std::string();
}

std::string displayed_email(std::string_view email, bool revealed, bool streamer_private) {
    if (email.empty()) return std::string(i18n::tr("None"));
    const auto at = email.find('@');
    // Streamer privacy wins over the user's own choice to reveal. Text without an @ has no local
    // part to hide and is shown as it is.
    if ((revealed && !streamer_private) || at == std::string_view::npos) return std::string(email);
    std::string shown;
    const std::string_view local = email.substr(0, at);
    // Steps by character and not by byte, so the local part "jörg", 5 bytes long, gives 4 stars.
    // The domain stays readable.
    for (std::size_t i = 0; i < local.size();) {
        util::utf8_next(local, i);
        shown += '*';
    }
    shown += email.substr(at);
    return shown;
}

// False in the cases where revealing makes no difference in displayed_email: under streamer
// privacy, or without an @.
bool email_maskable(std::string_view email, bool streamer_private) {
    return !streamer_private && email.find('@') != std::string_view::npos;
}

// Every change needs the current password and no request under way. The new password must also
// equal its repetition and be at least 8 bytes long. Logging out a device is never enabled through
// here.
bool done_enabled(const AccountEdit& edit, AccountDialog dialog, bool in_flight) {
    if (in_flight || edit.password.empty()) return false;
    switch (dialog) {
        case AccountDialog::username: return has_content(edit.new_value);
        case AccountDialog::email: return edit.new_value.find('@') != std::string::npos;
        case AccountDialog::password: return edit.new_value == edit.confirm && edit.new_value.size() >= 8;
        case AccountDialog::session_logout:
        case AccountDialog::none: return false;
    }
    return false;
}

// An empty repetition doesn't count as different, so no warning shows before the user has typed
// there. done_enabled still refuses, since the two texts aren't equal.
bool passwords_differ(const AccountEdit& edit) { return !edit.confirm.empty() && edit.confirm != edit.new_value; }

std::optional<AccountRequest> change_request(const AccountEdit& edit, AccountDialog dialog) {
    json::object body;
    AccountChangeKind kind{};
    switch (dialog) {
        case AccountDialog::username:
            // The name is trimmed and put in lower case, so "  Anna " is sent as "anna". Passwords
            // are sent exactly as typed, because spaces and case are part of them.
            body["username"] = ui::expression::lower_unicode(trimmed(edit.new_value));
            body["password"] = edit.password;
            kind = AccountChangeKind::username;
            break;
        case AccountDialog::email:
            body["email"] = trimmed(edit.new_value);
            body["email_token"] = nullptr;
            body["password"] = edit.password;
            kind = AccountChangeKind::email;
            break;
        case AccountDialog::password:
            body["password"] = edit.password;
            body["new_password"] = edit.new_value;
            kind = AccountChangeKind::password;
            break;
        // Leaves early because this request goes to another path with another method than the
        // three changes to the user.
        case AccountDialog::session_logout: return session_logout_request(edit.session_id_hash);
        case AccountDialog::none: return std::nullopt;
    }
    return AccountRequest{.method = backend::HttpMethod::patch, .path = "/users/@me", .body = json::value(std::move(body)), .kind = kind};
}

std::vector<std::string> supported_mfa_methods(const json::value& methods) {
    std::vector<std::string> out;
    const json::array* list = methods.if_array();
    if (!list) return out;
    for (const auto& element : *list) {
        const json::object* object = element.if_object();
        const json::value* type = object ? object->if_contains("type") : nullptr;
        if (!type || !type->is_string()) continue;
        const std::string_view name = type->get_string();
        // Keeps only the methods that can be answered by typing into one field, in the order they
        // came. That order matters, as take_challenge preselects the first.
        if (name == "password" || name == "totp" || name == "backup") out.emplace_back(name);
    }
    return out;
}

std::string_view mfa_option_label(std::string_view method) {
    if (method == "totp") return i18n::marked("Authenticator app code");
    if (method == "backup") return i18n::marked("Backup code");
    return i18n::marked("Password");
}

std::string_view mfa_field_caption(std::string_view method) {
    if (method == "totp") return i18n::marked("6-DIGIT CODE FROM YOUR AUTHENTICATOR APP");
    if (method == "backup") return i18n::marked("8-DIGIT BACKUP CODE");
    return i18n::marked("PASSWORD");
}

// One-time codes are shown while typing. Everything else is masked, so an unknown method is
// treated like a password, the same default as in the label and the caption.
bool mfa_field_masked(std::string_view method) { return method != "totp" && method != "backup"; }

namespace {

// Accepts the list either bare or inside an object under "user_sessions", and gives null for any
// other shape.
const json::array* session_list(const json::value& answer) {
    if (const json::array* list = answer.if_array()) return list;
    const json::object* object = answer.if_object();
    const json::value* sessions = object ? object->if_contains("user_sessions") : nullptr;
    return sessions ? sessions->if_array() : nullptr;
}

json::array* session_list(json::value& answer) {
    // Reuses the const version. Casting const away is allowed here because the caller's value
    // isn't const to begin with.
    return const_cast<json::array*>(session_list(static_cast<const json::value&>(answer)));
}

}  // namespace

std::vector<LoginSession> login_sessions(const json::value& answer) {
    std::vector<LoginSession> out;
    const json::array* list = session_list(answer);
    if (!list) return out;
    for (const auto& element : *list) {
        LoginSession session{.id_hash = account_text(element, "id_hash"), .name = {}, .location = {}};
        // A session without an id can't be logged out, so it is left out. The test also proves
        // that the element is an object, since account_text finds text only in one, and so the
        // pointer below needs no null check.
        if (session.id_hash.empty()) continue;
        const json::object* object = element.if_object();
        const json::value* info = object->if_contains("client_info");
        // Stands in for missing client details: a JSON null makes each lookup below give an empty
        // text.
        static const json::value none;
        const json::value& client = info ? *info : none;
        const std::string os = trimmed(account_text(client, "os"));
        const std::string platform = trimmed(account_text(client, "platform"));
        // Joins the two with a dot only when both are there: "Linux" with no platform stays
        // "Linux", and with neither the name is empty.
        session.name = os.empty() ? platform : platform.empty() ? os : os + " · " + platform;
        session.location = trimmed(account_text(client, "location"));
        out.push_back(std::move(session));
    }
    return out;
}

// Edits the list in place, so the answer keeps whichever of the two shapes it had and the other
// sessions keep their order.
void remove_logged_out_session(json::value& answer, std::string_view id_hash) {
    json::array* list = session_list(answer);
    if (!list) return;
    const auto gone = std::remove_if(list->begin(), list->end(), [&](const json::value& session) {
        return account_text(session, "id_hash") == id_hash;
    });
    list->erase(gone, list->end());
}

AccountRequest session_logout_request(std::string_view id_hash) {
    json::object body;
    // The endpoint takes a list of ids; here it always holds exactly one.
    body["session_id_hashes"] = json::array{json::string(id_hash)};
    return {.method = backend::HttpMethod::post,
            .path = "/auth/sessions/logout",
            .body = json::value(std::move(body)),
            .kind = AccountChangeKind::session_logout};
}

void toggle_session_dialog(AccountEdit& edit, const LoginSession& session) {
    // Compared before the reset, which clears the very id it looks at. Clicking the same device
    // again closes the dialog, another device switches to it.
    const bool same = edit.open == AccountDialog::session_logout && edit.session_id_hash == session.id_hash;
    edit.reset();
    if (same) return;
    edit.open = AccountDialog::session_logout;
    edit.session_id_hash = session.id_hash;
    edit.session_name = session.name;
}

void toggle_dialog(AccountEdit& edit, AccountDialog dialog) {
    // Worked out before the reset, which sets the open dialog to none. With the email dialog open,
    // choosing email closes it, and choosing username opens that one with empty fields.
    const AccountDialog next = edit.open == dialog ? AccountDialog::none : dialog;
    edit.reset();
    edit.open = next;
}

// Sends the kept request, not a new one, and copies its parts into the command, so the request is
// still there to be repeated with a second proof. The first attempt passes no answer.
void send_account_request(Host& host, AccountEdit& edit, std::optional<MfaAnswer> answer) {
    if (!edit.last_request) return;
    const AccountRequest& request = *edit.last_request;
    host.start_command(kAccountKey,
                      {backend::Command::FinishMfa{.key = std::string(kAccountKey),
                                                   .method = request.method,
                                                   .path = request.path,
                                                   .body = request.body,
                                                   .mfa = std::move(answer)}},
                      std::string(i18n::tr("Kestrava has lost its connection to Discord. Restart Kestrava and try again.")));
}

void submit_change(Host& host, AccountEdit& edit, AccountRequest request) {
    edit.pending = request.kind;
    edit.error.reset();
    edit.mfa.reset();
    // The previous request's body is overwritten before the new one replaces it, for the same
    // reason as in reset. The new request must be in place before sending, because the send reads
    // it from the edit.
    if (edit.last_request && edit.last_request->body) wipe(*edit.last_request->body);
    edit.last_request = std::move(request);
    send_account_request(host, edit, std::nullopt);
}

void confirm_mfa(Host& host, AccountEdit& edit) {
    // Without a demand there is no ticket to answer, so a stray confirmation sends nothing.
    if (!edit.mfa) return;
    edit.error.reset();
    send_account_request(host, edit,
                         MfaAnswer{.ticket = edit.mfa->ticket,
                                            .mfa_type = edit.mfa_method,
                                            .data = ui::settings::clean_mfa_code(edit.mfa_method, edit.mfa_code)});
}

// Updates both the store's user and the kept "us:me" answer. account_fields reads the answer
// first, so changing only the store would leave the old name on the page. An answer that can't be
// read as a user, or has no username, changes neither.
bool apply_own_user(Host& host, const json::value& answer) {
    auto user = discord::model::User::deserialize_value_ref(answer);
    if (!user || user->username.empty()) return false;
    host.store().me = std::move(*user);
    host.replace_result("us:me", answer);
    return true;
}

namespace {

void take_challenge(AccountEdit& edit, const json::value& demand) {
    const json::object* object = demand.if_object();
    const json::value* methods = object ? object->if_contains("methods") : nullptr;
    std::vector<std::string> usable = methods ? supported_mfa_methods(*methods) : std::vector<std::string>{};
    // Also covers an answer with no method list at all. The user is sent to the website, as there
    // is nothing they could type here.
    if (usable.empty()) {
        edit.error = i18n::tr_args("Discord wants a security key or a texted code for this, which Kestrava can't do: "
                                   "make this change on {host}.",
                                   {{"host", web_host()}});
        return;
    }
    // The object can't be null at this point, because usable methods were found inside it. A
    // missing ticket becomes an empty string.
    const json::value* ticket = object->if_contains("ticket");
    edit.mfa = MfaChallenge{.ticket = ticket && ticket->is_string() ? std::string(ticket->get_string()) : std::string(),
                            .methods = std::move(usable)};
    edit.mfa_method = edit.mfa->methods.front();
    // A code typed for an earlier demand doesn't belong to this ticket, so it is removed.
    wipe(edit.mfa_code);
    edit.error.reset();
}

}  // namespace

void handle_account_answer(Host& host, AccountEdit& edit, Answer answer) {
    // Only the code is thrown away. The request, the demand and the pending change stay, so the
    // user can type a new code and confirm again without starting over.
    if (!answer) {
        edit.error = answer.error().text;
        wipe(edit.mfa_code);
        return;
    }
    const json::value& value = *answer;
    // Must be tested before the success path: a demand for a second proof also arrives as a valid
    // answer, and would otherwise be announced as a finished change.
    if (const json::object* object = value.if_object(); object && object->contains("__mfa")) {
        take_challenge(edit, object->at("__mfa"));
        return;
    }
    edit.mfa.reset();
    edit.error.reset();
    const auto pending = edit.pending;
    // The dialog was closed while the request was under way, so its answer is dropped without a
    // message.
    if (!pending) return;
    switch (*pending) {
        case AccountChangeKind::username:
            apply_own_user(host, value);
            host.push_toast(std::string(i18n::tr("Username changed.")), false);
            break;
        case AccountChangeKind::email:
            apply_own_user(host, value);
            host.push_toast(std::string(i18n::tr("Email changed.")), false);
            break;
        case AccountChangeKind::password: {
            host.push_toast(std::string(i18n::tr("Password changed.")), false);
            const std::string token = account_text(value, "token");
            // An answer without a token leaves the saved login untouched.
            if (!token.empty()) host.save_login(token);
            break;
        }
        case AccountChangeKind::session_logout:
            if (const Answer* sessions = host.result(kSessionsKey); sessions && sessions->has_value()) {
                // The kept answer is read-only, so a copy is edited and put back, and the device
                // leaves the list without another request. If the list isn't loaded, only the
                // message is shown.
                json::value kept = **sessions;
                remove_logged_out_session(kept, edit.session_id_hash);
                host.replace_result(std::string(kSessionsKey), std::move(kept));
            }
            host.push_toast(std::string(i18n::tr("That device was logged out.")), false);
            break;
    }
    // Comes last because the logout case above still needs the session's id, which this clears
    // along with the passwords.
    edit.reset();
}

}  // namespace kestrava::settings
