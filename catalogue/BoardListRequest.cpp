/*
 * Fetches the board list, falls back to the kept copy when the transfer fails, and turns the JSON
 * into boards. Fresh and kept text go through the same parsing and status check, so callers see
 * one result for both.
 */
#include "catalogue/BoardListRequest.h"

#include "catalogue/InitialLoadingPanel.h"
#include "catalogue/KeptAnswers.h"
#include "catalogue/OfflineNotice.h"
#include "core/BackendRequest.h"
#include "core/BackendResponse.h"
#include "core/GenericConstant.h"
#include "platform/engine/Log.h"
#include "platform/json/FormUtility.h"
#include "platform/json/JsonNode.h"

namespace {

// The value's text (a string's characters, a number's JSON text) without backslashes and
// quotes, so a number and a string of the same digits give the same id and a name shows no
// escape.
std::string Cleaned(const JsonNode& value) {
    return FormUtility::URLCorrection(value.AsString());
}

} // namespace

// Anything but an array gives an empty list. With firstOnly, an answer of three boards yields just
// the first, with all its classes.
std::vector<Board> BoardListRequest::ReadBoards(const JsonNode& data, bool firstOnly) {
    std::vector<Board> boards;
    if (!data.IsArray())
        return boards;
    for (const JsonNode& element : data.Elements()) {
        Board board{Cleaned(element["board_id"]), Cleaned(element["board_name"]), {}};
        for (const JsonNode& schoolClass : element["classes"].Elements())
            board.classesLists.push_back({Cleaned(schoolClass["id"]), Cleaned(schoolClass["name"])});
        boards.push_back(std::move(board));
        if (firstOnly)
            break;
    }
    return boards;
}

// The task holds boards and received by reference across its wait, so both must outlive it. The
// flag is cleared first, so each early exit leaves it false.
Task BoardListRequest::Fetch(std::vector<Board>& boards, bool firstOnly, bool& received) {
    received = false;
    std::shared_ptr<WebRequest> request = BackendRequest::Get(GenericConstant::GETBOARD_URL);
    request->SendWebRequest();
    co_await *request;
    std::string text = request->Text();
    // Must be known before text may be replaced, since it later decides whether the text is
    // stored.
    const bool fresh = !request->IsNetworkError() && !request->IsHttpError();
    if (!fresh) {
        std::optional<std::string> kept = KeptAnswers::Kept(KeptAnswers::BoardsName());
        if (!kept) {
            InitialLoadingPanel::ShowFailure(*request);
            co_return;
        }
        Log::Error("Error downloading " + request->Error() + "; showing the kept board list");
        OfflineNotice::Show(true);
        text = std::move(*kept);
    }
    // Reached with either a fresh or a kept answer; without both, the panel stays up showing the
    // failure.
    InitialLoadingPanel::Hide();
    const JsonNode body = JsonNode::Parse(text);
    if (body.IsNull())
        co_return;
    if (!BackendResponse::StatusTrue(body)) {
        Log::Error("Error in getting board data!");
        co_return;
    }
    // Stored only after the status check, so a rejected or unreadable answer does not overwrite
    // the last good one. Kept text is not written back.
    if (fresh)
        KeptAnswers::Keep(KeptAnswers::BoardsName(), text);
    for (Board& board : ReadBoards(body["data"], firstOnly))
        boards.push_back(std::move(board));
    received = true;
}
