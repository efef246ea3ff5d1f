#pragma once
// The Account page's rules without drawing: the account shown, the masked
// e-mail, the change requests the dialogs make and when they may be sent,
// the second-factor challenge, the sender and what an answer does.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/value.hpp>

#include "backend/command.hpp"
#include "settings/host.hpp"
#include "settings/settings_state.hpp"

namespace kestrava::settings {

inline constexpr std::string_view kAccountKey = "us:acct";

// The service's web host name, which texts naming its web site end with.
std::string web_host();

// What the Account page shows of the account.
struct AccountFields {
    std::string username, email, id;
};
// From "us:me" when it holds the account, else from the store's own user (no
// e-mail), else empty.
AccountFields account_fields(const Host& host);
// A string member, or empty.
std::string account_text(const boost::json::value& account, std::string_view key);

// The e-mail as shown: "None" when empty; one "*" per character before the
// first "@" unless revealed (never revealed under streamer privacy).
std::string displayed_email(std::string_view email, bool revealed, bool streamer_private);
// Whether the row offers Reveal or Hide: only for an address that masking changes.
bool email_maskable(std::string_view email, bool streamer_private);

// The "Done" condition of a dialog.
bool done_enabled(const AccountEdit& edit, AccountDialog dialog, bool in_flight);
// The request "Done" sends in a dialog (none for AccountDialog::none).
std::optional<AccountRequest> change_request(const AccountEdit& edit, AccountDialog dialog);
// The passwords of the password dialog differ (a confirm is typed).
bool passwords_differ(const AccountEdit& edit);

// The methods of a challenge this program can answer, in the service's order.
std::vector<std::string> supported_mfa_methods(const boost::json::value& methods);
std::string_view mfa_option_label(std::string_view method);
std::string_view mfa_field_caption(std::string_view method);
bool mfa_field_masked(std::string_view method);

inline constexpr std::string_view kSessionsKey = "us:sessions";

// One login session of the account, as the Devices rows show it.
struct LoginSession {
    std::string id_hash;
    std::string name;      // "{os} · {platform}", either alone when the other is missing
    std::string location;  // may be empty
};
// The sessions of a GET /auth/sessions answer ({"user_sessions": [...]}) that
// carry an "id_hash", in the answer's order.
std::vector<LoginSession> login_sessions(const boost::json::value& answer);
// Every session whose "id_hash" is `id_hash` removed from the answer (its
// "user_sessions", or the answer itself when it is the array); the rest keep their order.
void remove_logged_out_session(boost::json::value& answer, std::string_view id_hash);
// The log-out dialog's "Log Out": POST /auth/sessions/logout for the session.
AccountRequest session_logout_request(std::string_view id_hash);
// A session row's Log Out: its dialog opens, or closes when it was open for that session.
void toggle_session_dialog(AccountEdit& edit, const LoginSession& session);

// A row's Edit or Cancel: the dialog opens (or closes when it was open), the
// rest of the edit is thrown away.
void toggle_dialog(AccountEdit& edit, AccountDialog dialog);

// Sends the stored request under "us:acct", with the answer when given;
// nothing without a stored request.
void send_account_request(Host& host, AccountEdit& edit, std::optional<MfaAnswer> answer);
// The dialog's Done: stores the request, then sends it.
void submit_change(Host& host, AccountEdit& edit, AccountRequest request);
// The verification step's Confirm.
void confirm_mfa(Host& host, AccountEdit& edit);
// The "us:acct" answer taken out of the results map.
void handle_account_answer(Host& host, AccountEdit& edit, Answer answer);

// Reads the answer as the own user: the store's record and "us:me" replaced;
// false (nothing changed) when it isn't a user with a username.
bool apply_own_user(Host& host, const boost::json::value& answer);

}  // namespace kestrava::settings
