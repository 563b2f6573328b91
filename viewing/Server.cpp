/*
 * Fetches the open module's material records and its thumbnails as coroutine tasks. The three
 * material getters differ only in record type and log label; each hands over to one template that
 * sends the POST, waits for it, maps the JSON answer onto the record and calls the callback. The
 * thumbnail download goes its own way with a GET and writes into an image instead of calling back.
 */
#include "viewing/Server.h"

#include "platform/engine/Log.h"
#include "platform/engine/ui/RawImage.h"
#include "platform/engine/ui/Texture.h"
#include "platform/http/WebForm.h"
#include "platform/http/WebRequest.h"
#include "viewing/ContentManager.h"

namespace {

// The parameters are taken by value because the coroutine frame must own them: a reference could
// dangle once the caller carries on during the wait.
template <class Record>
Task FetchMaterial(std::string label, std::function<void(Record)> callback, std::string url,
                   std::string type) {
    std::shared_ptr<WebRequest> request = Server::GetPostRequest(url, type);
    request->SendWebRequest();
    co_await *request;
    // The answer is logged before the error check, so whatever body came with a failed transfer is
    // in the log too.
    Log::Info(label + " response " + request->Text());
    if (!request->Error().empty()) {
        Log::Error(request->Error());
        co_return;
    }
    Record record;
    if (!ReadMaterial(request->Text(), record)) {
        Log::Error(label + " response is not a JSON object");
        co_return;
    }
    callback(std::move(record));
}

} // namespace

std::shared_ptr<WebRequest> Server::GetPostRequest(const std::string& url, const std::string& type) {
    ContentManager* manager = ContentManager::Instance();
    WebForm form;
    // Without a content manager the field is still sent, with an empty value.
    form.AddField("content", manager ? manager->ContentId() : std::string());
    form.AddField("type", type);
    return WebRequest::Post(url, form);
}

Task Server::GetAssessmentContentMaterial(std::function<void(AssessmentMaterialDetail)> callback,
                                          std::string url, std::string type) {
    return FetchMaterial<AssessmentMaterialDetail>("Assessment", std::move(callback), std::move(url),
                                                   std::move(type));
}

Task Server::GetVideoContentMaterial(std::function<void(VideoDetail)> callback, std::string url,
                                     std::string type) {
    return FetchMaterial<VideoDetail>("Video", std::move(callback), std::move(url), std::move(type));
}

Task Server::GetNotesContentMaterial(std::function<void(NotesDetail)> callback, std::string url,
                                     std::string type) {
    return FetchMaterial<NotesDetail>("Notes", std::move(callback), std::move(url), std::move(type));
}

Task Server::GetDownloadTexture(std::string url, Ref<RawImage> image) {
    if (url.empty()) {
        Log::Info("image url " + url);
        co_return;
    }
    std::shared_ptr<WebRequest> request = WebRequest::Get(url);
    request->SendWebRequest();
    co_await *request;
    if (request->IsNetworkError() || request->IsHttpError()) {
        Log::Error(request->Error());
        co_return;
    }
    // The image is looked up only after the wait, because it may have been destroyed while the
    // download ran.
    RawImage* target = image.Get();
    if (!target)
        co_return;
    // When no texture comes out of the download, the image keeps the one it had.
    std::shared_ptr<Texture> texture = TextureFromDownload(*request);
    if (!texture)
        co_return;
    target->texture = std::move(texture);
}
