/*
 * Carries a password reset from the request for a link to the stored new password. Forgot looks
 * the account up and has Start store a hashed code and mail the link; ShowForm checks the code and
 * puts it into the form, which posts it to SetPassword. Nothing is kept in memory between these
 * requests: the password_reset row and the code in the link or form tie them together. The code is
 * spent only when the new password is committed.
 */
#include "server/PasswordReset.h"

#include "server/AccessLog.h"
#include "server/DbConnection.h"
#include "server/FormRules.h"
#include "server/Mailer.h"
#include "server/Reply.h"
#include "server/SecretToken.h"
#include "server/ServerContext.h"
#include "server/TokenStore.h"
#include "server/WebPage.h"

#include <sodium.h>

#include <array>

using httplib::Request;
using httplib::Response;

namespace {
constexpr const char* kTitle = "Choose a new password";
// Inserts its argument as raw HTML, so callers escape anything that comes from a request before
// passing it in.
std::string Card(const std::string& inner) {
    return "<main><div class=\"card narrow\">" + inner + "</div></main>";
}

// Called only with Expired or Unknown. A used, replaced or mistyped code leaves no row to tell the
// cases apart, so they share one text; both answers go out with status 410.
void RefusalPage(Response& res, PasswordReset::CodeState state) {
    const std::string reason = state == PasswordReset::CodeState::Expired
                                   ? "This reset link has expired: links work for 30 minutes."
                                   : "This reset link is not valid. It was used already, replaced by a "
                                     "newer one, or copied incompletely.";
    WebPage::Send(
        res, "Reset link not valid",
        Card("<h1>Reset link not valid</h1><p class=\"errors\">" + WebPage::Escape(reason) +
             "</p><p>Ask for a new link in the app: Forgot password, then your e-mail address.</p>"),
        410);
}

// The code travels in a hidden field, because the post to /reset-password has no query string to
// carry it. It comes from the request and is escaped for the attribute. With errors given, the
// same form is shown again below them.
std::string Form(const std::string& code, const std::string& csrf, const std::vector<std::string>& errors) {
    std::string html = "<h1>" + std::string(kTitle) + "</h1>";
    if (!errors.empty()) {
        html += "<div class=\"errors\" role=\"alert\">";
        for (const auto& error : errors)
            html += "<p>" + WebPage::Escape(error) + "</p>";
        html += "</div>";
    }
    html +=
        "<form method=\"post\" action=\"/reset-password\">" + WebPage::CsrfField(csrf) +
        "<input type=\"hidden\" name=\"code\" value=\"" + WebPage::Escape(code) +
        "\"><label for=\"password\">New password</label>"
        "<input id=\"password\" name=\"password\" type=\"password\" autocomplete=\"new-password\" "
        "minlength=\"8\" maxlength=\"128\" required>"
        "<p class=\"muted\">8 to 128 characters with letters and digits.</p>"
        "<label for=\"confirm_password\">New password again</label>"
        "<input id=\"confirm_password\" name=\"confirm_password\" type=\"password\" "
        "autocomplete=\"new-password\" required><button type=\"submit\">Set the new password</button></form>";
    return Card(html);
}
} // namespace

// The handlers keep references to ctx and mailer, so both must outlive the server's request
// handling.
void PasswordReset::Register(httplib::Server& server, ServerContext& ctx, Mailer& mailer) {
    server.Post("/api/forgot-password/",
                [&ctx, &mailer](const Request& req, Response& res) { Forgot(ctx, mailer, req, res); });
    server.Get("/reset-password", [&ctx](const Request& req, Response& res) { ShowForm(ctx, req, res); });
    server.Post("/reset-password", [&ctx](const Request& req, Response& res) { SetPassword(ctx, req, res); });
}

// The upsert needs a unique account_id: a second request overwrites the first row, which makes the
// older link unknown at once. The plain code exists only in the return value, since the row holds
// its hash. Issued at 1000, a code gets expires_at 2800.
std::optional<std::string> PasswordReset::Issue(DbConnection& db, std::int64_t accountId, std::int64_t now) {
    const std::string code = SecretToken::New();
    const SecretToken::Hash hash = SecretToken::HashOf(code);
    if (!db.Prepare("INSERT INTO password_reset (account_id, code_hash, expires_at) VALUES (?, ?, ?) ON "
                    "CONFLICT (account_id) "
                    "DO UPDATE SET code_hash = excluded.code_hash, expires_at = excluded.expires_at")
             .Bind(1, accountId)
             .BindBlob(2, hash.data(), static_cast<int>(hash.size()))
             .Bind(3, now + kLifetimeSeconds)
             .Run())
        return std::nullopt;
    return code;
}

// A malformed code returns the default Lookup, Unknown with account 0, without a query. An expired
// code still reports its account, so callers must test the state before using the id.
PasswordReset::Lookup PasswordReset::Find(DbConnection& db, std::string_view code, std::int64_t now) {
    if (!SecretToken::WellFormed(code))
        return {};
    const SecretToken::Hash hash = SecretToken::HashOf(code);
    auto query =
        db.Prepare("SELECT code_hash, account_id, expires_at FROM password_reset WHERE code_hash = ?");
    query.BindBlob(1, hash.data(), static_cast<int>(hash.size()));
    if (!query.Next())
        return {};
    const std::string stored = query.Blob(0);
    // The size is compared first because sodium_memcmp reads hash.size() bytes from both buffers.
    // Its running time does not depend on where the bytes differ.
    if (stored.size() != hash.size() || sodium_memcmp(stored.data(), hash.data(), hash.size()) != 0)
        return {};
    // The end is exclusive: with expires_at 2800 the code is valid at 2799 and expired at 2800.
    return {query.Int(2) > now ? CodeState::Valid : CodeState::Expired, query.Int(1)};
}

// The code is stored before the mail goes out, so a link never arrives ahead of its row. False
// means that either step failed; after a failed mail the new row stays until the next request
// replaces it.
bool PasswordReset::Start(ServerContext& ctx, Mailer& mailer, DbConnection& db, std::int64_t accountId,
                          const std::string& email) {
    const auto code = Issue(db, accountId, ctx.now());
    if (!code)
        return false;
    // The path is appended without a slash, so publicUrl has to end with one.
    const std::string link = ctx.publicUrl + "reset-password?code=" + *code;
    return mailer.Send({email, "Reset your arclass password",
                        "Hello,\n\nA new password was requested for the arclass account " + email +
                            ".\nOpen this link within 30 minutes to choose one:\n\n" + link +
                            "\n\nThe link works once. If you did not ask for it, ignore this message: your "
                            "password stays as it is.\n"});
}

void PasswordReset::Forgot(ServerContext& ctx, Mailer& mailer, const Request& req, Response& res) {
    const std::string email = FormRules::Trim(req.get_param_value("email"));
    if (!FormRules::IsEmail(email))
        return Reply::Refuse(res, {"Enter a valid e-mail address."});
    auto db = ctx.db.Borrow();
    if (!db)
        return Reply::Unavailable(res);
    std::optional<std::int64_t> accountId;
    std::string accountEmail;
    {
        auto query = (*db)->Prepare("SELECT id, email FROM account WHERE email = ?");
        if (query.Bind(1, email).Next()) {
            accountId = query.Int(0);
            // The mail goes to the address as stored in the account, not as typed into the
            // request.
            accountEmail = query.Text(1);
        }
    }
    // The same answer whether or not the address is registered, so the form cannot list accounts.
    if (accountId && !Start(ctx, mailer, **db, *accountId, accountEmail))
        return Reply::Unavailable(res);
    Reply::Json(res, Reply::Success("If this e-mail address is registered a reset link is on its way."));
}

// Only reads the code and does not spend it, so reloading the page or opening the link twice
// leaves it usable.
void PasswordReset::ShowForm(ServerContext& ctx, const Request& req, Response& res) {
    const std::string code = req.get_param_value("code");
    auto db = ctx.db.Borrow();
    if (!db)
        return WebPage::Send(res, "Busy", Card("<h1>Please try again</h1><p>The server is busy.</p>"), 503);
    const Lookup lookup = Find(**db, code, ctx.now());
    if (lookup.state != CodeState::Valid)
        return RefusalPage(res, lookup.state);
    WebPage::Send(res, kTitle, Form(code, WebPage::CsrfToken(req, res), {}));
}

// Cheap checks come first: the form token, then the code, then the password rules, and only then
// the hash and the transaction. Each refusal before the transaction leaves the code unspent.
void PasswordReset::SetPassword(ServerContext& ctx, const Request& req, Response& res) {
    if (!WebPage::CsrfMatches(req))
        return WebPage::Send(res, "Form expired",
                             Card("<h1>Form expired</h1><p class=\"errors\">This form could not be checked. "
                                  "Open the link from the mail again.</p>"),
                             403);
    const std::string code = req.get_param_value("code");
    const std::string password = req.get_param_value("password");
    auto db = ctx.db.Borrow();
    if (!db)
        return WebPage::Send(res, "Busy", Card("<h1>Please try again</h1><p>The server is busy.</p>"), 503);
    // This first lookup turns a dead link away before any password is judged or hashed. It does
    // not decide the change; the lookup inside the transaction does.
    const Lookup before = Find(**db, code, ctx.now());
    if (before.state != CodeState::Valid)
        return RefusalPage(res, before.state);
    std::vector<std::string> errors;
    if (auto problem = FormRules::PasswordProblem(password))
        errors.push_back(*problem);
    if (req.get_param_value("confirm_password") != password)
        errors.push_back("Passwords do not match.");
    // Both problems are collected so that they show together. The form carries the same code
    // again, so the user can correct the entry without a new link.
    if (!errors.empty())
        return WebPage::Send(res, kTitle, Form(code, WebPage::CsrfToken(req, res), errors), 422);
    // Hashing is slow by design and may wait for a free slot, so it is finished before the
    // transaction opens.
    const auto hash = ctx.hasher.Hash(password);
    if (!hash)
        return WebPage::Send(res, "Busy", Card("<h1>Please try again</h1><p>The server is busy.</p>"), 503);

    // The code is checked again and spent in the same transaction as the change, so two submissions of one
    // link cannot both succeed.
    Transaction transaction(**db);
    // The clock is read afresh, so a link that ran out while the password was being hashed is
    // refused too.
    const Lookup now = Find(**db, code, ctx.now());
    if (!transaction.Began())
        return WebPage::Send(res, "Busy", Card("<h1>Please try again</h1><p>The server is busy.</p>"), 503);
    if (now.state != CodeState::Valid)
        return RefusalPage(res, now.state);
    // An empty token to keep matches no session: every device of the account is signed out.
    const bool stored =
        (*db)
            ->Prepare("UPDATE account SET password_hash = ? WHERE id = ?")
            .Bind(1, *hash)
            .Bind(2, now.accountId)
            .Run() &&
        (*db)->Prepare("DELETE FROM password_reset WHERE account_id = ?").Bind(1, now.accountId).Run() &&
        TokenStore::RevokeOthers(**db, now.accountId, "") && transaction.Commit();
    // The chain stops at the first step that fails and Commit is its last link, so the new
    // password, the spent code and the ended sessions are committed together or not at all.
    if (!stored)
        return WebPage::Send(res, "Busy", Card("<h1>Please try again</h1><p>The server is busy.</p>"), 503);
    // The log gets the account id only, neither the address nor the code.
    AccessLog::Info("password reset for account " + std::to_string(now.accountId));
    WebPage::Send(res, "Password changed",
                  Card("<h1>Password changed</h1><p class=\"ok\">Your new password is set. Every device "
                       "that was signed in has been signed out.</p><p>Sign in in the app with your e-mail "
                       "address and the new password.</p>"));
}
