#pragma once

#include "platform/engine/AsyncOperation.h"
#include "platform/http/DownloadFile.h"
#include "platform/http/WebForm.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// One HTTP request as a behaviour sees it: build it, send it, `co_await` it, then read
// the outcome. The outcome is exactly one of
//   - a network error: no HTTP answer (no connection, name resolution, TLS, a refused
//     address, a body over the limit, a download file that cannot be written);
//     ResponseCode() is what arrived, if anything;
//   - an HTTP error: status 400 or above;
//   - success.
// Error() is empty on success and says what went wrong otherwise (an HTTP error gives
// its status line, e.g. "HTTP/1.1 404 Not Found").
struct Texture;

class WebRequest : public AsyncOperation {
  public:
    using Headers = std::vector<std::pair<std::string, std::string>>;
    // Decoded pixels, 4 bytes per pixel, rows top to bottom.
    struct Image {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> rgba;
    };
    // JSON answers; bundle downloads set their own limit.
    static constexpr std::size_t kDefaultBodyLimit = 32u * 1024u * 1024u;

    // No body, no query string added.
    static std::shared_ptr<WebRequest> Get(std::string url);
    // A URL-encoded form body with "Content-Type: application/x-www-form-urlencoded".
    static std::shared_ptr<WebRequest> Post(std::string url, const WebForm& form);
    // A UTF-8 JSON body with "Content-Type: application/json".
    static std::shared_ptr<WebRequest> PostJson(std::string url, std::string jsonBody);

    // Sent in the order set; setting a name again (any letter case) replaces its value.
    // A name or value that could split the header (line breaks, NUL) is refused with a
    // log line naming the header, never its value.
    void SetRequestHeader(std::string name, std::string value);
    // Bytes of body accepted before the transfer fails as a network error.
    void SetBodyLimit(std::size_t bytes) { bodyLimit_ = bytes; }
    // Time from sending to the end of the answer before the transfer fails as a network error;
    // zero for none (bundle downloads: only the transport's low-speed limit, so a stalled one still
    // ends). Unset: the transport's limit for a server call.
    void SetTimeLimit(std::chrono::milliseconds limit) { timeLimit_ = limit; }
    std::optional<std::chrono::milliseconds> TimeLimit() const { return timeLimit_; }
    // Writes the body to `path` as it arrives instead of keeping it: Text() stays empty
    // and DownloadedCrc32() is the CRC32 of the bytes written. On success the file is
    // complete and closed (see DownloadFile::Finish on flushing it); on any failure (an
    // HTTP error included), or when the request is dropped unfinished, it is removed.
    // Set it before sending.
    void SetDownloadFile(std::filesystem::path path);
    std::uint32_t DownloadedCrc32() const { return file_ ? file_->Crc32() : 0; }
    // Continues a download that was cut: the file keeps its bytes and CRC and the request asks
    // for the rest ("Range: bytes=<size>-", with "If-Range: <validator>" when the file's origin has
    // one). A server that answers 200 instead sends the whole body again, which replaces the file's
    // bytes. Instead of SetDownloadFile, before sending.
    void ResumeDownload(std::unique_ptr<DownloadFile> file);
    // Bytes the download already held when it was resumed (0 once a whole body replaces them).
    std::size_t ResumeFrom() const { return resumeFrom_; }
    // A network error then keeps a download file that holds bytes, for TakeCutDownload; a request
    // dropped unfinished (the user left, the program quit) leaves them in the file for a later run,
    // with the answer's length and validator beside it (DownloadFile::Origin).
    void KeepCutDownload() { keepCut_ = true; }
    // The part of a cut download, or nothing (no bytes, not kept, or not cut).
    std::unique_ptr<DownloadFile> TakeCutDownload();
    // Hands the request to HttpTransport::Current(); send each request once.
    WebRequest& SendWebRequest();

    bool IsDone() const override { return done_; }
    // Share of the body received, when the server announced its length; a download that knows
    // its whole length counts the bytes its file holds, those of an earlier request included.
    float Progress() const override;
    bool IsNetworkError() const { return done_ && networkError_; }
    bool IsHttpError() const { return done_ && !networkError_ && responseCode_ >= 400; }
    long ResponseCode() const { return responseCode_; }
    const std::string& Error() const { return error_; }
    // The body as received (UTF-8 for JSON answers; raw bytes for pictures).
    const std::string& Text() const { return body_; }
    // The body decoded as a PNG or JPEG picture; nothing (and a log line) if it is not
    // one or is larger than 8192 x 8192. Decodes on each call.
    std::optional<Image> DownloadedTexture() const;

    ~WebRequest() override;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // For transports.
    const std::string& Method() const { return method_; }
    const std::string& Url() const { return url_; }
    const Headers& RequestHeaders() const { return headers_; }
    const std::string& Body() const { return requestBody_; }
    std::size_t BodyLimit() const { return bodyLimit_; }
    // `expected` is 0 when the server did not announce the body length.
    void ReportProgress(std::size_t received, std::size_t expected);
    // A piece of the body as it arrives. False when the body goes over the limit or the
    // download file cannot be written: the transport then stops the transfer and reports
    // it with FailBody().
    bool ReceiveBody(const char* data, std::size_t size);
    // The status and header lines of an answer, before its body (each answer of a redirect chain).
    void ReceiveAnswerHead(long status, const Headers& headers);
    // A new answer (after a redirect) replaces the body received so far.
    void RestartBody();
    // An HTTP answer arrived; `body` is the part of it not passed to ReceiveBody (a
    // transport that buffers passes all of it here). A body over the limit, or one that
    // cannot be written, turns it into a network error.
    void Complete(long status, std::string body, std::string statusLine = {});
    void FailNetwork(std::string error, long status = 0);
    // The transfer stopped because ReceiveBody refused a piece.
    void FailBody(long status);

  private:
    WebRequest(std::string method, std::string url);

    std::string method_;
    std::string url_;
    Headers headers_;
    std::string requestBody_;
    std::size_t bodyLimit_ = kDefaultBodyLimit;
    std::optional<std::chrono::milliseconds> timeLimit_;
    std::unique_ptr<DownloadFile> file_;
    std::size_t resumeFrom_ = 0;
    bool keepCut_ = false;
    bool sent_ = false;

    bool done_ = false;
    bool networkError_ = false;
    long responseCode_ = 0;
    std::size_t received_ = 0;
    std::size_t expected_ = 0;
    std::string error_;
    std::string body_;
    // Why ReceiveBody refused a piece.
    std::string bodyFault_;
};

// The downloaded picture as a texture the UI can show, named after the address it came
// from; null (with DownloadedTexture's log line) when the answer is not a picture.
std::shared_ptr<Texture> TextureFromDownload(const WebRequest& request);
