/*
 * Turns the catalogue's JSON answer into rows of module entries and gives up on the first one it
 * can't read. Parse walks the "data" elements and the numbered members of their "content", and
 * hands each entry to ReadEntry, which pulls the fields through an EntryReader. The reader writes
 * a short reason into the caller's error text, and Parse puts the position in front of it. Callers
 * therefore get either the complete catalogue or an empty one with one message.
 */
#include "catalogue/CatalogueParser.h"

#include <charconv>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/json/FormUtility.h"
#include "platform/json/JsonNode.h"

namespace {

// One field read as its value's text (escapes decoded; JSON null reads "null") and
// cleaned; false when the entry lacks it.
class EntryReader {
  public:
    // Keeps references only, so the entry and the error text must outlive the reader; ReadEntry
    // uses it as a local.
    EntryReader(const JsonNode& entry, std::string& error) : entry_(entry), error_(error) {}

    bool Text(const char* key, std::string& out) {
        const JsonNode value = entry_[key];
        if (!value.Exists())
            return Missing(key);
        out = FormUtility::Replace(value.AsString());
        return true;
    }
    bool Address(const char* key, std::string& out) {
        const JsonNode value = entry_[key];
        if (!value.Exists())
            return Missing(key);
        out = FormUtility::URLCorrection(value.AsString());
        return true;
    }
    // Goes through Text, so a quoted "12" and a bare 12 parse alike, while a JSON null arrives as
    // "null" and is refused.
    bool Integer(const char* key, int& out) {
        std::string text;
        if (!Text(key, text))
            return false;
        const char* end = text.data() + text.size();
        auto [last, ec] = std::from_chars(text.data(), end, out);
        // The parse must use up the whole text: "12" passes, but "12a" stops at the "a" and "4.0"
        // at the point, and both are refused.
        if (ec != std::errc() || last != end || text.empty())
            return Unparsed(key, text);
        return true;
    }
    bool Decimal(const char* key, float& out) {
        std::string text;
        if (!Text(key, text))
            return false;
        const char* end = text.data() + text.size();
        auto [last, ec] = std::from_chars(text.data(), end, out);
        // from_chars also accepts "inf" and "nan" for a float, so only the finite test keeps them
        // out of the ratings.
        if (ec != std::errc() || last != end || text.empty() || !std::isfinite(out))
            return Unparsed(key, text);
        return true;
    }

  private:
    bool Missing(const char* key) {
        error_ = std::string("no \"") + key + "\"";
        return false;
    }
    bool Unparsed(const char* key, const std::string& text) {
        error_ = std::string("\"") + key + "\" is not a number: " + text;
        return false;
    }

    const JsonNode& entry_;
    std::string& error_;
};

} // namespace

bool CatalogueParser::ReadEntry(const JsonNode& entry, bool signedIn, ModuleDetail& d, std::string& error) {
    EntryReader r(entry, error);
    // The chain stops at the first field that fails, so the error names that one and the later
    // fields of the detail stay unread.
    bool ok = r.Text("id", d.ContentId) && r.Address("content_thumbnail_url", d.ItemUrl) &&
              r.Text("content_name", d.ItemName) && r.Address("content_bundle_url", d.AbUrl) &&
              r.Text("content_bundle_name", d.AbName) && r.Integer("content_bundle_version", d.AbVersion) &&
              r.Address("description", d.Description) && r.Text("views", d.Views) &&
              r.Text("reviews", d.Reviews) && r.Decimal("rating", d.Ratings);
    if (!ok)
        return false;
    if (signedIn) {
        // A missing "is_rated" is only logged and leaves the status as it was; one that is present
        // but not a number fails the entry.
        if (!entry.Has("is_rated")) {
            Log::Error("No key found is_rated");
        } else if (!r.Integer("is_rated", d.ContentRatingStatus)) {
            return false;
        }
    }
    return r.Address("collaborator_image", d.CollaboratorAvatar) &&
           r.Text("collaborator_name", d.CollaboratorName) &&
           r.Text("collaborator_description", d.CollaboratorDescription) &&
           r.Integer("pre_launch_status", d.PreLaunchStatus) &&
           r.Text("pre_launch_remaining_days", d.PreLaunchRemainingDays) &&
           r.Text("pre_launch_remaining_days_detail", d.PreLaunchRemainingDaysDetail) &&
           r.Integer("challenge", d.ArChallenge);
}

bool CatalogueParser::Parse(const JsonNode& body, bool signedIn, std::vector<Category>& categories,
                            std::string& error) {
    categories.clear();
    // An answer without "data" counts as success with no rows, so callers can't take true to mean
    // that there is something to show.
    if (!body.Has("data"))
        return true;
    const std::vector<JsonNode> data = body["data"].Elements();
    for (std::size_t i = 0; i < data.size(); ++i) {
        const JsonNode& element = data[i];
        if (!element.Has("content"))
            continue;
        const JsonNode content = element["content"];
        const std::size_t rows = content.Size();
        for (std::size_t k = 0; k < rows; ++k) {
            // Members are looked up by number, not by position: with three members, "0", "1" and
            // "2" must exist, so "0", "1" and "3" fail at "2".
            const std::string member = std::to_string(k);
            if (!content.Has(member)) {
                error = "category " + std::to_string(i) + " has no \"content\" member \"" + member + "\"";
                categories.clear();
                return false;
            }
            const std::vector<JsonNode> entries = content[member].Elements();
            Category category;
            category.abDetailList.reserve(entries.size());
            for (std::size_t e = 0; e < entries.size(); ++e) {
                ModuleDetail detail;
                if (!ReadEntry(entries[e], signedIn, detail, error)) {
                    // Puts the place before the reader's reason, as in: category 1 row 0 entry 2:
                    // no "rating". The first number is the index in "data", which also counts
                    // elements skipped for lack of "content".
                    error = "category " + std::to_string(i) + " row " + member + " entry " +
                            std::to_string(e) + ": " + error;
                    categories.clear();
                    return false;
                }
                category.abDetailList.push_back(std::move(detail));
            }
            // The title belongs to the "data" element, so an element with several numbered members
            // yields several rows with the same name.
            category.categoryName = element["category_name"].AsString();
            categories.push_back(std::move(category));
        }
    }
    return true;
}
