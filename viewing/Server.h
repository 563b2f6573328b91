#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Ref.h"
#include "platform/engine/Task.h"
#include "viewing/CommonData.h"

class RawImage;
class WebRequest;

// The material requests of the open module and the thumbnail download, as tasks that
// the calling behaviour starts and owns (they end with it).
class Server {
  public:
    // A POST of the form "content" = the content manager's content id, "type" = `type`;
    // no header of the app's own. Unsent.
    static std::shared_ptr<WebRequest> GetPostRequest(const std::string& url, const std::string& type);

    // Each sends GetPostRequest(url, type), logs the answer, and on success calls the
    // callback with the answer mapped onto its record. A failed transfer or an answer that
    // is not a JSON object is logged and the callback is not called.
    static Task GetAssessmentContentMaterial(std::function<void(AssessmentMaterialDetail)> callback,
                                             std::string url, std::string type);
    static Task GetVideoContentMaterial(std::function<void(VideoDetail)> callback, std::string url,
                                        std::string type);
    static Task GetNotesContentMaterial(std::function<void(NotesDetail)> callback, std::string url,
                                        std::string type);

    // Loads a PNG or JPEG from the address into the image, if the image still exists then.
    static Task GetDownloadTexture(std::string url, Ref<RawImage> image);
};
