/*
 * Serves the account routes: signing in and out, signing up, reading and changing the profile,
 * registering a teacher's class and changing the password. A handler checks its input, borrows a
 * database connection or gets one from RequestAuth::SignedIn, runs its statements and writes one
 * JSON answer through Reply. Login issues the token that later requests send in the X-API-KEY
 * header. Login and ChangePassword share the same limiter, keyed by peer address and e-mail, so
 * wrong passwords at either count together. The handlers keep no state of their own between
 * requests; it lives in the database and the shared ServerContext.
 */
#include "server/AccountApi.h"

#include "server/DisabledAccounts.h"
#include "server/FormRules.h"
#include "server/Reply.h"
#include "server/RequestAuth.h"
#include "server/ServerContext.h"
#include "server/SignInLimiter.h"
#include "server/TokenStore.h"

using httplib::Request;
using httplib::Response;
using nlohmann::json;

namespace {
// Stored in the account's type column; the sign-up form sends the same values as the texts 0 and
// 1.
constexpr int kStudent = 0;
constexpr int kTeacher = 1;
// One text for an unknown address, a wrong password and oversized input, so the answer does not
// tell whether an account exists.
constexpr const char* kBadSignIn = "Invalid e-mail or password.";
constexpr const char* kControlCharacters = "Names may not contain control characters.";

std::string Param(const Request& req, const char* name) {
    // A missing parameter comes back as an empty string, which is why the handlers test for empty
    // rather than for absent. UpdateProfile needs that difference for one field and asks
    // has_param.
    return req.get_param_value(name);
}

// Teachers are identified by their own class (registered after sign-up), pupils by their grade.
json ClassIdOf(DbConnection& db, std::int64_t accountId, int type, const Query& account, int gradeColumn) {
    // The account query must still stand on its row, because the grade is read from it by column
    // index. A teacher who has not registered a class, or an account without a grade, gets JSON
    // null.
    if (type == kTeacher) {
        auto query = db.Prepare("SELECT id FROM virtual_class WHERE teacher_id = ?");
        if (query.Bind(1, accountId).Next())
            return std::to_string(query.Int(0));
        return nullptr;
    }
    if (account.IsNull(gradeColumn))
        return nullptr;
    return std::to_string(account.Int(gradeColumn));
}

json LatestChallenge(DbConnection& db, std::int64_t accountId) {
    json list = json::array();
    // The highest id is taken as the latest result. The answer is a list of one entry, or an empty
    // list when there are no results, so a client reads the same shape in both cases.
    auto query =
        db.Prepare("SELECT header_message, score, time, percentile, footer_message FROM challenge_result "
                   "WHERE account_id = ? ORDER BY id DESC LIMIT 1");
    if (query.Bind(1, accountId).Next())
        list.push_back({{"headerMessage", query.Text(0)},
                        {"score", query.Text(1)},
                        {"time", query.Text(2)},
                        {"percentile", query.Text(3)},
                        {"footerMessage", query.Text(4)}});
    return list;
}

std::optional<std::string> EmailOf(DbConnection& db, std::int64_t accountId) {
    auto query = db.Prepare("SELECT email FROM account WHERE id = ?");
    if (!query.Bind(1, accountId).Next())
        return std::nullopt;
    return query.Text(0);
}

// Empty when the account row is gone. Callers compare the result with kTeacher directly, and an
// empty optional is unequal to it, so a missing account is refused like a pupil.
std::optional<int> TypeOf(DbConnection& db, std::int64_t accountId) {
    auto query = db.Prepare("SELECT type FROM account WHERE id = ?");
    if (!query.Bind(1, accountId).Next())
        return std::nullopt;
    return static_cast<int>(query.Int(0));
}

} // namespace

// The handlers hold ctx by reference, so it must outlive the server.
void AccountApi::Register(httplib::Server& server, ServerContext& ctx) {
    server.Post("/api/login/", [&ctx](const Request& req, Response& res) { Login(ctx, req, res); });
    server.Post("/api/sign-up/", [&ctx](const Request& req, Response& res) { SignUp(ctx, req, res); });
    server.Get("/api/profile/", [&ctx](const Request& req, Response& res) { Profile(ctx, req, res); });
    server.Post("/api/profile/", [&ctx](const Request& req, Response& res) { UpdateProfile(ctx, req, res); });
    server.Get("/api/logout/", [&ctx](const Request& req, Response& res) { Logout(ctx, req, res); });
    server.Get("/api/register-class/",
               [&ctx](const Request& req, Response& res) { RegisterClass(ctx, req, res); });
    server.Post("/api/change-password/",
                [&ctx](const Request& req, Response& res) { ChangePassword(ctx, req, res); });
}

json AccountApi::UserData(const ServerContext& ctx, DbConnection& db, std::int64_t accountId) {
    auto query = db.Prepare("SELECT email, first_name, last_name, type, collaboration, school, city, "
                            "grade_class_id, avatar FROM account WHERE id = ?");
    // JSON null stands for a missing account; Profile turns it into a bad token answer. Numbers
    // are sent as strings, so account 42 has the id "42".
    if (!query.Bind(1, accountId).Next())
        return nullptr;
    const int type = static_cast<int>(query.Int(3));
    return {{"id", std::to_string(accountId)},
            {"email_id", query.Text(0)},
            {"first_name", query.Text(1)},
            {"last_name", query.Text(2)},
            {"type", std::to_string(type)},
            {"collaboration", std::to_string(query.Int(4))},
            {"school", query.Text(5)},
            {"city", query.Text(6)},
            {"class_id", ClassIdOf(db, accountId, type, query, 7)},
            {"profile_pic", ctx.ContentUrl(query.Text(8))},
            {"challenge", LatestChallenge(db, accountId)}};
}

void AccountApi::Login(ServerContext& ctx, const Request& req, Response& res) {
    const std::string email = FormRules::Trim(Param(req, "username"));
    // The password is taken as typed, without trimming, here and in SignUp alike; trimming in one
    // place alone would make a password with outer spaces fail to match its hash.
    const std::string password = Param(req, "password");
    if (email.empty() || password.empty())
        return Reply::Refuse(res, {"Enter your e-mail and password."});
    // Oversized input is turned away before it costs a connection or a hash, and it is not counted
    // as a failed attempt.
    if (email.size() > FormRules::kMaxEmail || password.size() > FormRules::kMaxPassword)
        return Reply::Refuse(res, {kBadSignIn});
    auto db = ctx.db.Borrow();
    if (!db)
        return Reply::Unavailable(res);
    // Checked before the password, so a locked pair is refused even with the right one and costs
    // no hash.
    if (SignInLimiter::IsLocked(**db, req.remote_addr, email, ctx.now()))
        return Reply::Refuse(res, {SignInLimiter::kLockedMessage});
    std::optional<std::int64_t> accountId;
    std::string hash;
    {
        // The inner block ends the query before the hashing and before the limiter uses the same
        // connection.
        auto query = (*db)->Prepare("SELECT id, password_hash FROM account WHERE email = ?");
        if (query.Bind(1, email).Next()) {
            accountId = query.Int(0);
            hash = query.Text(1);
        }
    }
    // For an unknown address the comma expression still puts the password through the hasher and
    // then yields false. Answering at once would let the response time show which addresses are
    // registered.
    const bool verified =
        accountId ? ctx.hasher.Verify(hash, password) : (ctx.hasher.VerifyNothing(password), false);
    if (!verified) {
        SignInLimiter::RecordFailure(**db, req.remote_addr, email, ctx.now());
        return Reply::Refuse(res, {kBadSignIn});
    }
    SignInLimiter::RecordSuccess(**db, req.remote_addr, email);
    // Asked after the password has matched, so a caller without it cannot learn that the account
    // is disabled.
    if (DisabledAccounts::IsDisabled(**db, *accountId))
        return Reply::Refuse(res, {"This account is disabled. Please ask your school."});
    const auto token = TokenStore::Issue(**db, *accountId, ctx.now());
    if (!token)
        return Reply::Unavailable(res);
    json body = Reply::Success("Signed in successfully.");
    body["api_token"] = *token;
    body["user_data"] = UserData(ctx, **db, *accountId);
    Reply::Json(res, body);
}

void AccountApi::SignUp(ServerContext& ctx, const Request& req, Response& res) {
    const std::string email = FormRules::Trim(Param(req, "email"));
    const std::string password = Param(req, "password");
    const std::string firstName = FormRules::Trim(Param(req, "first_name"));
    const std::string type = Param(req, "type");
    const std::string school = FormRules::Trim(Param(req, "school"));
    const std::string city = FormRules::Trim(Param(req, "city"));
    const auto classId = FormRules::ParseCount(FormRules::Trim(Param(req, "class")));
    const std::string collaboration = Param(req, "collaboration");

    // Problems are collected rather than returned one by one, so the form can show them together.
    std::vector<std::string> errors;
    if (!FormRules::IsEmail(email))
        errors.push_back("Enter a valid e-mail address.");
    if (auto problem = FormRules::PasswordProblem(password))
        errors.push_back(*problem);
    if (Param(req, "confirm_password") != password)
        errors.push_back("Passwords do not match.");
    if (firstName.empty())
        errors.push_back("Enter your first name.");
    if (type != "0" && type != "1")
        errors.push_back("Choose student or teacher.");
    if (school.empty())
        errors.push_back("Enter school name.");
    if (city.empty())
        errors.push_back("Enter city name.");
    if (firstName.size() > FormRules::kMaxText || school.size() > FormRules::kMaxText ||
        city.size() > FormRules::kMaxText)
        errors.push_back("Names may have at most 200 characters.");
    if (!FormRules::IsPlainText(firstName) || !FormRules::IsPlainText(school) ||
        !FormRules::IsPlainText(city))
        errors.push_back(kControlCharacters);
    // A pupil's collaboration value is not checked, because the insert below ignores it.
    if (type == "1" && collaboration != "0" && collaboration != "1")
        errors.push_back("Choose a collaboration option.");

    auto db = ctx.db.Borrow();
    if (!db)
        return Reply::Unavailable(res);
    // Stays false for a class that is missing, unreadable as a number or not in the table. Passing
    // this check is also what makes reading *classId in the insert valid.
    bool classKnown = false;
    if (classId) {
        auto query = (*db)->Prepare("SELECT 1 FROM class WHERE id = ?");
        classKnown = query.Bind(1, *classId).Next();
    }
    if (!classKnown)
        errors.push_back("Select your class.");
    if (!errors.empty())
        return Reply::Refuse(res, errors);

    // Hashing waits until the whole form has passed, so a refused form does not pay for it.
    const auto hash = ctx.hasher.Hash(password);
    if (!hash)
        return Reply::Unavailable(res);
    // Collaboration is stored as 0 just for a teacher who sent 0. A pupil who sends 0 is stored
    // with 1.
    const bool teacher = type == "1";
    const bool inserted =
        (*db)
            ->Prepare(
                "INSERT INTO account (email, password_hash, first_name, type, collaboration, school, city, "
                "grade_class_id, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .Bind(1, email)
            .Bind(2, *hash)
            .Bind(3, firstName)
            .Bind(4, teacher ? kTeacher : kStudent)
            .Bind(5, teacher && collaboration == "0" ? 0 : 1)
            .Bind(6, school)
            .Bind(7, city)
            .Bind(8, *classId)
            .Bind(9, ctx.now())
            .Run();
    // No lookup for the address comes first: the insert itself decides, and a failed one is
    // answered as an address already taken.
    if (!inserted)
        return Reply::Refuse(res, {"This e-mail address is already registered."});
    Reply::Json(res,
                Reply::Success("Registration successful. Please sign in with your e-mail and password."));
}

void AccountApi::Profile(ServerContext& ctx, const Request& req, Response& res) {
    // SignedIn is given the response, and the handler adds nothing when the result is empty. The
    // names bound below refer into signedIn, which therefore has to live to the end of the
    // handler.
    auto signedIn = RequestAuth::SignedIn(ctx, req, res);
    if (!signedIn)
        return;
    auto& [db, accountId] = *signedIn;
    json user = UserData(ctx, **db, accountId);
    if (user.is_null())
        return Reply::BadToken(res);
    Reply::Json(res, {{"status", true}, {"user_data", user}});
}

void AccountApi::UpdateProfile(ServerContext& ctx, const Request& req, Response& res) {
    auto signedIn = RequestAuth::SignedIn(ctx, req, res);
    if (!signedIn)
        return;
    auto& [db, accountId] = *signedIn;
    const std::string firstName = FormRules::Trim(Param(req, "first_name"));
    if (firstName.empty())
        return Reply::Refuse(res, {"Enter your first name."});
    if (firstName.size() > FormRules::kMaxText)
        return Reply::Refuse(res, {"Names may have at most 200 characters."});
    if (!FormRules::IsPlainText(firstName))
        return Reply::Refuse(res, {kControlCharacters});
    // Left empty when the field is not sent. It is then bound as null, and coalesce keeps the
    // stored value: with 1 stored, no field leaves 1, while a sent 0 replaces it.
    std::optional<int> collaboration;
    if (req.has_param("collaboration")) {
        const std::string value = Param(req, "collaboration");
        if (value != "0" && value != "1")
            return Reply::Refuse(res, {"Choose a collaboration option."});
        if (TypeOf(**db, accountId) != kTeacher)
            return Reply::Refuse(res, {"Only teachers choose a collaboration option."});
        collaboration = value == "0" ? 0 : 1;
    }
    const bool updated =
        (*db)
            ->Prepare(
                "UPDATE account SET first_name = ?, collaboration = coalesce(?, collaboration) WHERE id = ?")
            .Bind(1, firstName)
            .Bind(2, collaboration ? std::optional<std::int64_t>(*collaboration) : std::nullopt)
            .Bind(3, accountId)
            .Run();
    if (!updated)
        return Reply::Unavailable(res);
    Reply::Json(res, Reply::Success("Profile updated successfully."));
}

void AccountApi::Logout(ServerContext& ctx, const Request& req, Response& res) {
    auto db = ctx.db.Borrow();
    if (!db)
        return Reply::Unavailable(res);
    // Works from the header's token alone, without SignedIn; a token that cannot be revoked gets
    // the bad token answer.
    if (!TokenStore::Revoke(**db, req.get_header_value("X-API-KEY")))
        return Reply::BadToken(res);
    Reply::Json(res, Reply::Success("Signed out successfully."));
}

void AccountApi::RegisterClass(ServerContext& ctx, const Request& req, Response& res) {
    auto signedIn = RequestAuth::SignedIn(ctx, req, res);
    if (!signedIn)
        return;
    auto& [db, accountId] = *signedIn;
    if (TypeOf(**db, accountId) != kTeacher) {
        json body = Reply::Refusal({"Only teachers register a class."});
        // The same text goes into a message field as well, the field the two successful answers of
        // this route also carry.
        body["message"] = "Only teachers register a class.";
        return Reply::Json(res, body);
    }
    {
        // Makes the call repeatable: a teacher who already has a class gets its id back and no
        // second row is added.
        auto query = (*db)->Prepare("SELECT id FROM virtual_class WHERE teacher_id = ?");
        if (query.Bind(1, accountId).Next())
            return Reply::Json(res, {{"status", true},
                                     {"message", "Class already registered."},
                                     {"class_id", std::to_string(query.Int(0))}});
    }
    auto insert =
        (*db)->Prepare("INSERT INTO virtual_class (teacher_id, created_at) VALUES (?, ?) RETURNING id");
    // Next both runs the insert and steps to the returned row, so the new id is read without
    // another query.
    if (!insert.Bind(1, accountId).Bind(2, ctx.now()).Next())
        return Reply::Unavailable(res);
    Reply::Json(res, {{"status", true},
                      {"message", "Class registered successfully."},
                      {"class_id", std::to_string(insert.Int(0))}});
}

void AccountApi::ChangePassword(ServerContext& ctx, const Request& req, Response& res) {
    auto signedIn = RequestAuth::SignedIn(ctx, req, res);
    if (!signedIn)
        return;
    auto& [db, accountId] = *signedIn;
    // The limiter needs the e-mail, which the request does not carry, so it is read from the
    // account.
    const auto email = EmailOf(**db, accountId);
    if (!email)
        return Reply::BadToken(res);
    const std::string oldPassword = Param(req, "old_password");
    const std::string newPassword = Param(req, "new_password");
    std::vector<std::string> errors;
    if (auto problem = FormRules::PasswordProblem(newPassword))
        errors.push_back(*problem);
    if (Param(req, "confirm_password") != newPassword)
        errors.push_back("Passwords do not match.");
    if (newPassword == oldPassword)
        errors.push_back("The new password must differ from the old one.");
    // Mistakes in the new password are answered before the old one is tried, so they do not count
    // towards the lock.
    if (!errors.empty())
        return Reply::Refuse(res, errors);
    if (SignInLimiter::IsLocked(**db, req.remote_addr, *email, ctx.now()))
        return Reply::Refuse(res, {SignInLimiter::kLockedMessage});
    std::string hash;
    {
        auto query = (*db)->Prepare("SELECT password_hash FROM account WHERE id = ?");
        if (query.Bind(1, accountId).Next())
            hash = query.Text(0);
    }
    // The length test comes first and spares hashing an oversized text, yet such an attempt is
    // still recorded as a failure, unlike in Login.
    if (oldPassword.size() > FormRules::kMaxPassword || !ctx.hasher.Verify(hash, oldPassword)) {
        SignInLimiter::RecordFailure(**db, req.remote_addr, *email, ctx.now());
        return Reply::Refuse(res, {"The old password is not correct."});
    }
    SignInLimiter::RecordSuccess(**db, req.remote_addr, *email);
    const auto newHash = ctx.hasher.Hash(newPassword);
    // A failed hash skips the update. Either failure returns here, so other sessions are ended
    // after the new password is stored and not before.
    if (!newHash || !(*db)
                         ->Prepare("UPDATE account SET password_hash = ? WHERE id = ?")
                         .Bind(1, *newHash)
                         .Bind(2, accountId)
                         .Run())
        return Reply::Unavailable(res);
    // Whoever else held a session of this account (perhaps with the old password) is signed out.
    TokenStore::RevokeOthers(**db, accountId, req.get_header_value("X-API-KEY"));
    Reply::Json(res, Reply::Success("Password changed successfully."));
}
