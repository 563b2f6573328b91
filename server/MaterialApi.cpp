/*
 * Serves two POST routes: one returns a module's assessment, videos or notes, the other grades
 * posted answers and stores the score. Both borrow a pooled connection and answer as unavailable
 * when there is none. Grading takes the right options and marks from the database, and stores a
 * result only after the whole submission has been checked. Ids and numbers go out as strings in
 * the material answers, while a submission must send its ids as JSON numbers.
 */
#include "server/MaterialApi.h"

#include "server/FormRules.h"
#include "server/Reply.h"
#include "server/RequestAuth.h"
#include "server/ServerContext.h"

#include <map>
#include <set>

using httplib::Request;
using httplib::Response;
using nlohmann::json;

namespace {
// The common frame of the material answers. data starts as an empty array, so clients find an
// array there even when nothing was found.
json Material(int statusCode, bool found) {
    return {{"status", found}, {"statusCode", statusCode}, {"data", json::array()}};
}

// Without an assessment row the answer is 404, even if the module has questions.
json Assessment(DbConnection& db, std::int64_t moduleId) {
    auto head = db.Prepare("SELECT total_duration FROM assessment WHERE module_id = ?");
    if (!head.Bind(1, moduleId).Next())
        return Material(404, false);
    json body = Material(200, true);
    body["total_duration"] = std::to_string(head.Int(0));
    // The join gives one row per option, and a question without options does not appear. Ordering
    // by question id keeps each question's rows together, which the grouping below depends on.
    auto rows =
        db.Prepare("SELECT q.id, q.text, q.marks, q.option_type, o.id, o.text FROM question q "
                   "JOIN answer_option o ON o.question_id = q.id WHERE q.module_id = ? ORDER BY q.id, o.id");
    rows.Bind(1, moduleId);
    std::int64_t current = -1;
    // A reference into body, so the loop fills the reply in place.
    json& data = body["data"];
    while (rows.Next()) {
        // A changed id opens a new question. Rows for options 1 and 2 of question 7 and option 3
        // of question 9 give two entries, with two options and one.
        if (rows.Int(0) != current) {
            current = rows.Int(0);
            data.push_back({{"id", std::to_string(current)},
                            {"question", rows.Text(1)},
                            {"marks", std::to_string(rows.Int(2))},
                            {"option_type", std::to_string(rows.Int(3))},
                            {"options", json::array()}});
        }
        // The right options stay on the server: the answers are graded here.
        data.back()["options"].push_back({{"id", std::to_string(rows.Int(4))}, {"content", rows.Text(5)}});
    }
    return body;
}

// Thumbnails and links are stored in a form that ContentUrl turns into addresses for the client. A
// module without videos gives 404 with an empty list.
json Videos(const ServerContext& ctx, DbConnection& db, std::int64_t moduleId) {
    auto rows =
        db.Prepare("SELECT id, title, thumb, owner, time, link FROM video WHERE module_id = ? ORDER BY id");
    rows.Bind(1, moduleId);
    json data = json::array();
    while (rows.Next())
        data.push_back({{"id", std::to_string(rows.Int(0))},
                        {"title", rows.Text(1)},
                        {"thumb", ctx.ContentUrl(rows.Text(2))},
                        {"owner", rows.Text(3)},
                        {"time", rows.Text(4)},
                        {"link", ctx.ContentUrl(rows.Text(5))}});
    json body = Material(data.empty() ? 404 : 200, !data.empty());
    body["data"] = data;
    return body;
}

json Notes(const ServerContext& ctx, DbConnection& db, std::int64_t moduleId) {
    auto rows =
        db.Prepare("SELECT id, title, owner, section, link FROM note WHERE module_id = ? ORDER BY id");
    rows.Bind(1, moduleId);
    json data = json::array();
    while (rows.Next()) {
        const std::int64_t section = rows.Int(3);
        // A text note carries its text in "link"; a document carries its address.
        data.push_back({{"id", std::to_string(rows.Int(0))},
                        {"title", rows.Text(1)},
                        {"owner", rows.Text(2)},
                        {"content_section", std::to_string(section)},
                        {"link", section == 1 ? ctx.ContentUrl(rows.Text(4)) : rows.Text(4)}});
    }
    // The status follows from the rows found, so an unknown module and one without notes get the
    // same 404.
    json body = Material(data.empty() ? 404 : 200, !data.empty());
    body["data"] = data;
    return body;
}

// The reason goes out twice: through Reply::Refusal and as "message", the field that a graded
// submission also uses.
void RefuseSubmission(Response& res, const std::string& reason) {
    json body = Reply::Refusal({reason});
    body["message"] = reason;
    Reply::Json(res, body);
}

// Accepts only whole JSON numbers from 0 up: "12", 1.5 and -1 all give nothing.
std::optional<std::int64_t> IdOf(const json& value) {
    if (!value.is_number_unsigned() && !(value.is_number_integer() && value.get<std::int64_t>() >= 0))
        return std::nullopt;
    return value.get<std::int64_t>();
}
} // namespace

void MaterialApi::Register(httplib::Server& server, ServerContext& ctx) {
    server.Post("/api/material", [&ctx](const Request& req, Response& res) { Material(ctx, req, res); });
    server.Post("/api/submit_content_material",
                [&ctx](const Request& req, Response& res) { SubmitAssessment(ctx, req, res); });
}

void MaterialApi::Material(ServerContext& ctx, const Request& req, Response& res) {
    // A form field that was not sent reads as an empty string, so a missing type fails the test
    // below just as an unknown one does.
    const auto moduleId = FormRules::ParseCount(req.get_param_value("content"));
    const std::string type = req.get_param_value("type");
    if (!moduleId || (type != "1" && type != "2" && type != "3")) {
        // The leading :: picks the helper above; inside this class the plain name would find the
        // member function.
        json body = ::Material(400, false);
        body["errors"] = {"Content and material type are required."};
        return Reply::Json(res, body);
    }
    auto db = ctx.db.Borrow();
    if (!db)
        return Reply::Unavailable(res);
    if (type == "1")
        return Reply::Json(res, Assessment(**db, *moduleId));
    if (type == "2")
        return Reply::Json(res, Videos(ctx, **db, *moduleId));
    // type was limited to three values above, so only "3" is left.
    Reply::Json(res, Notes(ctx, **db, *moduleId));
}

// Checks the account, then the shape of the body, then each answer against the module's own
// questions. The first failure refuses the whole submission, so no part of it is graded.
void MaterialApi::SubmitAssessment(ServerContext& ctx, const Request& req, Response& res) {
    auto db = ctx.db.Borrow();
    if (!db)
        return Reply::Unavailable(res);
    const auto accountId = RequestAuth::FromHeader(ctx, req, **db);
    if (!accountId) {
        const std::string reason = "Your session has ended. Please sign in again.";
        return RefuseSubmission(res, reason);
    }
    // With exceptions turned off, malformed text gives a discarded value, which is not an object
    // and is refused below.
    const json body = json::parse(req.body, nullptr, false);
    // The order matters: body is const, and reading a missing member of a const object with [] is
    // undefined, so contains comes first.
    if (!body.is_object() || !body.contains("content_id") || !body.contains("collection") ||
        !body["collection"].is_array())
        return RefuseSubmission(res, "The answers could not be read.");
    const auto moduleId = IdOf(body["content_id"]);
    if (!moduleId)
        return RefuseSubmission(res, "The answers could not be read.");

    // The right options and marks of every question of this module's assessment.
    std::map<std::int64_t, std::set<std::int64_t>> right;
    // options holds every option of a question, to tell a wrong answer from one that does not
    // belong here; right holds only the correct ones.
    std::map<std::int64_t, std::set<std::int64_t>> options;
    std::map<std::int64_t, std::int64_t> marks;
    auto rows = (*db)->Prepare("SELECT q.id, q.marks, o.id, o.is_right FROM question q "
                               "JOIN answer_option o ON o.question_id = q.id WHERE q.module_id = ?");
    rows.Bind(1, *moduleId);
    while (rows.Next()) {
        // Repeated for each option of the question with the same value. A question without options
        // gives no row and so does not count towards the total.
        marks[rows.Int(0)] = rows.Int(1);
        options[rows.Int(0)].insert(rows.Int(2));
        if (rows.Int(3) != 0)
            right[rows.Int(0)].insert(rows.Int(2));
    }
    if (marks.empty())
        return RefuseSubmission(res, "This content has no assessment.");

    // An entry such as {"Key": 7, "Value": [12, 13]} becomes chosen[7] = {12, 13}.
    std::map<std::int64_t, std::set<std::int64_t>> chosen;
    for (const json& answer : body["collection"]) {
        if (!answer.is_object() || !answer.contains("Key") || !answer.contains("Value") ||
            !answer["Value"].is_array())
            return RefuseSubmission(res, "The answers could not be read.");
        const auto questionId = IdOf(answer["Key"]);
        // The last test refuses a second entry for the same question, which would otherwise be
        // merged with the first.
        if (!questionId || !marks.count(*questionId) || chosen.count(*questionId))
            return RefuseSubmission(res, "The answers do not belong to this assessment.");
        // Creates the entry even when Value is empty, so a repeated question is noticed in that
        // case too.
        auto& picked = chosen[*questionId];
        for (const json& option : answer["Value"]) {
            const auto optionId = IdOf(option);
            if (!optionId || !options[*questionId].count(*optionId))
                return RefuseSubmission(res, "The answers do not belong to this assessment.");
            // As a set, the choice does not depend on order, and an option named twice counts
            // once.
            picked.insert(*optionId);
        }
    }
    std::int64_t score = 0;
    std::int64_t total = 0;
    // Goes through all questions of the module, so one left out still adds to the total. Marks are
    // given only for exactly the right set: with marks 2 and 3, right sets {12, 13} and {20}, and
    // choices {12} and {20}, the score is 3 out of 5.
    for (const auto& [questionId, mark] : marks) {
        total += mark;
        const auto found = chosen.find(questionId);
        if (found != chosen.end() && found->second == right[questionId])
            score += mark;
    }
    // Each submission adds a row of its own. If it cannot be stored, no score is sent, so a pupil
    // does not see a result that was not kept.
    if (!(*db)
             ->Prepare("INSERT INTO assessment_result (account_id, module_id, score, total, submitted_at) "
                       "VALUES (?, ?, ?, ?, ?)")
             .Bind(1, *accountId)
             .Bind(2, *moduleId)
             .Bind(3, score)
             .Bind(4, total)
             .Bind(5, ctx.now())
             .Run())
        return Reply::Unavailable(res);
    Reply::Json(res, {{"status", true},
                      {"message", "You scored " + std::to_string(score) + " out of " + std::to_string(total) +
                                      " marks."},
                      {"score", score},
                      {"total", total}});
}
