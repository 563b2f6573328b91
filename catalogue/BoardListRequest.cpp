#include "catalogue/BoardListRequest.h"

#include "catalogue/InitialLoadingPanel.h"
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
std::string Cleaned(const JsonNode& value) { return FormUtility::URLCorrection(value.AsString()); }

} // namespace

std::vector<Board> BoardListRequest::ReadBoards(const JsonNode& data, bool firstOnly) {
    std::vector<Board> boards;
    if (!data.IsArray()) return boards;
    for (const JsonNode& element : data.Elements()) {
        Board board{Cleaned(element["board_id"]), Cleaned(element["board_name"]), {}};
        for (const JsonNode& schoolClass : element["classes"].Elements())
            board.classesLists.push_back({Cleaned(schoolClass["id"]), Cleaned(schoolClass["name"])});
        boards.push_back(std::move(board));
        if (firstOnly) break;
    }
    return boards;
}

Task BoardListRequest::Fetch(std::vector<Board>& boards, bool firstOnly, bool& received) {
    received = false;
    std::shared_ptr<WebRequest> request = BackendRequest::Get(GenericConstant::GETBOARD_URL);
    request->SendWebRequest();
    co_await *request;
    if (request->IsNetworkError() || request->IsHttpError()) {
        InitialLoadingPanel::ShowFailure(*request);
        co_return;
    }
    InitialLoadingPanel::Hide();
    const JsonNode body = JsonNode::Parse(request->Text());
    if (body.IsNull()) co_return;
    if (!BackendResponse::StatusTrue(body)) {
        Log::Error("Error in getting board data!");
        co_return;
    }
    for (Board& board : ReadBoards(body["data"], firstOnly)) boards.push_back(std::move(board));
    received = true;
}
