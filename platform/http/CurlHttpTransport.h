#pragma once

#include "platform/http/HttpTransport.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

// The network transport on libcurl's multi interface. Poll() is called once per frame
// on the main thread; it moves the transfers on without blocking (draining what the
// sockets hold, for at most kPollBudget) and reports finished ones on their requests,
// so a task waiting for one resumes on the main thread.
//
// Safety: https peers are verified; plain http goes to loopback addresses only
// (127.0.0.0/8, ::1, "localhost"); other schemes are refused; redirects are followed
// to https addresses only. A refusal is a network error with a text saying why.
class CurlHttpTransport : public HttpTransport {
  public:
    // Every transfer fails as a network error when it cannot connect within `connect`, or moves fewer
    // than `lowSpeedBytes` bytes a second for `lowSpeedTime` (whole seconds), or takes longer than its
    // request's total limit (WebRequest::SetTimeLimit; `call` when it sets none).
    struct Limits {
        std::chrono::milliseconds connect{10000};
        long lowSpeedBytes = 1;
        std::chrono::seconds lowSpeedTime{20};
        // PEM certificates of authorities https peers are also checked against, besides the system's
        // (a school's own authority, or a test one); empty: the system's only.
        std::string caFile;
        std::chrono::milliseconds call{30000};
    };

    CurlHttpTransport();
    explicit CurlHttpTransport(Limits limits);
    ~CurlHttpTransport() override;
    CurlHttpTransport(const CurlHttpTransport&) = delete;
    CurlHttpTransport& operator=(const CurlHttpTransport&) = delete;

    static constexpr std::chrono::milliseconds kPollBudget{4};

    void Start(const std::shared_ptr<WebRequest>& request) override;
    void Poll();
    // Transfers started and not yet reported or abandoned.
    std::size_t ActiveTransfers() const { return transfers_.size(); }

    // Why the address may not be fetched, or empty when it may.
    static std::string RefusalReason(const std::string& url);

    // One transfer's curl handle and buffers (public only for curl's callbacks).
    struct Transfer;

  private:
    std::size_t ReceivedBytes() const;
    void Finish(Transfer& transfer, int result);
    void Remove(Transfer& transfer);

    Limits limits_;
    void* multi_;
    std::vector<std::unique_ptr<Transfer>> transfers_;
};
