/*
 * Carries one HTTP request from construction to a single outcome, holding the body either in
 * memory or in a download file. A factory builds the request, headers and file are set, and
 * SendWebRequest hands a shared reference to the transport. The transport feeds back the answer
 * head, body pieces and progress, and ends with Complete, FailNetwork or FailBody; asserts guard
 * against a second ending. ReceiveBody records in bodyFault_ why it refused a piece, and FailBody
 * turns that into a network error. A cut download can keep its bytes, so a later request can ask
 * for the rest.
 */
#include "platform/http/WebRequest.h"

#include "platform/engine/Log.h"
#include "platform/engine/ui/Texture.h"
#include "platform/http/HttpTransport.h"

#include <stb_image.h>

#include <algorithm>
#include <cassert>
#include <cctype>
#include <charconv>

namespace {
constexpr int kMaxImageSide = 8192;

// Names of different length compare unequal because both ranges are bounded. The characters are
// taken as unsigned char because std::tolower is undefined for negative values.
bool SameName(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

std::string FailureReason() {
    const char* reason = stbi_failure_reason();
    return reason ? reason : "unknown format";
}

bool SafeHeaderText(const std::string& text) {
    // The explicit length 3 keeps the NUL in the search set; built from the bare literal, the
    // string would end before it.
    return text.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

std::optional<std::string> HeaderValue(const WebRequest::Headers& headers, const std::string& name) {
    for (const auto& [key, value] : headers)
        if (SameName(key, name))
            return value;
    return std::nullopt;
}

// Reads digits from the first character and ignores what follows. The result stays 0, meaning
// unknown to the callers, when the text is empty, starts with something else such as "*", or
// overflows.
std::size_t LeadingNumber(const std::string& text) {
    std::size_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// What the server said of the whole body behind an answer of 200 or 206. If-Range may carry a
// strong entity tag or, when there is none, the date of the last change; a weak tag never matches.
DownloadFile::Origin OriginOf(long status, const WebRequest::Headers& headers) {
    DownloadFile::Origin origin;
    if (std::optional<std::string> tag = HeaderValue(headers, "ETag");
        tag && !tag->empty() && !tag->starts_with("W/"))
        origin.validator = *tag;
    else
        origin.validator = HeaderValue(headers, "Last-Modified").value_or("");
    if (status == 206) {
        // "bytes <first>-<last>/<total>"; "*" for an unknown total.
        const std::string range = HeaderValue(headers, "Content-Range").value_or("");
        // "bytes 100-199/1000" gives 1000. Content-Length would not do here, since in a 206 it
        // covers only the part being sent.
        const std::size_t slash = range.rfind('/');
        origin.total = slash == std::string::npos ? 0 : LeadingNumber(range.substr(slash + 1));
    } else {
        origin.total = LeadingNumber(HeaderValue(headers, "Content-Length").value_or(""));
    }
    // ResumeDownload sends the validator back as a request header, so one holding a line break or
    // NUL is dropped here.
    if (!SafeHeaderText(origin.validator))
        origin.validator.clear();
    return origin;
}
} // namespace

WebRequest::WebRequest(std::string method, std::string url)
    : method_(std::move(method)), url_(std::move(url)) {}

WebRequest::~WebRequest() {
    // A request that ended has already settled its file in Complete or FailNetwork; this covers
    // one dropped midway.
    if (file_ && keepCut_ && !done_ && file_->Size() > 0)
        file_->Keep();
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    // The constructor is private, so std::make_shared cannot reach it.
    return std::shared_ptr<WebRequest>(new WebRequest("GET", std::move(url)));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, const WebForm& form) {
    std::shared_ptr<WebRequest> request(new WebRequest("POST", std::move(url)));
    request->headers_.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    request->requestBody_ = form.EncodedBody();
    return request;
}

std::shared_ptr<WebRequest> WebRequest::PostJson(std::string url, std::string jsonBody) {
    std::shared_ptr<WebRequest> request(new WebRequest("POST", std::move(url)));
    request->headers_.emplace_back("Content-Type", "application/json");
    request->requestBody_ = std::move(jsonBody);
    return request;
}

void WebRequest::SetRequestHeader(std::string name, std::string value) {
    if (name.empty() || !SafeHeaderText(name) || !SafeHeaderText(value) ||
        name.find_first_of(": \t") != std::string::npos) {
        // The name is logged only if it cannot break the log line itself; otherwise "?" stands in
        // for it.
        Log::Error("Refused the request header \"" + (SafeHeaderText(name) ? name : std::string("?")) +
                   "\": it contains a line break or another character that would split it");
        return;
    }
    auto existing = std::find_if(headers_.begin(), headers_.end(),
                                 [&](const auto& h) { return SameName(h.first, name); });
    if (existing != headers_.end()) {
        existing->second = std::move(value);
    } else {
        headers_.emplace_back(std::move(name), std::move(value));
    }
}

void WebRequest::SetDownloadFile(std::filesystem::path path) {
    assert(!sent_ && "the download file is set before sending");
    file_ = std::make_unique<DownloadFile>(std::move(path));
}

void WebRequest::ResumeDownload(std::unique_ptr<DownloadFile> file) {
    assert(!sent_ && "the download file is set before sending");
    // Read the size before the move empties the pointer. With 500 bytes held, the header becomes
    // "bytes=500-", which asks for the byte after the last one held.
    resumeFrom_ = file->Size();
    file_ = std::move(file);
    SetRequestHeader("Range", "bytes=" + std::to_string(resumeFrom_) + "-");
    // The rest only if the body is still the one these bytes came from; otherwise the whole body.
    if (!file_->GetOrigin().validator.empty())
        SetRequestHeader("If-Range", file_->GetOrigin().validator);
}

// Works only after FailNetwork has ended the request. Ownership moves to the caller, so a second
// call returns null and DownloadedCrc32() then reads 0.
std::unique_ptr<DownloadFile> WebRequest::TakeCutDownload() {
    if (!done_ || !networkError_ || !file_ || !keepCut_ || file_->Size() == 0)
        return nullptr;
    return std::move(file_);
}

WebRequest& WebRequest::SendWebRequest() {
    assert(!sent_ && "a web request is sent once");
    sent_ = true;
    // shared_from_this needs the request to be owned by a shared_ptr already, which the factories
    // ensure. The reference passed on lets the transport share ownership while it works.
    HttpTransport::Current().Start(std::static_pointer_cast<WebRequest>(shared_from_this()));
    return *this;
}

float WebRequest::Progress() const {
    if (done_) {
        return 1.0f;
    }
    // The file's size already includes resumed bytes, so it is compared with the whole length: 300
    // of 1000 bytes gives 0.3. Without a known total, the counts of this transfer are used below.
    if (file_ && file_->GetOrigin().total > 0)
        return std::min(1.0f, static_cast<float>(static_cast<double>(file_->Size()) /
                                                 static_cast<double>(file_->GetOrigin().total)));
    if (expected_ == 0) {
        return 0.0f;
    }
    // A resumed download counts the bytes it already had.
    return std::min(1.0f, static_cast<float>(static_cast<double>(resumeFrom_ + received_) /
                                             static_cast<double>(resumeFrom_ + expected_)));
}

std::optional<WebRequest::Image> WebRequest::DownloadedTexture() const {
    const auto* bytes = reinterpret_cast<const stbi_uc*>(body_.data());
    // stb_image takes the length as an int, so a larger buffer is clamped instead of wrapping to a
    // negative size.
    const int size = static_cast<int>(std::min<std::size_t>(body_.size(), INT32_MAX));
    int width = 0;
    int height = 0;
    int channels = 0;
    // Reads only the picture's header, so the size limit below applies before memory for the
    // pixels is allocated.
    if (!stbi_info_from_memory(bytes, size, &width, &height, &channels)) {
        Log::Warning("Cannot decode the picture from " + url_ + ": " + FailureReason());
        return std::nullopt;
    }
    if (width > kMaxImageSide || height > kMaxImageSide) {
        Log::Warning("Refused the picture from " + url_ + ": " + std::to_string(width) + " x " +
                     std::to_string(height) + " is larger than " + std::to_string(kMaxImageSide) + " x " +
                     std::to_string(kMaxImageSide));
        return std::nullopt;
    }
    // The final 4 forces RGBA output whatever the picture holds; channels receives the source's
    // own count and must not be used to size the buffer.
    stbi_uc* pixels = stbi_load_from_memory(bytes, size, &width, &height, &channels, 4);
    if (!pixels) {
        Log::Warning("Cannot decode the picture from " + url_ + ": " + FailureReason());
        return std::nullopt;
    }
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.assign(pixels,
                      pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    stbi_image_free(pixels);
    return image;
}

// Both values replace the earlier ones and are not added up. Reporting the length before the first
// piece lets ReceiveBody reserve its buffer.
void WebRequest::ReportProgress(std::size_t received, std::size_t expected) {
    received_ = received;
    expected_ = expected;
}

bool WebRequest::ReceiveBody(const char* data, std::size_t size) {
    // For a resumed download this includes the bytes of earlier requests, so the limit applies to
    // the whole file and not just to this transfer.
    const std::size_t received = file_ ? file_->Size() : body_.size();
    if (received + size > bodyLimit_) {
        bodyFault_ = "Response body is larger than the limit of " + std::to_string(bodyLimit_) + " bytes";
        return false;
    }
    if (file_) {
        std::string error;
        if (!file_->Append(data, size, error)) {
            bodyFault_ = "Cannot save the download: " + error;
            return false;
        }
        return true;
    }
    if (body_.empty() && expected_ > 0) {
        // A large body would otherwise be copied on every doubling of the buffer.
        body_.reserve(std::min(expected_, bodyLimit_));
    }
    body_.append(data, size);
    return true;
}

void WebRequest::ReceiveAnswerHead(long status, const Headers& headers) {
    // Only a download that may be continued later keeps what the server said of the whole body.
    if (file_ && keepCut_ && (status == 200 || status == 206))
        file_->SetOrigin(OriginOf(status, headers));
}

void WebRequest::RestartBody() {
    body_.clear();
    // The old bytes are gone, so Progress must stop counting them as already received.
    resumeFrom_ = 0;
    if (file_)
        file_->Restart();
}

void WebRequest::Complete(long status, std::string body, std::string statusLine) {
    assert(!done_ && "a web request completes once");
    // A fully buffered body is moved in without a copy. One over the limit goes through
    // ReceiveBody instead, which refuses it and sets the message FailBody needs.
    if (!file_ && body_.empty() && body.size() <= bodyLimit_) {
        body_ = std::move(body);
    } else if (!ReceiveBody(body.data(), body.size())) {
        FailBody(status);
        return;
    }
    if (file_) {
        std::string error;
        if (status >= 400) {
            // The body of an error answer is not the wanted download, so the file is dropped even
            // when KeepCutDownload was called.
            file_->Discard();
        } else if (!file_->Finish(error)) {
            FailNetwork("Cannot save the download: " + error, status);
            return;
        }
    }
    // Set only after the file is settled, because FailNetwork above asserts that the request is
    // not done yet.
    done_ = true;
    responseCode_ = status;
    received_ = file_ ? file_->Size() : body_.size();
    if (status >= 400) {
        error_ = statusLine.empty() ? "HTTP error " + std::to_string(status) : std::move(statusLine);
    }
}

// Clears the partial body so Text() never shows half an answer. A file with bytes is suspended for
// TakeCutDownload if keeping was asked for; otherwise it is discarded.
void WebRequest::FailNetwork(std::string error, long status) {
    assert(!done_ && "a web request completes once");
    done_ = true;
    networkError_ = true;
    responseCode_ = status;
    error_ = std::move(error);
    body_.clear();
    if (file_ && keepCut_ && file_->Size() > 0)
        file_->Suspend();
    else if (file_)
        file_->Discard();
}

// Call only after ReceiveBody returned false, as the error text comes from bodyFault_.
void WebRequest::FailBody(long status) {
    FailNetwork(bodyFault_, status);
}

std::shared_ptr<Texture> TextureFromDownload(const WebRequest& request) {
    std::optional<WebRequest::Image> picture = request.DownloadedTexture();
    if (!picture)
        return nullptr;
    auto texture = std::make_shared<Texture>();
    texture->name = request.Url();
    texture->width = picture->width;
    texture->height = picture->height;
    texture->pixels = std::move(picture->rgba);
    return texture;
}
