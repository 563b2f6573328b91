#pragma once

#include <memory>

class WebRequest;

// Carries web requests. Implementations: CurlHttpTransport (the network) and
// RecordingHttpTransport (tests). Everything happens on the main thread.
class HttpTransport {
  public:
    virtual ~HttpTransport() = default;

    // The transport that WebRequest::SendWebRequest uses; set by the application at
    // start-up and by tests. Asserts that one is set.
    static HttpTransport& Current();
    static void SetCurrent(HttpTransport* transport);

    // Begins the transfer; the transport later reports progress and the outcome on the
    // request (WebRequest::ReportProgress / Complete / FailNetwork). It holds only a weak
    // handle: a request that its owner drops is abandoned and its result discarded.
    virtual void Start(const std::shared_ptr<WebRequest>& request) = 0;
};
