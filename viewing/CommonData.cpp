/*
 * Turns the content server's JSON answers into typed records. Each ReadMaterial overload parses
 * the text, refuses anything but an object, fills a local record through the typed Read helpers
 * and ReadList, and moves it into the caller's record as the last step. The kind of each member is
 * checked before its value is taken, so one odd member does not fail the whole answer.
 */
#include "viewing/CommonData.h"

#include "platform/json/JsonNode.h"

namespace {

// Texts take a string's characters; a number is taken as its JSON text, since several
// servers write ids as numbers. Any other kind keeps the default.
void Read(const JsonNode& object, std::string_view key, std::string& out) {
    const JsonNode value = object[key];
    // An id sent as 12 or as "12" ends up as the same text, "12".
    if (value.IsString() || value.IsNumber())
        out = value.AsString();
}

void Read(const JsonNode& object, std::string_view key, bool& out) {
    const JsonNode value = object[key];
    if (value.IsBool())
        out = value.AsBool();
}

void Read(const JsonNode& object, std::string_view key, int& out) {
    const JsonNode value = object[key];
    if (value.IsNumber())
        out = value.AsInt();
}

template <class Item, class Fill>
void ReadList(const JsonNode& object, std::string_view key, std::vector<Item>& out, Fill fill) {
    // An element that is not an object still adds a default item, so positions match the answer:
    // an array of an object, the number 5 and an object gives three items, the second one empty.
    for (const JsonNode& element : object[key].Elements()) {
        Item item;
        if (element.IsObject())
            fill(element, item);
        out.push_back(std::move(item));
    }
}

void ReadCommon(const JsonNode& body, CommonData& record) {
    Read(body, "status", record.status);
    Read(body, "statusCode", record.statusCode);
}

} // namespace

bool ReadMaterial(std::string_view text, AssessmentMaterialDetail& record) {
    const JsonNode body = JsonNode::Parse(text);
    if (!body.IsObject())
        return false;
    // Starts from a fresh record, so a member absent from this answer ends at its default and not
    // at a value the caller's record already held.
    AssessmentMaterialDetail read;
    ReadCommon(body, read);
    Read(body, "total_duration", read.total_duration);
    ReadList(body, "data", read.data, [](const JsonNode& q, AssessmentMaterialData& item) {
        Read(q, "id", item.id);
        Read(q, "question", item.question);
        Read(q, "marks", item.marks);
        Read(q, "option_type", item.option_type);
        // The options are read inside the question's own fill, before ReadList stores the finished
        // question.
        ReadList(q, "options", item.options, [](const JsonNode& o, Options& option) {
            Read(o, "id", option.id);
            Read(o, "content", option.content);
        });
    });
    record = std::move(read);
    return true;
}

bool ReadMaterial(std::string_view text, VideoDetail& record) {
    const JsonNode body = JsonNode::Parse(text);
    if (!body.IsObject())
        return false;
    VideoDetail read;
    ReadCommon(body, read);
    ReadList(body, "data", read.data, [](const JsonNode& v, VideoData& item) {
        Read(v, "id", item.id);
        Read(v, "title", item.title);
        Read(v, "thumb", item.thumb);
        Read(v, "owner", item.owner);
        Read(v, "time", item.time);
        Read(v, "link", item.link);
    });
    record = std::move(read);
    return true;
}

bool ReadMaterial(std::string_view text, NotesDetail& record) {
    const JsonNode body = JsonNode::Parse(text);
    if (!body.IsObject())
        return false;
    NotesDetail read;
    ReadCommon(body, read);
    ReadList(body, "data", read.data, [](const JsonNode& n, NotesData& item) {
        Read(n, "id", item.id);
        Read(n, "title", item.title);
        Read(n, "owner", item.owner);
        Read(n, "content_section", item.content_section);
        Read(n, "link", item.link);
    });
    record = std::move(read);
    return true;
}
