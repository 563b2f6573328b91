/*
 * Tells the application how many attempts an account has left on a challenge, and scores and
 * stores a finished one. Both handlers resolve the account from the request and read the same
 * figures through LimitsOf, so Status and Submit agree on what is left. Attempts are not kept as a
 * counter: each stored result is one used attempt. Submit therefore reads the limits, ranks the
 * result and inserts it inside one transaction.
 */
#include "server/ChallengeApi.h"

#include "server/FormRules.h"
#include "server/Reply.h"
#include "server/RequestAuth.h"
#include "server/ServerContext.h"

#include <cmath>
#include <cstdio>

using httplib::Request;
using httplib::Response;
using nlohmann::json;

namespace {
struct Limits {
    std::int64_t maxAttempts = 0;
    std::int64_t questions = 0;
    std::int64_t used = 0;
    // Stops at 0 when the limit was lowered after results came in: a limit of 3 with 5 results
    // gives 0, not -2.
    std::int64_t Remaining() const { return maxAttempts > used ? maxAttempts - used : 0; }
};

// The used attempts are counted from the stored results on each call. No value means that the
// module has no challenge row, which the callers answer as not available.
std::optional<Limits> LimitsOf(DbConnection& db, std::int64_t moduleId, std::int64_t accountId) {
    auto query = db.Prepare("SELECT max_attempts, question_count, (SELECT count(*) FROM challenge_result "
                            "WHERE module_id = ?1 AND account_id = ?2) FROM challenge WHERE module_id = ?1");
    if (!query.Bind(1, moduleId).Bind(2, accountId).Next())
        return std::nullopt;
    return Limits{query.Int(0), query.Int(1), query.Int(2)};
}

std::string Attempts(std::int64_t count) {
    return std::to_string(count) + (count == 1 ? " attempt" : " attempts");
}

// The challenge answers carry "message" besides "errors": the application shows "message".
void Refuse(Response& res, const std::string& reason) {
    json body = Reply::Refusal({reason});
    body["message"] = reason;
    Reply::Json(res, body);
}

std::string Clock(std::int64_t seconds) {
    char text[32];
    // Minutes do not roll over into hours: 75 seconds give "01:15" and 3600 give "60:00". Even the
    // largest 64-bit count needs 18 digits for the minutes, so the buffer is large enough.
    std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
    return text;
}

std::string Headline(std::int64_t right, std::int64_t total) {
    if (right == total)
        return "Excellent!";
    // Doubling avoids the fraction a division would lose: 5 of 10 passes, and with 5 questions 3
    // passes (6 >= 5) but 2 does not (4 < 5).
    if (right * 2 >= total)
        return "Well done!";
    return "Keep practising!";
}
} // namespace

void ChallengeApi::Register(httplib::Server& server, ServerContext& ctx) {
    server.Post("/api/ar-challenge/", [&ctx](const Request& req, Response& res) { Status(ctx, req, res); });
    server.Post("/api/submit-challenge/",
                [&ctx](const Request& req, Response& res) { Submit(ctx, req, res); });
}

void ChallengeApi::Status(ServerContext& ctx, const Request& req, Response& res) {
    auto db = ctx.db.Borrow();
    if (!db)
        return Reply::Unavailable(res);
    const auto accountId = RequestAuth::FromField(ctx, req, **db);
    if (!accountId)
        return Refuse(res, "Your session has ended. Please sign in again.");
    const auto moduleId = FormRules::ParseCount(req.get_param_value("challenge_id"));
    // An unreadable id and a module without a challenge both end as no limits and share one
    // refusal.
    const auto limits = moduleId ? LimitsOf(**db, *moduleId, *accountId) : std::nullopt;
    if (!limits)
        return Refuse(res, "This challenge is not available.");
    if (limits->Remaining() == 0)
        return Reply::Json(
            res, {{"status", false},
                  {"message", "You have used all " + Attempts(limits->maxAttempts) + " of this challenge."}});
    Reply::Json(res, {{"status", true}, {"message", "You have " + Attempts(limits->Remaining()) + " left."}});
}

void ChallengeApi::Submit(ServerContext& ctx, const Request& req, Response& res) {
    auto db = ctx.db.Borrow();
    if (!db)
        return Reply::Unavailable(res);
    const auto accountId = RequestAuth::FromField(ctx, req, **db);
    if (!accountId)
        return Refuse(res, "Your session has ended. Please sign in again.");
    const auto moduleId = FormRules::ParseCount(req.get_param_value("challenge_id"));
    const auto total = FormRules::ParseCount(req.get_param_value("total_question"));
    const auto right = FormRules::ParseCount(req.get_param_value("right_answer"));
    const auto wrong = FormRules::ParseCount(req.get_param_value("wrong_answer"));
    const auto duration = FormRules::ParseCount(req.get_param_value("duration"));
    if (!moduleId || !total || !right || !wrong || !duration)
        return Refuse(res, "The result could not be read.");

    // Opened before the limits are read, so the count of used attempts, the rank and the insert
    // belong to one transaction. The refusals below leave without a commit and use up no attempt.
    Transaction transaction(**db);
    if (!transaction.Began())
        return Reply::Unavailable(res);
    const auto limits = LimitsOf(**db, *moduleId, *accountId);
    if (!limits)
        return Refuse(res, "This challenge is not available.");
    // The figures come from the application, so they must fit the stored question count and add
    // up: for 10 questions, 7 right and 3 wrong pass, 7 and 2 do not.
    if (*total != limits->questions || *right + *wrong != *total)
        return Refuse(res, "The result does not match this challenge.");
    if (limits->Remaining() == 0)
        return Refuse(res, "You have used all " + Attempts(limits->maxAttempts) + " of this challenge.");

    // Rank among every result of this challenge, this one included: more right answers first, then
    // the shorter time; the percentile is the share of results ranked at or below this one.
    std::int64_t results = 1;
    // Both counts start at 1 for this result, which is not in the table yet. With 7 right in 60
    // seconds against stored results of 8 in 50, 7 in 60, 7 in 40 and 5 in 30, two rank at or
    // below it, so 3 of 5 gives 60. The first result of a challenge gets 100.
    std::int64_t atOrBelow = 1;
    {
        // sum over no rows is NULL, hence the coalesce for a challenge without results.
        auto rank = (*db)->Prepare(
            "SELECT count(*), coalesce(sum(CASE WHEN right_answer < ?1 OR (right_answer = ?1 AND "
            "duration >= ?2) THEN 1 ELSE 0 END), 0) FROM challenge_result WHERE module_id = ?3");
        if (!rank.Bind(1, *right).Bind(2, *duration).Bind(3, *moduleId).Next())
            return Reply::Unavailable(res);
        results += rank.Int(0);
        atOrBelow += rank.Int(1);
    }
    const auto percentile = static_cast<std::int64_t>(
        std::lround(100.0 * static_cast<double>(atOrBelow) / static_cast<double>(results)));
    // The limits were read before this result is stored, so it is subtracted here. The check above
    // guarantees at least one remaining, so this cannot fall below 0.
    const std::int64_t remaining = limits->Remaining() - 1;
    json data = {{"headerMessage", Headline(*right, *total)},
                 {"score", std::to_string(*right) + "/" + std::to_string(*total)},
                 {"time", Clock(*duration)},
                 {"percentile", std::to_string(percentile)},
                 {"footerMessage", remaining > 0 ? "You have " + Attempts(remaining) + " left."
                                                 : std::string("You have used all your attempts.")},
                 {"remaining_attempts", remaining}};
    // The texts are taken from data, so the stored row holds the same words the application
    // receives. The percentile is kept as it stood at this submission; later results do not change
    // it.
    const bool stored =
        (*db)
            ->Prepare("INSERT INTO challenge_result (account_id, module_id, total_question, right_answer, "
                      "wrong_answer, duration, header_message, score, time, percentile, footer_message, "
                      "submitted_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .Bind(1, *accountId)
            .Bind(2, *moduleId)
            .Bind(3, *total)
            .Bind(4, *right)
            .Bind(5, *wrong)
            .Bind(6, *duration)
            .Bind(7, data["headerMessage"].get<std::string>())
            .Bind(8, data["score"].get<std::string>())
            .Bind(9, data["time"].get<std::string>())
            .Bind(10, data["percentile"].get<std::string>())
            .Bind(11, data["footerMessage"].get<std::string>())
            .Bind(12, ctx.now())
            .Run();
    // The answer is sent after the commit, so the application sees a score just for an attempt
    // that was stored.
    if (!stored || !transaction.Commit())
        return Reply::Unavailable(res);
    Reply::Json(res, {{"status", true}, {"data", data}});
}
