/*
 * Serves the web console under /admin as HTML joined together from strings. RegisterRoutes binds
 * each address to a method of Pages, and the handlers for signed-in admins begin with Guard, which
 * gives them a Signed record with the database lease, the admin's id and the CSRF token. Pages
 * that show data then query and render through Layout and Page. The forms for modules, users and
 * settings apply one change and redirect back with a done code, which Notice turns into a fixed
 * text. The session travels in a cookie that SignIn sets and SignOut clears.
 */
#include "server/AdminConsole.h"

#include "server/AdminAccounts.h"
#include "server/CatalogueApi.h"
#include "server/DbConnection.h"
#include "server/DisabledAccounts.h"
#include "server/FormRules.h"
#include "server/LaunchDate.h"
#include "server/Mailer.h"
#include "server/ModulePublisher.h"
#include "server/PasswordReset.h"
#include "server/ServerContext.h"
#include "server/SignInLimiter.h"
#include "server/SiteSettings.h"
#include "server/WebPage.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

using httplib::Request;
using httplib::Response;

namespace {
// Text from the database or a request passes through here before it is joined into markup, also
// inside quoted attribute values. Numbers come from Num and need no escaping.
std::string E(const std::string& text) {
    return WebPage::Escape(text);
}

std::string Num(std::int64_t value) {
    return std::to_string(value);
}

// snprintf writes at most 32 bytes with the terminator, so a longer number is cut and does not
// overrun the buffer. Fixed(1.5, 1) gives 1.5 and Fixed(75.0, 0) gives 75.
std::string Fixed(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Status 303 makes the browser fetch the target with GET even after a POST, so reloading the page
// it lands on does not repeat the change. With no-store the redirect, which can depend on the
// session, stays out of caches.
void Redirect(Response& res, const std::string& to) {
    res.status = 303;
    res.set_header("Location", to);
    res.set_header("Cache-Control", "no-store");
}

// httplib sets this pointer on connections whose TLS it handles itself. The session cookie gets
// its Secure attribute from it, so sign-in also works when the server is run over plain HTTP.
bool Secure(const Request& req) {
    return req.ssl != nullptr;
}

// Fixed texts shown after an action, chosen by a code in the address so no outside text reaches the page.
std::string Notice(const Request& req) {
    // The keys must match the codes the handlers redirect with. ChangeModule passes its action
    // words launch and attempts on unchanged, so renaming either one means changing the form, the
    // handler and this table together.
    static const std::pair<const char*, const char*> kNotices[] = {
        {"disabled", "The account is disabled and signed out everywhere."},
        {"enabled", "The account can sign in again."},
        {"launch", "The launch date is set."},
        {"attempts", "The attempts are set."},
        {"removed", "The module is removed."},
        {"reset", "A password reset link has been mailed."},
        {"settings", "The settings are saved."},
        {"board", "The board is added."},
        {"class", "The class is saved."},
        {"bad", "That change was refused: check the value."}};
    const std::string code = req.get_param_value("done");
    for (const auto& [key, text] : kNotices)
        if (code == key)
            return std::string("<p class=\"") + (code == "bad" ? "errors" : "ok") + "\">" + text + "</p>";
    // A missing or unknown code shows no notice, which is the normal case when a page is opened
    // from the menu.
    return {};
}

// What a handler holds for the length of one request. The connection belongs to the lease in db,
// so a reference taken from it must not be used after this record is gone.
struct Signed {
    std::unique_ptr<Database::Lease> db;
    std::int64_t adminId = 0;
    std::string csrf;
};

} // namespace

// Holds the handlers and what they share. Apart from the references and the folder path below it
// has no state, so whatever belongs to one request lives in that handler's locals.
class AdminConsole::Pages {
  public:
    Pages(ServerContext& ctx, Mailer& mailer, std::filesystem::path contentDir)
        : ctx(ctx), mailer(mailer), contentDir(std::move(contentDir)) {}

    // The lambdas capture this object by pointer, so it has to live for as long as the server may
    // call them.
    void RegisterRoutes(httplib::Server& server) {
        // The session cookie has the path /admin/, which a browser does not send to /admin. The
        // bare address therefore redirects first, without looking for a session.
        server.Get("/admin", [](const Request&, Response& res) { Redirect(res, "/admin/"); });
        // Uses SignedIn and not Guard, since both outcomes are redirects and no page is drawn
        // here.
        server.Get("/admin/", [this](const Request& req, Response& res) {
            Redirect(res, SignedIn(req, res) ? "/admin/modules" : "/admin/sign-in");
        });
        server.Get("/admin/sign-in",
                   [this](const Request& req, Response& res) { SignInPage(req, res, "", 200); });
        server.Post("/admin/sign-in", [this](const Request& req, Response& res) { SignIn(req, res); });
        server.Post("/admin/sign-out", [this](const Request& req, Response& res) { SignOut(req, res); });
        server.Get("/admin/modules", [this](const Request& req, Response& res) { Modules(req, res); });
        server.Post("/admin/modules", [this](const Request& req, Response& res) { ChangeModule(req, res); });
        // The form in Modules writes this address out as /admin/upload, so the constant and the
        // form have to agree.
        server.Post(AdminConsole::kUploadPath,
                    [this](const Request& req, Response& res) { Upload(req, res); });
        server.Get("/admin/users", [this](const Request& req, Response& res) { Users(req, res); });
        server.Post("/admin/users", [this](const Request& req, Response& res) { ChangeUser(req, res); });
        server.Get("/admin/reports", [this](const Request& req, Response& res) { Reports(req, res); });
        server.Get("/admin/settings", [this](const Request& req, Response& res) { Settings(req, res); });
        server.Post("/admin/settings",
                    [this](const Request& req, Response& res) { ChangeSettings(req, res); });
    }

  private:
    // The admin of the request's session cookie, with a connection and the CSRF token for its forms.
    std::optional<Signed> SignedIn(const Request& req, Response& res) {
        // When no connection can be borrowed the caller gets the same nothing as for a missing
        // session, and Guard then sends the browser to the sign-in page.
        auto db = ctx.db.Borrow();
        if (!db)
            return std::nullopt;
        const auto adminId =
            AdminAccounts::Session(**db, WebPage::Cookie(req, AdminConsole::kSessionCookie), ctx.now());
        if (!adminId)
            return std::nullopt;
        // The lease moves into the record, so the handler goes on with the connection that the
        // session lookup used.
        return Signed{std::move(db), *adminId, WebPage::CsrfToken(req, res)};
    }

    // A page that needs a session: without one, the sign-in page; a form without its token is refused.
    std::optional<Signed> Guard(const Request& req, Response& res, bool form) {
        // The form token is checked before the session because it needs no database: a form that
        // fails costs no connection. Handlers that change data pass true for form, and pages that
        // just read pass false.
        if (form && !WebPage::CsrfMatches(req)) {
            Page(
                res, "Refused",
                "<main><div class=\"card narrow\"><h1>Refused</h1><p class=\"errors\">This form could not be "
                "checked. Open the page again and repeat.</p></div></main>",
                403);
            // The response is already filled in here, and likewise after the redirect below, so a
            // caller that gets nothing has only to return.
            return std::nullopt;
        }
        auto signedIn = SignedIn(req, res);
        if (!signedIn)
            Redirect(res, "/admin/sign-in");
        return signedIn;
    }

    // The body is sent as ready markup, so variable text in it must have been escaped by the
    // caller.
    static void Page(Response& res, const std::string& title, const std::string& body, int status = 200) {
        WebPage::Send(res, title + " · arclass console", body, status);
    }

    // Escapes the title but not the body, which is markup already. Sign-out is a form with the
    // CSRF token and not a link, because SignOut accepts nothing without that token.
    static std::string Layout(const Signed& s, const std::string& title, const std::string& body) {
        return "<header><strong>arclass console</strong><a href=\"/admin/modules\">Modules</a>"
               "<a href=\"/admin/users\">Users</a><a href=\"/admin/reports\">Reports</a>"
               "<a href=\"/admin/settings\">Boards and settings</a>"
               "<form method=\"post\" action=\"/admin/sign-out\">" +
               WebPage::CsrfField(s.csrf) +
               "<button class=\"secondary\" type=\"submit\">Sign out</button></form></header><main><h1>" +
               E(title) + "</h1>" + body + "</main>";
    }

    // Serves the plain GET, with an empty error and status 200, as well as each failed attempt,
    // with its message and status. Every answer carries a token, so the form can be sent again
    // straight away.
    void SignInPage(const Request& req, Response& res, const std::string& error, int status) {
        const std::string csrf = WebPage::CsrfToken(req, res);
        Page(res, "Sign in",
             "<main><div class=\"card narrow\"><h1>arclass console</h1>" +
                 (error.empty() ? "" : "<p class=\"errors\" role=\"alert\">" + E(error) + "</p>") +
                 "<form method=\"post\" action=\"/admin/sign-in\">" + WebPage::CsrfField(csrf) +
                 "<label for=\"email\">E-mail</label><input id=\"email\" name=\"email\" type=\"email\" "
                 "autocomplete=\"username\" required><label for=\"password\">Password</label>"
                 "<input id=\"password\" name=\"password\" type=\"password\" "
                 "autocomplete=\"current-password\" "
                 "required><button type=\"submit\">Sign in</button></form></div></main>",
             status);
    }

    // The order of the steps counts. The lock is checked before the password, so a locked key
    // costs no hashing and gives no hint whether the guess was right. The outcome goes to the
    // limiter before a session is started.
    void SignIn(const Request& req, Response& res) {
        if (!WebPage::CsrfMatches(req))
            return SignInPage(req, res, "The form expired. Please sign in again.", 403);
        // Spaces around the address are dropped, while those in the password are kept, since they
        // may be part of it. The trimmed address is used for both the limiter key and the lookup.
        const std::string email = FormRules::Trim(req.get_param_value("email"));
        const std::string password = req.get_param_value("password");
        // The app's brake, on a key of its own, so console guesses and app guesses count alike.
        const std::string key = "admin:" + email;
        auto db = ctx.db.Borrow();
        if (!db)
            return SignInPage(req, res, "The server is busy. Please try again.", 503);
        if (SignInLimiter::IsLocked(**db, req.remote_addr, key, ctx.now()))
            return SignInPage(req, res, SignInLimiter::kLockedMessage, 429);
        const auto adminId = AdminAccounts::Verify(**db, ctx.hasher, email, password);
        // An unknown address and a wrong password give the same message and status, so the answer
        // does not tell which addresses belong to an admin.
        if (!adminId) {
            SignInLimiter::RecordFailure(**db, req.remote_addr, key, ctx.now());
            return SignInPage(req, res, "Invalid e-mail or password.", 401);
        }
        SignInLimiter::RecordSuccess(**db, req.remote_addr, key);
        const auto token = AdminAccounts::StartSession(**db, *adminId, ctx.now());
        // A cookie for a session that was not stored would be refused on the next request, so this
        // ends as busy although the password was right.
        if (!token)
            return SignInPage(req, res, "The server is busy. Please try again.", 503);
        // Without Max-Age or Expires the browser drops the cookie when its own session ends, while
        // the idle limit is kept on the server. HttpOnly hides it from scripts, and
        // SameSite=Strict keeps the browser from sending it with requests that other sites start.
        res.set_header("Set-Cookie", std::string(AdminConsole::kSessionCookie) + "=" + *token +
                                         "; Path=/admin/; HttpOnly; SameSite=Strict" +
                                         (Secure(req) ? "; Secure" : ""));
        Redirect(res, "/admin/modules");
    }

    // Checks the form token itself and does not use Guard, so that someone whose session has
    // already run out can still have the cookie cleared.
    void SignOut(const Request& req, Response& res) {
        if (!WebPage::CsrfMatches(req))
            return Page(res, "Refused",
                        "<main><div class=\"card narrow\"><p class=\"errors\">Refused.</p></div></main>",
                        403);
        if (auto db = ctx.db.Borrow())
            AdminAccounts::EndSession(**db, WebPage::Cookie(req, AdminConsole::kSessionCookie));
        // Max-Age=0 makes the browser delete the cookie at once. The name and Path must be the
        // same as in SignIn, or the browser would treat this as another cookie and keep the old
        // one.
        res.set_header("Set-Cookie", std::string(AdminConsole::kSessionCookie) +
                                         "=; Path=/admin/; Max-Age=0; HttpOnly; SameSite=Strict" +
                                         (Secure(req) ? "; Secure" : ""));
        Redirect(res, "/admin/sign-in");
    }

    // Draws one table row per module with two or three small forms. They post to ChangeModule,
    // which tells them apart by the hidden action field.
    void Modules(const Request& req, Response& res) {
        auto s = Guard(req, res, false);
        if (!s)
            return;
        auto& db = **s->db;
        const std::string field = WebPage::CsrfField(s->csrf);
        std::string rows;
        // The columns are read by position below, so a new one belongs at the end. Column 8, the
        // highest bundle version, and column 9, the attempts of the challenge, are null when the
        // module has no such row. A null launch date arrives as empty text.
        auto query = db.Prepare(
            "SELECT m.id, m.name, c.name, m.kind, coalesce(m.launch_date, ''), m.views, m.rating, m.reviews, "
            "(SELECT max(version) FROM bundle WHERE module_id = m.id), "
            "(SELECT max_attempts FROM challenge WHERE module_id = m.id) "
            "FROM module m JOIN category c ON c.id = m.category_id ORDER BY c.position, m.id");
        while (query.Next()) {
            const std::string id = Num(query.Int(0));
            // Shared by the forms of this row: the CSRF token and the module's id, both of which
            // ChangeModule needs.
            const std::string hidden = field + "<input type=\"hidden\" name=\"id\" value=\"" + id + "\">";
            // Indexed by the kind column: 0 is AR challenge, 1 is AR and 2 is 3D. The clamp below
            // keeps other values inside the array, so 5 would show as 3D and -1 as AR challenge.
            static const char* const kKinds[] = {"AR challenge", "AR", "3D"};
            const auto kind = query.Int(3);
            // The id is part of the element ids, d7 and a7 for module 7, because a label finds its
            // input by id and the page holds many rows.
            rows += "<tr><td>" + id + "</td><td><a href=\"/admin/reports?module=" + id + "\">" +
                    E(query.Text(1)) + "</a><br><span class=\"muted\">" + E(query.Text(2)) + " · " +
                    kKinds[std::clamp<std::int64_t>(kind, 0, 2)] + "</span></td><td>" +
                    (query.IsNull(8) ? "none" : Num(query.Int(8))) + "</td><td>" + Num(query.Int(5)) +
                    " views<br>" + Fixed(query.Real(6), 1) + " ★ (" + Num(query.Int(7)) +
                    ")</td><td><form method=\"post\" action=\"/admin/modules\">" + hidden +
                    "<input type=\"hidden\" name=\"action\" value=\"launch\"><label for=\"d" + id +
                    "\">Launch date</label><input id=\"d" + id + "\" name=\"date\" type=\"date\" value=\"" +
                    E(query.Text(4)) +
                    "\"><button class=\"secondary\" type=\"submit\">Set (empty: released)</button></form>";
            // Attempts are stored with the challenge, so a module without one gets no such form.
            // The limits 1 and 1000 here just help the person typing, and ChangeModule checks them
            // again.
            if (!query.IsNull(9))
                rows += "<form method=\"post\" action=\"/admin/modules\">" + hidden +
                        "<input type=\"hidden\" name=\"action\" value=\"attempts\"><label for=\"a" + id +
                        "\">Attempts</label><input id=\"a" + id +
                        "\" name=\"attempts\" type=\"number\" min=\"1\" "
                        "max=\"1000\" value=\"" +
                        Num(query.Int(9)) +
                        "\"><button class=\"secondary\" type=\"submit\">Set</button></form>";
            // A browser leaves an unticked checkbox out of the form. ChangeModule looks for
            // confirm=1, so the tick is also enforced on the server.
            rows +=
                "<form method=\"post\" action=\"/admin/modules\">" + hidden +
                "<input type=\"hidden\" name=\"action\" value=\"remove\"><label><input type=\"checkbox\" "
                "name=\"confirm\" value=\"1\" required> remove with its views, ratings and results</label>"
                "<button class=\"danger\" type=\"submit\">Remove</button></form></td></tr>";
        }
        // The file inputs are named bundle and meta, the names Upload reads. The multipart
        // encoding is needed for the files' contents to be sent, as a plain form would send just
        // their names.
        Page(
            res, "Modules",
            Layout(
                *s, "Modules",
                Notice(req) +
                    "<div class=\"card\"><h2>Publish a module or a new version</h2><form method=\"post\" "
                    "action=\"/admin/upload\" enctype=\"multipart/form-data\">" +
                    field +
                    "<label for=\"bundle\">Bundle (.zip; a new file name for each version)</label>"
                    "<input id=\"bundle\" name=\"bundle\" type=\"file\" accept=\".zip\" required>"
                    "<label for=\"meta\">Metadata (.json, the add-module format)</label>"
                    "<input id=\"meta\" name=\"meta\" type=\"file\" accept=\".json\" required>"
                    "<p class=\"muted\">Metadata naming a published module publishes its new version: the "
                    "bundle version goes up, so apps download it once. Up to 64 MiB; larger bundles with the "
                    "add-module command (docs/admin.md).</p><button "
                    "type=\"submit\">Publish</button></form></div>"
                    "<div class=\"card scroll\"><table><tr><th>Id</th><th>Module</th><th>Bundle version</th>"
                    "<th>Use</th><th>Settings</th></tr>" +
                    rows + "</table></div>"));
    }

    // Applies one of three actions to one module. The flag done starts false and is set by a
    // branch that succeeded, so an unknown action, a bad id or a missing confirmation ends as bad.
    void ChangeModule(const Request& req, Response& res) {
        auto s = Guard(req, res, true);
        if (!s)
            return;
        auto& db = **s->db;
        const auto id = FormRules::ParseCount(req.get_param_value("id"));
        const std::string action = req.get_param_value("action");
        bool done = false;
        if (id && action == "launch") {
            const std::string date = req.get_param_value("date");
            // The date is bound before it is checked, which changes nothing yet, because the
            // statement takes effect when it is run. An empty date is stored as null, which the
            // form describes as released.
            auto update = db.Prepare("UPDATE module SET launch_date = ? WHERE id = ?");
            if (date.empty())
                update.BindNull(1);
            else
                update.Bind(1, date);
            // Evaluated from left to right: a date that LaunchDate cannot read stops here and the
            // update is not run. Changes must follow its Run directly, since another write would
            // replace the count. An unknown id runs without error but changes 0 rows, which gives
            // bad.
            done =
                (date.empty() || LaunchDate::DaysOf(date)) && update.Bind(2, *id).Run() && db.Changes() == 1;
        } else if (id && action == "attempts") {
            const auto attempts = FormRules::ParseCount(req.get_param_value("attempts"));
            // 1 and 1000 are accepted, 0 and 1001 are not. A module without a challenge matches no
            // row, so the count of changes is 0 and the answer is bad.
            done = attempts && *attempts >= 1 && *attempts <= 1000 &&
                   db.Prepare("UPDATE challenge SET max_attempts = ? WHERE module_id = ?")
                       .Bind(1, *attempts)
                       .Bind(2, *id)
                       .Run() &&
                   db.Changes() == 1;
        } else if (id && action == "remove" && req.get_param_value("confirm") == "1") {
            std::string error;
            done = ModulePublisher::Remove(db, contentDir, *id, error);
            // Redirects from here because the notice is called removed while the action is remove,
            // so the common redirect below would name a code that Notice does not know. A failed
            // removal goes on to that line as bad.
            if (done)
                return Redirect(res, "/admin/modules?done=removed");
        }
        // When done is true the action has been compared with launch or attempts, so free text
        // from the form does not get into the address.
        Redirect(res, "/admin/modules?done=" + std::string(done ? action : "bad"));
    }

    // The upload is written to a folder of its own under the bundle's own (checked) name, then published
    // exactly as the add-module command would.
    void Upload(const Request& req, Response& res) {
        auto s = Guard(req, res, true);
        if (!s)
            return;
        // httplib gives an empty record for a part that was not sent, which the checks for empty
        // content below catch. Both files are held in memory as a whole at this point.
        const auto bundle = req.get_file_value("bundle");
        const auto meta = req.get_file_value("meta");
        std::string message;
        // mkdtemp replaces the six X in place and creates the folder for this user alone. The
        // string must therefore be writable, and it holds the real path afterwards. Two uploads at
        // the same moment get different folders.
        std::string pattern = (std::filesystem::temp_directory_path() / "arclass-upload-XXXXXX").string();
        // The file name comes from the browser and becomes part of a path below, so it is checked
        // before anything is written. A name with a slash could lead out of the folder.
        if (!WebPage::IsPlainFileName(bundle.filename) || bundle.content.empty() || meta.content.empty()) {
            message = "Choose a bundle named with letters, digits, '.', '_' and '-' only, and its metadata.";
        } else if (!::mkdtemp(pattern.data())) {
            message = "The upload could not be stored.";
        } else {
            const std::filesystem::path folder = pattern;
            // Each unnamed stream is closed at the end of its statement, so both files are written
            // out before Publish opens them.
            std::ofstream(folder / bundle.filename, std::ios::binary) << bundle.content;
            std::ofstream(folder / "meta.json", std::ios::binary) << meta.content;
            std::string error;
            const auto id = ModulePublisher::Publish(**s->db, contentDir, folder / bundle.filename,
                                                     folder / "meta.json", ctx.now(), error);
            // Publish returns just the module's id, so the version it got is read back from the
            // database for the message.
            message = id ? "Published version " + Num(ModulePublisher::BundleVersion(**s->db, *id)) +
                               " of module " + Num(*id) + "."
                         : "Not published: " + error;
            // With an error code remove_all does not throw, so trouble with the cleanup does not
            // replace the result of publishing. It runs after success and failure alike, before
            // either page is sent.
            std::error_code fsError;
            std::filesystem::remove_all(folder, fsError);
            if (id)
                return Page(res, "Published",
                            Layout(*s, "Published",
                                   "<p class=\"ok\">" + E(message) +
                                       "</p><p><a class=\"button\" href=\"/admin/modules\">Back to "
                                       "the modules</a></p>"));
        }
        // Reached by each failure: a refused choice of files, a folder that could not be made, or
        // the publisher's own error text. The message is escaped because that text may quote the
        // uploaded metadata.
        Page(res, "Not published",
             Layout(*s, "Not published",
                    "<p class=\"errors\">" + E(message) +
                        "</p><p><a class=\"button\" href=\"/admin/modules\">Back to the modules</a></p>"),
             422);
    }

    // Shows the search form, and the matching accounts once something has been searched for. Each
    // row carries a reset form and a form that disables or enables the account, both handled by
    // ChangeUser.
    void Users(const Request& req, Response& res) {
        auto s = Guard(req, res, false);
        if (!s)
            return;
        auto& db = **s->db;
        const std::string q = FormRules::Trim(req.get_param_value("q"));
        std::string rows;
        // Without search text no query runs, so opening the page does not list accounts.
        if (!q.empty()) {
            // instr looks for the text anywhere in the address or first name and takes % and _
            // literally, which LIKE would not. Both sides are lowered, so ANN finds Joanna. The
            // numbered ?1 lets one Bind fill both places. After 50 matches the list stops, and a
            // longer search text narrows it.
            auto query = db.Prepare(
                "SELECT a.id, a.email, a.first_name, a.type, a.school, coalesce(c.name, ''), "
                "(SELECT id FROM virtual_class WHERE teacher_id = a.id), "
                "EXISTS (SELECT 1 FROM account_disabled WHERE account_id = a.id) FROM account a "
                "LEFT JOIN class c ON c.id = a.grade_class_id WHERE instr(lower(a.email), lower(?1)) > 0 "
                "OR instr(lower(a.first_name), lower(?1)) > 0 ORDER BY a.email LIMIT 50");
            query.Bind(1, q);
            while (query.Next()) {
                // Type 1 is a teacher, and other values are shown as pupil. The Class column
                // follows from this: a teacher gets the id of the virtual class, or a note that
                // there is none yet, and a pupil the name of the grade class, which is empty when
                // none is set.
                const bool teacher = query.Int(3) == 1;
                rows += "<tr><td>" + E(query.Text(1)) + "</td><td>" + E(query.Text(2)) + "</td><td>" +
                        (teacher ? "teacher" : "pupil") + "</td><td>" + E(query.Text(4)) + "</td><td>" +
                        (teacher ? (query.IsNull(6) ? "no class yet" : "own class " + Num(query.Int(6)))
                                 : E(query.Text(5))) +
                        "</td><td><form method=\"post\" action=\"/admin/users\">" +
                        WebPage::CsrfField(s->csrf) +
                        "<input type=\"hidden\" name=\"action\" value=\"reset\"><input type=\"hidden\" "
                        "name=\"id\" "
                        "value=\"" +
                        Num(query.Int(0)) +
                        "\"><button class=\"secondary\" type=\"submit\">Send a reset "
                        "link</button></form>" +
                        StatusForm(s->csrf, query.Int(0), query.Int(7) != 0) + "</td></tr>";
            }
            // Distinguishes a search without matches from no search at all. The colspan of 6
            // equals the number of header cells below and changes with them.
            if (rows.empty())
                rows = "<tr><td colspan=\"6\">Nobody matches.</td></tr>";
        }
        Page(res, "Users",
             Layout(
                 *s, "Users",
                 Notice(req) +
                     "<form method=\"get\" action=\"/admin/users\"><label for=\"q\">Find by e-mail or "
                     "name</label>"
                     "<input id=\"q\" name=\"q\" value=\"" +
                     E(q) + "\"><button type=\"submit\">Find</button></form>" +
                     (q.empty()
                          ? ""
                          : "<div class=\"card scroll\"><table><tr><th>E-mail</th><th>Name</th><th>Role</th>"
                            "<th>School</th><th>Class</th><th></th></tr>" +
                                rows + "</table></div>")));
    }

    // Disabling ends the account's sessions and refuses its sign-ins until it is enabled again.
    static std::string StatusForm(const std::string& csrf, std::int64_t id, bool disabled) {
        // The form names the wanted state and is not a toggle, so sending it twice, or from a page
        // that is out of date, does not flip the account back.
        return "<form method=\"post\" action=\"/admin/users\">" + WebPage::CsrfField(csrf) +
               "<input type=\"hidden\" name=\"action\" value=\"" + (disabled ? "enable" : "disable") +
               "\"><input type=\"hidden\" name=\"id\" value=\"" + Num(id) + "\">" +
               (disabled ? "<span class=\"muted\">disabled</span> " : "") + "<button class=\"" +
               (disabled ? "secondary" : "danger") + "\" type=\"submit\">" +
               (disabled ? "Enable" : "Disable") + "</button></form>";
    }

    void ChangeUser(const Request& req, Response& res) {
        auto s = Guard(req, res, true);
        if (!s)
            return;
        const auto id = FormRules::ParseCount(req.get_param_value("id"));
        std::string email;
        // The address is read from the account and not from the form, so a reset link goes to the
        // address on record. It also shows that the account exists: for an unknown id it stays
        // empty, and the actions below then refuse.
        if (id) {
            auto query = (*s->db)->Prepare("SELECT email FROM account WHERE id = ?");
            if (query.Bind(1, *id).Next())
                email = query.Text(0);
        }
        const std::string action = req.get_param_value("action");
        bool done = false;
        if (action == "reset")
            done = !email.empty() && PasswordReset::Start(ctx, mailer, **s->db, *id, email);
        else if (action == "disable" || action == "enable")
            done = !email.empty() && DisabledAccounts::Set(**s->db, *id, action == "disable", ctx.now());
        // The notice codes differ from the action words, as disable becomes disabled. An unknown
        // action would map to reset, but done is false then and the redirect says bad.
        const std::string notice = action == "disable"  ? "disabled"
                                   : action == "enable" ? "enabled"
                                                        : "reset";
        Redirect(res, "/admin/users?done=" + (done ? notice : std::string("bad")));
    }

    // Sums up views, ratings, assessments and challenges per module. The class and module filters
    // are both optional and can be combined; the class limits whose records count, the module
    // limits which rows appear.
    void Reports(const Request& req, Response& res) {
        auto s = Guard(req, res, false);
        if (!s)
            return;
        auto& db = **s->db;
        const auto classId = FormRules::ParseCount(req.get_param_value("class"));
        // Set by the links on the Modules page. When ParseCount gives nothing, the filter is off
        // and the report covers every module.
        const auto moduleId = FormRules::ParseCount(req.get_param_value("module"));
        // A class narrows every figure to its pupils (their class at sign-up).
        const std::string who = "(CAST(?1 AS BIGINT) IS NULL OR account_id IN (SELECT id FROM account WHERE "
                                "grade_class_id = ?1))";
        // Its value is empty, so choosing it sends no class id and switches the filter off.
        std::string classOptions = "<option value=\"\">Every class</option>";
        {
            auto query = db.Prepare(
                "SELECT c.id, b.name || ' · ' || c.name FROM class c JOIN board b ON b.id = c.board_id "
                "ORDER BY b.position, c.position");
            while (query.Next())
                classOptions += "<option value=\"" + Num(query.Int(0)) + "\"" +
                                (classId && *classId == query.Int(0) ? " selected" : "") + ">" +
                                E(query.Text(1)) + "</option>";
        }
        // Filled in the same loop as the table, so the charts list the modules in the table's
        // order.
        std::vector<std::pair<std::string, double>> views, minutes;
        std::string rows;
        // The condition in who stands in nine subqueries. It holds a parameter and no request
        // text, so one Bind serves them all. Percentages are averaged per attempt: 1 of 2 and 9 of
        // 10 give 70, not the 83 of 10 of 12. The factor 100.0 forces real division, and a total
        // below 1 is replaced by 1, so nothing is divided by zero.
        auto query = db.Prepare(
            "SELECT m.id, m.name, "
            "(SELECT count(*) FROM content_view WHERE module_id = m.id AND " +
            who +
            "), "
            "(SELECT coalesce(sum(duration), 0) FROM content_view WHERE module_id = m.id AND " +
            who +
            "), "
            "(SELECT count(*) FROM rating WHERE module_id = m.id AND " +
            who +
            "), "
            "(SELECT coalesce(avg(rating), 0) FROM rating WHERE module_id = m.id AND " +
            who +
            "), "
            "(SELECT count(*) FROM assessment_result WHERE module_id = m.id AND " +
            who +
            "), "
            "(SELECT coalesce(avg(100.0 * score / CASE WHEN total > 1 THEN total ELSE 1 END), 0) FROM "
            "assessment_result WHERE module_id "
            "= m.id AND " +
            who +
            "), "
            "(SELECT count(*) FROM challenge_result WHERE module_id = m.id AND " +
            who +
            "), "
            "(SELECT coalesce(avg(100.0 * right_answer / CASE WHEN total_question > 1 THEN total_question "
            "ELSE 1 END), 0) FROM challenge_result "
            "WHERE module_id = m.id AND " +
            who +
            "), "
            "(SELECT count(DISTINCT account_id) FROM challenge_result WHERE module_id = m.id AND " +
            who +
            ") "
            "FROM module m WHERE (CAST(?2 AS BIGINT) IS NULL OR m.id = ?2) ORDER BY m.id");
        // The SQL reads a null in either parameter as no filter, so the same text serves each
        // combination of the two.
        query.Bind(1, classId).Bind(2, moduleId);
        while (query.Next()) {
            const std::string name = query.Text(1);
            views.emplace_back(name, static_cast<double>(query.Int(2)));
            // Dividing by 60 turns the summed durations into minutes: 90 becomes 1.5. The decimal
            // in 60.0 matters, because whole-number division would drop the half.
            minutes.emplace_back(name, static_cast<double>(query.Int(3)) / 60.0);
            // Each cell names its column, which a phone shows in place of the hidden header row.
            const auto cell = [](const char* column, const std::string& text) {
                return "<td data-label=\"" + std::string(column) + "\">" + text + "</td>";
            };
            // An average appears only when its count is not 0. The SQL gives 0 for an average over
            // no rows, and 0% would look like a poor result where there is none. The cell helper
            // does not escape, so the name goes through E first.
            rows +=
                "<tr>" + cell("Module", E(name)) + cell("Views", Num(query.Int(2))) +
                cell("Viewing minutes", Fixed(query.Int(3) / 60.0, 1)) +
                cell("Rating",
                     query.Int(4) ? Fixed(query.Real(5), 1) + " ★ (" + Num(query.Int(4)) + ")" : "none") +
                cell("Assessment",
                     query.Int(6) ? Fixed(query.Real(7), 0) + "% (" + Num(query.Int(6)) + ")" : "none") +
                cell("Challenge", query.Int(8) ? Fixed(query.Real(9), 0) + "% right, " + Num(query.Int(8)) +
                                                     " attempts by " + Num(query.Int(10)) + " pupils"
                                               : "none") +
                "</tr>";
        }
        // The module filter travels in a hidden field, so choosing another class keeps the report
        // on the module it was opened for.
        Page(res, "Reports",
             Layout(*s, "Reports",
                    "<form method=\"get\" action=\"/admin/reports\"><label "
                    "for=\"class\">Class</label><select id=\"class\" "
                    "name=\"class\">" +
                        classOptions + "</select>" +
                        (moduleId ? "<input type=\"hidden\" name=\"module\" value=\"" + Num(*moduleId) + "\">"
                                  : "") +
                        "<button type=\"submit\">Show</button></form>"
                        "<div class=\"card scroll\"><table><tr><th>Module</th><th>Views</th><th>Viewing "
                        "minutes</th>"
                        "<th>Rating</th><th>Assessment (average score)</th><th>Challenge</th></tr>" +
                        rows + "</table></div><div class=\"card\">" +
                        AdminConsole::BarChart("Views per module", views) +
                        AdminConsole::BarChart("Viewing minutes per module", minutes) + "</div>"));
    }

    // Shows the boards with a rename form for each class, the forms for a new board and a new
    // class, and the version settings. They post to the same address, where ChangeSettings picks
    // the branch by the action field.
    void Settings(const Request& req, Response& res) {
        auto s = Guard(req, res, false);
        if (!s)
            return;
        auto& db = **s->db;
        const std::string field = WebPage::CsrfField(s->csrf);
        std::string boards, boardOptions;
        {
            // The left join keeps a board that has no class yet: it gives one row whose class
            // columns are null.
            auto query = db.Prepare(
                "SELECT b.id, b.name, c.id, c.name FROM board b LEFT JOIN class c ON c.board_id = b.id "
                "ORDER BY b.position, c.position");
            // Holds the board of the previous row, with -1 for none yet. A heading and an option
            // are written when the id changes, so rows for boards 1, 1, 2 give two headings. This
            // relies on the rows of one board standing next to each other.
            std::int64_t current = -1;
            while (query.Next()) {
                if (query.Int(0) != current) {
                    current = query.Int(0);
                    boards += "<h2>" + E(query.Text(1)) + "</h2>";
                    boardOptions +=
                        "<option value=\"" + Num(current) + "\">" + E(query.Text(1)) + "</option>";
                }
                // A board without classes has its heading and its option by now, so a first class
                // can be added to it. There is just nothing to rename.
                if (query.IsNull(2))
                    continue;
                const std::string id = Num(query.Int(2));
                boards +=
                    "<form method=\"post\" action=\"/admin/settings\">" + field +
                    "<input type=\"hidden\" name=\"action\" value=\"rename-class\"><input type=\"hidden\" "
                    "name=\"id\" value=\"" +
                    id + "\"><label for=\"c" + id + "\">Class " + id + "</label><input id=\"c" + id +
                    "\" name=\"name\" value=\"" + E(query.Text(3)) +
                    "\" required><button class=\"secondary\" type=\"submit\">Rename</button></form>";
            }
        }
        std::string version;
        // The input names are the setting keys themselves, and ChangeSettings walks the same list,
        // so a new member gets both its field and its saving from there. A setting that is not
        // stored yet shows as an empty field.
        for (const char* member : CatalogueApi::kVersionMembers) {
            auto query = db.Prepare("SELECT value FROM setting WHERE key = ?");
            const std::string value = query.Bind(1, member).Next() ? query.Text(0) : "";
            version += "<label for=\"" + std::string(member) + "\">" + member + "</label><input id=\"" +
                       member + "\" name=\"" + member + "\" value=\"" + E(value) + "\">";
        }
        Page(
            res, "Boards and settings",
            Layout(*s, "Boards and settings",
                   Notice(req) + "<div class=\"card\">" + boards +
                       "<h2>Add a board</h2><form method=\"post\" action=\"/admin/settings\">" + field +
                       "<input type=\"hidden\" name=\"action\" value=\"add-board\"><label "
                       "for=\"board\">Name</label>"
                       "<input id=\"board\" name=\"name\" required><button type=\"submit\">Add the "
                       "board</button></form>"
                       "<h2>Add a class</h2><form method=\"post\" action=\"/admin/settings\">" +
                       field +
                       "<input type=\"hidden\" name=\"action\" value=\"add-class\"><label "
                       "for=\"board_id\">Board</label>"
                       "<select id=\"board_id\" name=\"board_id\">" +
                       boardOptions +
                       "</select><label for=\"class\">Name</label><input id=\"class\" name=\"name\" required>"
                       "<button type=\"submit\">Add the class</button></form></div>"
                       "<div class=\"card\"><h2>Version settings</h2><p class=\"muted\">Store links and "
                       "versions, "
                       "FAQ, privacy, terms and challenge terms, as the app's version check reads them; "
                       "paths are "
                       "relative to the content folder or full addresses.</p><form method=\"post\" "
                       "action=\"/admin/settings\">" +
                       field + "<input type=\"hidden\" name=\"action\" value=\"version\">" + version +
                       "<button type=\"submit\">Save the settings</button></form></div>"));
    }

    // Carries out one of four actions and redirects with its notice. The answer bad covers refused
    // values, unknown actions and failed writes alike.
    void ChangeSettings(const Request& req, Response& res) {
        auto s = Guard(req, res, true);
        if (!s)
            return;
        auto& db = **s->db;
        const std::string action = req.get_param_value("action");
        const std::string name = FormRules::Trim(req.get_param_value("name"));
        // Required by the three actions on boards and classes; the version form has no name field
        // and does not look at it. A name of spaces alone is empty after the trim and is refused.
        const bool named = !name.empty() && name.size() <= FormRules::kMaxText;
        std::string done = "bad";
        if (action == "version") {
            nlohmann::json settings = nlohmann::json::object();
            // Members that were not sent are left out of the object, while an emptied field is
            // sent and goes in as empty text.
            for (const char* member : CatalogueApi::kVersionMembers)
                if (req.has_param(member))
                    settings[member] = FormRules::Trim(req.get_param_value(member));
            std::string error;
            // The nested braces build an object whose member settings holds the collected values.
            // The error text is not shown, so a refusal appears as the general bad notice.
            if (SiteSettings::Apply(db, {{"settings", settings}}, error))
                done = "settings";
        } else if (action == "add-board" && named &&
                   db.Prepare("INSERT INTO board (name, position) VALUES (?, (SELECT coalesce(max(position), "
                              "0) + 1 FROM board))")
                       .Bind(1, name)
                       .Run()) {
            // The insert has already run as part of the condition. Had it failed, the remaining
            // comparisons would not match either and done would stay bad. The new position is the
            // highest plus one: 1 for the first board, 5 after 4.
            done = "board";
        } else if (action == "add-class" && named) {
            const auto boardId = FormRules::ParseCount(req.get_param_value("board_id"));
            // The position counts within the board, so the first class of a new board gets 1
            // whatever the other boards hold. The numbered ?1 puts the same board id into the row
            // and into the subquery.
            if (boardId && db.Prepare("INSERT INTO class (board_id, name, position) VALUES (?1, ?2, (SELECT "
                                      "coalesce(max(position), 0) + 1 FROM class WHERE board_id = ?1))")
                               .Bind(1, *boardId)
                               .Bind(2, name)
                               .Run())
                done = "class";
        } else if (action == "rename-class" && named) {
            const auto id = FormRules::ParseCount(req.get_param_value("id"));
            // An update that matches no row still succeeds, so the count of changes is what tells
            // an unknown class from a rename.
            if (id && db.Prepare("UPDATE class SET name = ? WHERE id = ?").Bind(1, name).Bind(2, *id).Run() &&
                db.Changes() == 1)
                done = "class";
        }
        Redirect(res, "/admin/settings?done=" + done);
    }

    // Both references are borrowed and have to outlive this object. The path below is a copy of
    // its own, used when modules are published or removed.
    ServerContext& ctx;
    Mailer& mailer;
    std::filesystem::path contentDir;
};

AdminConsole::AdminConsole(ServerContext& ctx, Mailer& mailer, std::filesystem::path contentDir)
    : pages(std::make_unique<Pages>(ctx, mailer, std::move(contentDir))) {}

// Defined here because the unique pointer needs the complete type of Pages to delete it, and the
// class body is known only in this file.
AdminConsole::~AdminConsole() = default;

void AdminConsole::Register(httplib::Server& server) {
    pages->RegisterRoutes(server);
}

// Draws horizontal bars as inline SVG, one row per entry in the order given and scaled to the
// largest value. The result is ready markup: title and labels are escaped inside, so callers pass
// plain text.
std::string AdminConsole::BarChart(const std::string& title,
                                   const std::vector<std::pair<std::string, double>>& bars) {
    // kBarSpace comes to 640 - 180 - 60 = 400 units, the length of the longest bar. The 60 leaves
    // room for the figure written after it.
    constexpr int kRow = 28, kLabel = 180, kWidth = 640, kBarSpace = kWidth - kLabel - 60;
    // An empty list, or one of zeros, leaves this at 0, which the width below has to allow for.
    double top = 0;
    for (const auto& bar : bars)
        top = std::max(top, bar.second);
    // Three bars need 28 * 3 + 32 = 116 units. The 32 holds the 8 above the first row and some
    // space below the last.
    const int height = kRow * static_cast<int>(bars.size()) + 32;
    std::string svg = "<h2>" + E(title) + "</h2><svg role=\"img\" aria-label=\"" + E(title) +
                      "\" viewBox=\"0 0 " + Num(kWidth) + " " + Num(height) +
                      "\" width=\"100%\" preserveAspectRatio=\"xMinYMin meet\">";
    int y = 8;
    for (const auto& [label, value] : bars) {
        // Adding 0.5 rounds to the nearest unit: with a top of 3, a value of 2 gives 266.67 and is
        // drawn as 267. The test keeps a chart of zeros from dividing by zero.
        const int width = top > 0 ? static_cast<int>(value / top * kBarSpace + 0.5) : 0;
        // The label is shortened before it is escaped, because a cut made afterwards could fall
        // inside an escaped character. Whole values are written without decimals and others with
        // one, so 12 stays 12 and 1.5 stays 1.5.
        svg += "<text x=\"0\" y=\"" + Num(y + 17) + "\">" + E(label.substr(0, 26)) + "</text><rect x=\"" +
               Num(kLabel) + "\" y=\"" + Num(y + 4) + "\" width=\"" + Num(width) +
               "\" height=\"18\" rx=\"4\" fill=\"#2F6FED\"/>"
               "<text x=\"" +
               Num(kLabel + width + 6) + "\" y=\"" + Num(y + 17) + "\">" +
               Fixed(value, value == static_cast<std::int64_t>(value) ? 0 : 1) + "</text>";
        y += kRow;
    }
    return svg + "</svg>";
}
