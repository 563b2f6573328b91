#pragma once

#include "platform/http/HttpTransport.h"
#include "platform/http/WebRequest.h"

#include <string>
#include <vector>

// The test twin of the network: records each request byte for byte and lets the test
// decide its outcome, one request at a time, in any order.
class RecordingHttpTransport : public HttpTransport {
  public:
    struct Recorded {
        std::string method;
        std::string url;
        WebRequest::Headers headers;
        std::string body;
        std::weak_ptr<WebRequest> request;
    };

    void Start(const std::shared_ptr<WebRequest>& request) override;

    // Every request started, in order.
    const std::vector<Recorded>& Requests() const { return requests_; }
    // The value of the first header of that name (exact letter case), or nothing.
    static std::optional<std::string> Header(const Recorded& recorded, const std::string& name);

    // Outcomes of request number `index`; each returns false (and does nothing) when its
    // owner has already dropped the request. Completing a request twice asserts. A 200 answer to a
    // request that continues a download replaces its bytes, as a server that ignores Range does.
    bool Respond(std::size_t index, long status, std::string body);
    // The head of the answer (status and header lines) arriving before its body; a 200 to a
    // request that continues a download replaces its bytes from here on.
    bool ReceiveHead(std::size_t index, long status, const WebRequest::Headers& headers);
    // A piece of the body arriving before the answer ends.
    bool ReceiveBody(std::size_t index, const std::string& piece);
    bool FailWithNetworkError(std::size_t index, std::string error);
    bool ReportProgress(std::size_t index, std::size_t received, std::size_t expected);

  private:
    std::shared_ptr<WebRequest> Live(std::size_t index) const;

    std::vector<Recorded> requests_;
};
