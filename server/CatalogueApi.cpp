/*
 * Turns the application's form posts and GET requests into database work and JSON answers.
 * Register maps each path to a static handler that keeps no state of its own: it obtains a
 * database connection, directly or along with the account through RequestAuth, checks the fields,
 * runs its statements and writes one reply. The catalogue answer is built as text, with Entry
 * making one module and WriteCategory grouping the entries that Contents gathers from ordered
 * rows. Handlers that change a counter or an average together with a row do both in one
 * transaction, so the figures shown in the catalogue follow the stored views and ratings.
 */
#include "server/CatalogueApi.h"

#include "server/FormRules.h"
#include "server/JsonWriter.h"
#include "server/LaunchDate.h"
#include "server/Reply.h"
#include "server/RequestAuth.h"
#include "server/ServerContext.h"

#include <algorithm>
#include <cmath>

using httplib::Request;
using httplib::Response;
using nlohmann::json;

// Version starts each of these as an empty string, so a member without a stored row is still
// present in the answer. The list also works as a filter: apart from "banners", a setting whose
// key is missing here is not sent. The array size is repeated in the header and has to change with
// the list.
const char* const CatalogueApi::kVersionMembers[13] = {"vuforia_android_version",
                                                       "vuforia_android_link",
                                                       "vuforia_ios_version",
                                                       "vuforia_ios_link",
                                                       "arcore_android_version",
                                                       "arcore_android_link",
                                                       "arkit_ios_version",
                                                       "arkit_ios_link",
                                                       "faq",
                                                       "privacy_policy",
                                                       "terms_and_condition",
                                                       "challenge_terms_and_condition",
                                                       "message"};

namespace {
// Contents compares the request's platform with these exactly, case included, and then binds it
// against bundle.platform, so the spelling here has to equal the stored one.
constexpr const char* kPlatforms[] = {"AndroidVuforia", "IOSVuforia", "ARCore", "ARKit"};
// Counted in bytes, since it is compared with std::string::size; a device id with accented letters
// reaches the limit with fewer characters.
constexpr std::size_t kMaxDeviceId = 128;

// Lets the handlers answer an unknown id with a refusal before they write anything that refers to
// it.
bool ModuleExists(DbConnection& db, std::int64_t moduleId) {
    return db.Prepare("SELECT 1 FROM module WHERE id = ?").Bind(1, moduleId).Next();
}

// Columns of the catalogue query, in order.
constexpr const char* kCatalogueColumns =
    "SELECT c.name, m.id, m.name, m.thumbnail, m.description, m.views, m.reviews, m.rating, m.kind, "
    "m.collaborator_name, m.collaborator_description, m.collaborator_image, m.launch_date, b.file, "
    "b.asset_name, "
    "b.version, EXISTS (SELECT 1 FROM rating r WHERE r.module_id = m.id AND r.account_id = ?) "
    "FROM module m JOIN category c ON c.id = m.category_id "
    "LEFT JOIN bundle b ON b.module_id = m.id AND b.platform = ? ";
// Contents detects a new category by comparing neighbouring rows, so the rows of one category must
// be adjacent. The category id after the position keeps two categories that share a position from
// interleaving.
constexpr const char* kCatalogueOrder = "ORDER BY c.position, c.id, m.id";

// One module of the catalogue, its members in name order (see JsonWriter).
std::string Entry(const ServerContext& ctx, const Query& row, bool signedIn) {
    // Entry reads the row by column number, so a change to the order of kCatalogueColumns has to
    // be repeated here. The text it returns is placed unchanged into the category's array by
    // WriteCategory.
    JsonWriter entry(1024);
    entry.BeginObject();
    entry.Key("challenge").Int(row.Int(8));
    entry.Key("collaborator_description").String(row.Text(10));
    entry.Key("collaborator_image").String(ctx.ContentUrl(row.Text(11)));
    entry.Key("collaborator_name").String(row.Text(9));
    // A module without a bundle for this platform answers "null", which the application reports as
    // content not available.
    if (row.IsNull(13)) {
        // The LEFT JOIN yields NULL bundle columns in this case, so the module stays in the list.
        // All three members are still written, which keeps the shape of an entry the same with or
        // without a bundle.
        entry.Key("content_bundle_name").Null();
        entry.Key("content_bundle_url").Null();
        entry.Key("content_bundle_version").Int(0);
    } else {
        entry.Key("content_bundle_name").String(row.Text(14));
        entry.Key("content_bundle_url").String(ctx.ContentUrl("bundles/" + row.Text(13)));
        entry.Key("content_bundle_version").Int(row.Int(15));
    }
    entry.Key("content_name").String(row.Text(2));
    entry.Key("content_thumbnail_url").String(ctx.ContentUrl(row.Text(3)));
    entry.Key("description").String(row.Text(4));
    entry.Key("id").String(std::to_string(row.Int(1)));
    // Without an account the query is bound to -1 and column 16 says nothing about the visitor, so
    // the member is left out instead of being sent as 0.
    if (signedIn)
        entry.Key("is_rated").Int(row.Int(16));
    // A missing launch date, or one DaysOf gives no value for, leaves daysLeft at 0, and the
    // module counts as launched.
    const auto launch = row.IsNull(12) ? std::nullopt : LaunchDate::DaysOf(row.Text(12));
    const std::int64_t daysLeft = launch ? *launch - LaunchDate::Today(ctx.now()) : 0;
    // The launch day itself is already open: a launch tomorrow gives 1, the text "1 day" and
    // status 0, while a launch today gives 0, empty texts and status 1. A date in the past gives a
    // negative number and takes the same branch as today.
    if (daysLeft > 0) {
        const std::string days = std::to_string(daysLeft) + (daysLeft == 1 ? " day" : " days");
        entry.Key("pre_launch_remaining_days").String(days);
        entry.Key("pre_launch_remaining_days_detail")
            .String("Coming on " + row.Text(12) + ". " + days + " to go.");
        entry.Key("pre_launch_status").Int(0);
    } else {
        entry.Key("pre_launch_remaining_days").String("");
        entry.Key("pre_launch_remaining_days_detail").String("");
        entry.Key("pre_launch_status").Int(1);
    }
    // Rounds the stored average to one decimal: ratings of 4, 5 and 5 average 4.667, which becomes
    // 46.67, then 47, then 4.7.
    entry.Key("rating").Real(std::round(row.Real(7) * 10.0) / 10.0);
    entry.Key("reviews").Int(row.Int(6));
    entry.Key("views").Int(row.Int(5));
    return entry.EndObject().Take();
}

// A category of the catalogue: its entries in rows of kEntriesPerRow under the keys "0", "1", ...,
// which sort as names ("10" before "2"), as every object of the answers does.
void WriteCategory(JsonWriter& data, const std::string& name, const std::vector<std::string>& entries) {
    // Division rounded up, so a last, partly filled row gets its own key: 9 entries give (9 + 3) /
    // 4 = 3 rows, the third holding one entry.
    const std::size_t rows =
        (entries.size() + CatalogueApi::kEntriesPerRow - 1) / CatalogueApi::kEntriesPerRow;
    std::vector<std::string> keys;
    for (std::size_t row = 0; row < rows; ++row)
        keys.push_back(std::to_string(row));
    // Sorted as text because JsonWriter emits keys in the order they are written: 11 rows come out
    // as "0", "1", "10", "2" and so on.
    std::sort(keys.begin(), keys.end());
    data.BeginObject().Key("category_name").String(name).Key("content").BeginObject();
    for (const std::string& key : keys) {
        data.Key(key).BeginArray();
        // The sorted position no longer tells which entries belong to a row, so the number is read
        // back from the key. Key "10" starts at entry 40, wherever it stands in the output.
        const std::size_t first = std::stoul(key) * CatalogueApi::kEntriesPerRow;
        // The upper bound is cut to the number of entries, as the last row may hold fewer than
        // kEntriesPerRow.
        for (std::size_t i = first; i < std::min(entries.size(), first + CatalogueApi::kEntriesPerRow); ++i)
            data.Raw(entries[i]);
        data.EndArray();
    }
    data.EndObject().EndObject();
}
} // namespace

void CatalogueApi::Register(httplib::Server& server, ServerContext& ctx) {
    // The handlers capture ctx by reference, so it has to outlive the server's use of them.
    server.Get("/api/version/", [&ctx](const Request& req, Response& res) { Version(ctx, req, res); });
    server.Get("/api/get-board", [&ctx](const Request& req, Response& res) { Boards(ctx, req, res); });
    server.Post("/api/contents/", [&ctx](const Request& req, Response& res) { Contents(ctx, req, res); });
    server.Post("/api/content-view/", [&ctx](const Request& req, Response& res) {
        // One path serves both the opening of a view and its later time reports. Either field is
        // enough to choose ViewDuration, so a report that lacks the other one is refused there and
        // is not counted as a new view.
        if (req.has_param("update_id") || req.has_param("duration"))
            ViewDuration(ctx, req, res);
        else
            ContentView(ctx, req, res);
    });
    server.Post("/api/rating/", [&ctx](const Request& req, Response& res) { Rating(ctx, req, res); });
    server.Post("/api/assign-contents/",
                [&ctx](const Request& req, Response& res) { AssignContents(ctx, req, res); });
}

namespace {
// The banner list kept as JSON text, each picture's address made whole; entries without
// both texts are left out.
json Banners(ServerContext& ctx, const std::string& kept) {
    json banners = json::array();
    // With exceptions turned off, text that is not JSON parses to a discarded value, which is not
    // an array. A damaged setting thus gives an empty banner list and the rest of the version
    // answer still goes out.
    const json list = json::parse(kept, nullptr, false);
    if (!list.is_array())
        return banners;
    for (const json& entry : list) {
        if (!entry.is_object() || !entry.contains("banner_id") || !entry["banner_id"].is_string() ||
            !entry.contains("banner_url") || !entry["banner_url"].is_string())
            continue;
        banners.push_back({{"banner_id", entry["banner_id"]},
                           {"banner_url", ctx.ContentUrl(entry["banner_url"].get<std::string>())}});
    }
    return banners;
}
} // namespace

void CatalogueApi::Version(ServerContext& ctx, const Request&, Response& res) {
    auto db = ctx.db.Borrow();
    if (!db)
        return Reply::Unavailable(res);
    json version = json::object();
    for (const char* member : kVersionMembers)
        version[member] = "";
    auto query = (*db)->Prepare("SELECT key, value FROM setting");
    while (query.Next()) {
        const std::string key = query.Text(0);
        // Handled before the member check below because "banners" is not in kVersionMembers and
        // would be skipped there; its value is a JSON list, not a single text. Without a stored
        // row the answer has no "banners" member.
        if (key == "banners") {
            version["banners"] = Banners(ctx, query.Text(1));
            continue;
        }
        // The setting table may hold other keys; just those prepared above reach the application.
        if (!version.contains(key))
            continue;
        // Links may name a page of the content folder; versions and the message are plain texts.
        const bool link = key.find("version") == std::string::npos && key != "message";
        version[key] = link ? ctx.ContentUrl(query.Text(1)) : query.Text(1);
    }
    Reply::Json(res, {{"status", true}, {"version", version}});
}

void CatalogueApi::Boards(ServerContext& ctx, const Request&, Response& res) {
    auto db = ctx.db.Borrow();
    if (!db)
        return Reply::Unavailable(res);
    json boards = json::array();
    // The LEFT JOIN keeps a board without classes as one row with a NULL class id. Sorting by
    // board id after the position keeps the rows of a board together, which the loop below relies
    // on.
    auto query = (*db)->Prepare(
        "SELECT b.id, b.name, c.id, c.name FROM board b LEFT JOIN class c ON c.board_id = b.id "
        "ORDER BY b.position, b.id, c.position, c.id");
    std::int64_t current = -1;
    while (query.Next()) {
        // The first row of each board opens its object, and the following rows add classes to the
        // last object pushed. A board without classes keeps its empty array.
        if (query.Int(0) != current) {
            current = query.Int(0);
            boards.push_back({{"board_id", std::to_string(current)},
                              {"board_name", query.Text(1)},
                              {"classes", json::array()}});
        }
        if (!query.IsNull(2))
            boards.back()["classes"].push_back(
                {{"id", std::to_string(query.Int(2))}, {"name", query.Text(3)}});
    }
    Reply::Json(res, {{"status", true}, {"data", boards}});
}

void CatalogueApi::Contents(ServerContext& ctx, const Request& req, Response& res) {
    const std::string platform = req.get_param_value("X-PLATFORM-KEY");
    bool knownPlatform = false;
    for (const char* name : kPlatforms)
        knownPlatform = knownPlatform || platform == name;
    if (!knownPlatform)
        return Reply::Refuse(res, {"Unknown platform."});
    std::optional<std::int64_t> classId;
    const std::string classText = FormRules::Trim(req.get_param_value("board_class"));
    // An empty or blank class means the whole catalogue, while text that is not a count is
    // refused, so a mistyped class does not silently show everything.
    if (!classText.empty()) {
        classId = FormRules::ParseCount(classText);
        if (!classId)
            return Reply::Refuse(res, {"Unknown class."});
    }
    auto visitor = RequestAuth::OptionallySignedIn(ctx, req, res);
    // No visitor means that RequestAuth has dealt with the reply. A visitor without an account is
    // valid here and sees the catalogue without "is_rated".
    if (!visitor)
        return;
    auto& [db, accountId] = *visitor;
    // Both statements are assembled once, on first use. Their placeholders are numbered by
    // position in the text: the account in the EXISTS column, then the platform in the join, then
    // the class in the WHERE clause.
    static const std::string kAll = std::string(kCatalogueColumns) + kCatalogueOrder;
    static const std::string kOfClass =
        std::string(kCatalogueColumns) +
        "WHERE m.id IN (SELECT module_id FROM module_class WHERE class_id = ?) " + kCatalogueOrder;
    auto query = (*db)->Prepare(classId ? kOfClass : kAll);
    query.Bind(1, accountId.value_or(-1)).Bind(2, platform);
    if (classId)
        query.Bind(3, *classId);

    JsonWriter answer(16 * 1024);
    answer.BeginObject().Key("data").BeginArray();
    std::string category;
    std::vector<std::string> entries;
    while (query.Next()) {
        // A category is written when the first row of the next one arrives; the last one has no
        // such row and is written after the loop.
        if (!entries.empty() && query.Text(0) != category) {
            WriteCategory(answer, category, entries);
            entries.clear();
        }
        category = query.Text(0);
        entries.push_back(Entry(ctx, query, accountId.has_value()));
    }
    // Next also ends the loop when the query breaks off. Nothing has gone into the response yet,
    // so the partly built answer is dropped and a shortened catalogue is not sent as a success.
    if (query.Failed())
        return Reply::Unavailable(res);
    if (!entries.empty())
        WriteCategory(answer, category, entries);
    Reply::JsonText(res, answer.EndArray().Key("status").Bool(true).EndObject().Take());
}

void CatalogueApi::ContentView(ServerContext& ctx, const Request& req, Response& res) {
    const auto moduleId = FormRules::ParseCount(req.get_param_value("content_id"));
    const std::string deviceId = req.get_param_value("device_id");
    if (!moduleId)
        return Reply::Refuse(res, {"Unknown content."});
    // Text that is not UTF-8 cannot be stored in PostgreSQL: both storages refuse it alike.
    if (deviceId.size() > kMaxDeviceId || !FormRules::IsPlainText(deviceId))
        return Reply::Refuse(res, {"Unknown device."});
    auto visitor = RequestAuth::OptionallySignedIn(ctx, req, res);
    if (!visitor)
        return;
    auto& [db, accountId] = *visitor;
    if (!ModuleExists(**db, *moduleId))
        return Reply::Refuse(res, {"Unknown content."});
    // The view row and the module's counter change together: every failure below returns before a
    // successful Commit, and the application gets an update id just for a view that was committed.
    Transaction transaction(**db);
    std::optional<std::int64_t> viewId;
    if (transaction.Began()) {
        auto insert =
            (*db)->Prepare("INSERT INTO content_view (module_id, account_id, device_id, started_at) "
                           "VALUES (?, ?, ?, ?) RETURNING id");
        if (insert.Bind(1, *moduleId).Bind(2, accountId).Bind(3, deviceId).Bind(4, ctx.now()).Next())
            viewId = insert.Int(0);
    }
    if (!viewId ||
        !(*db)->Prepare("UPDATE module SET views = views + 1 WHERE id = ?").Bind(1, *moduleId).Run() ||
        !transaction.Commit())
        return Reply::Unavailable(res);
    json body = Reply::Success("View registered.");
    // The application sends this id back as "update_id" when it reports the viewing time to
    // ViewDuration.
    body["data"] = {{"update_id", *viewId}};
    Reply::Json(res, body);
}

void CatalogueApi::ViewDuration(ServerContext& ctx, const Request& req, Response& res) {
    auto db = ctx.db.Borrow();
    if (!db)
        return Reply::Unavailable(res);
    // Unlike ContentView, this needs an account, because the update below finds the view by its
    // owner.
    const auto accountId = RequestAuth::FromField(ctx, req, **db);
    if (!accountId)
        return Reply::BadToken(res);
    const auto moduleId = FormRules::ParseCount(req.get_param_value("content_id"));
    const auto viewId = FormRules::ParseCount(req.get_param_value("update_id"));
    const auto duration = FormRules::ParseCount(req.get_param_value("duration"));
    if (!moduleId || !viewId || !duration)
        return Reply::Refuse(res, {"Content and duration are required."});
    // Each report carries the whole time since the module opened, so the longest one counts.
    auto update =
        (*db)->Prepare("UPDATE content_view SET duration = CASE WHEN duration > ?1 THEN duration ELSE ?1 END "
                       "WHERE id = ?2 AND module_id = ?3 AND account_id = ?4");
    if (!update.Bind(1, *duration).Bind(2, *viewId).Bind(3, *moduleId).Bind(4, *accountId).Run())
        return Reply::Unavailable(res);
    // The view id, module and account must all match one row, so a report for another account's
    // view ends here. A matched row counts even if its duration stays the same, so a shorter
    // report still succeeds.
    if ((*db)->Changes() == 0)
        return Reply::Refuse(res, {"Unknown view."});
    Reply::Json(res, Reply::Success("View time updated."));
}

void CatalogueApi::Rating(ServerContext& ctx, const Request& req, Response& res) {
    auto signedIn = RequestAuth::SignedIn(ctx, req, res);
    if (!signedIn)
        return;
    auto& [db, accountId] = *signedIn;
    const auto moduleId = FormRules::ParseCount(req.get_param_value("content_id"));
    const auto rating = FormRules::ParseCount(req.get_param_value("rating"));
    if (!rating || *rating < 1 || *rating > 5)
        return Reply::Refuse(res, {"Choose one to five stars."});
    if (!moduleId || !ModuleExists(**db, *moduleId))
        return Reply::Refuse(res, {"Unknown content."});
    Transaction transaction(**db);
    // The steps run in this order and stop at the first failure, before the commit. The rating
    // goes in first because the average and count are then read from the table. With ratings 4 and
    // 5 the module shows 4.5 and 2 reviews; if the first account changes its 4 to 5, it shows 5
    // and still 2.
    const bool stored =
        transaction.Began() &&
        (*db)
            ->Prepare("INSERT INTO rating (account_id, module_id, rating) VALUES (?, ?, ?) "
                      "ON CONFLICT (account_id, module_id) DO UPDATE SET rating = excluded.rating")
            .Bind(1, accountId)
            .Bind(2, *moduleId)
            .Bind(3, *rating)
            .Run() &&
        (*db)
            ->Prepare("UPDATE module SET rating = (SELECT avg(rating) FROM rating WHERE module_id = ?1), "
                      "reviews = (SELECT count(*) FROM rating WHERE module_id = ?1) WHERE id = ?1")
            .Bind(1, *moduleId)
            .Run() &&
        transaction.Commit();
    if (!stored)
        return Reply::Unavailable(res);
    Reply::Json(res, Reply::Success("Thank you for rating."));
}

void CatalogueApi::AssignContents(ServerContext& ctx, const Request& req, Response& res) {
    auto signedIn = RequestAuth::SignedIn(ctx, req, res);
    if (!signedIn)
        return;
    auto& [db, accountId] = *signedIn;
    auto type = (*db)->Prepare("SELECT type FROM account WHERE id = ?");
    // Checked before the content id, so other accounts get the same refusal whether or not the
    // module exists.
    if (!type.Bind(1, accountId).Next() || type.Int(0) != 1)
        return Reply::Refuse(res, {"Only teachers assign contents."});
    const auto moduleId = FormRules::ParseCount(req.get_param_value("content_id"));
    if (!moduleId || !ModuleExists(**db, *moduleId))
        return Reply::Refuse(res, {"Unknown content."});
    // An assignment that already exists is left as it is, with its first time, and the request
    // still answers success, so sending it twice does no harm.
    if (!(*db)
             ->Prepare("INSERT INTO assignment (teacher_id, module_id, assigned_at) VALUES (?, ?, ?) ON "
                       "CONFLICT DO NOTHING")
             .Bind(1, accountId)
             .Bind(2, *moduleId)
             .Bind(3, ctx.now())
             .Run())
        return Reply::Unavailable(res);
    Reply::Json(res, Reply::Success("Content assigned to your class."));
}
