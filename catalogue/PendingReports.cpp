/*
 * Holds reports as a JSON list under one preference key, which Load and Save read and write whole.
 * Queue appends to that list, while SendAll empties it, posts the reports one after another and
 * puts back those that met a network error. No list is held in memory between calls, so the store
 * is the single source for both.
 */
#include "catalogue/PendingReports.h"

#include <memory>
#include <vector>

#include "core/BackendRequest.h"
#include "core/GenericConstant.h"
#include "platform/engine/Log.h"
#include "platform/http/WebRequest.h"
#include "platform/json/JsonNode.h"
#include "platform/json/JsonWriter.h"
#include "platform/store/PreferenceStore.h"

namespace {

const std::string kKey = "pending_reports";

struct Report {
    std::string kind; // "view" or "rating"
    bool withToken = false;
    WebForm fields;
};

std::vector<Report> Load() {
    std::vector<Report> reports;
    const JsonNode list = JsonNode::Parse(PreferenceStore::Current().GetString(kKey, "[]"));
    // Entries of an unknown kind are dropped, and they vanish from the store at the next Save.
    for (const JsonNode& entry : list.Elements()) {
        Report r{entry["kind"].AsString(), entry["token"].AsBool(), {}};
        for (const JsonNode& pair : entry["fields"].Elements())
            r.fields.AddField(pair[0].AsString(), pair[1].AsString());
        if (r.kind == "view" || r.kind == "rating")
            reports.push_back(std::move(r));
    }
    return reports;
}

void Save(const std::vector<Report>& reports) {
    JsonWriter list = JsonWriter::Array();
    for (const Report& r : reports) {
        // Fields are written as name and value pairs in an array, which keeps their order and any
        // repeated names.
        JsonWriter fields = JsonWriter::Array();
        for (const auto& [name, value] : r.fields.GetFields())
            fields.Push(JsonWriter::Array().Push(name).Push(value));
        list.Push(JsonWriter::Object().Set("kind", r.kind).Set("token", r.withToken).Set("fields", fields));
    }
    PreferenceStore::Current().SetString(kKey, list.Dump());
}

} // namespace

void PendingReports::Queue(Kind kind, bool withToken, const WebForm& fields) {
    std::vector<Report> reports = Load();
    Report r{kind == Kind::View ? "view" : "rating", withToken, {}};
    for (const auto& [name, value] : fields.GetFields()) {
        // The token's field is left out of the stored copy; withToken records just that there was
        // one.
        if (name != "X-API-KEY")
            r.fields.AddField(name, value);
    }
    reports.push_back(std::move(r));
    Save(reports);
    Log::Info("Report kept until the connection is back (" + std::to_string(reports.size()) + " waiting)");
}

int PendingReports::Count() {
    return static_cast<int>(Load().size());
}

Task PendingReports::SendAll() {
    // Taken out first: each report goes once, even if a second sender starts meanwhile.
    std::vector<Report> reports = Load();
    if (reports.empty())
        co_return;
    Save({});
    std::vector<Report> unsent;
    for (Report& r : reports) {
        WebForm form;
        // The token goes in before the other fields, keeping it first in the form. It is the one
        // held at sending time, and without one the report goes without it.
        if (r.withToken && BackendRequest::HasToken())
            BackendRequest::AddToken(form);
        for (const auto& [name, value] : r.fields.GetFields())
            form.AddField(name, value);
        std::shared_ptr<WebRequest> request = BackendRequest::Post(
            r.kind == "view" ? GenericConstant::VIEW_API : GenericConstant::RATING_API, form);
        request->SendWebRequest();
        co_await *request;
        // Just a network error keeps the report for later. Any other outcome, even an error answer
        // from the server, counts as sent.
        if (request->IsNetworkError()) {
            unsent.push_back(std::move(r));
            continue;
        }
        Log::Info("Kept " + r.kind + " report sent");
    }
    // When all went out, the store is left alone, so reports queued in the meantime survive.
    if (!unsent.empty()) {
        std::vector<Report> now = Load(); // reports queued while these were sent
        // Older reports go in front of the newly queued ones, preserving the order. Nothing is
        // awaited between this Load and Save, so this coroutine does not give way between them.
        unsent.insert(unsent.end(), std::make_move_iterator(now.begin()), std::make_move_iterator(now.end()));
        Save(unsent);
    }
}
