/*
 * Drives web requests through curl's multi interface. Start checks the address, sets up a Transfer
 * and adds its easy handle to the multi handle; Poll then runs curl, which calls OnHeader and
 * OnBody as the answer arrives. Those callbacks pass head and body straight to the request, and
 * Finish reports how the transfer ended. curl keeps raw pointers into each Transfer, so it must
 * stay at its address until Remove has detached its handle. A request dropped by its owner shows
 * as an expired weak pointer, and its transfer is then discarded.
 */
#include "platform/http/CurlHttpTransport.h"

#include "platform/http/WebRequest.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>

struct CurlHttpTransport::Transfer {
    std::weak_ptr<WebRequest> request;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    // curl reads a POST body from here without copying it, so it must not change while the
    // transfer runs.
    std::string requestBody;
    // Body bytes handed to the request, and whether it refused one (limit, full disk).
    std::size_t received = 0;
    // Lets Finish tell a body the request turned down from a network failure, since curl reports
    // both as errors.
    bool refused = false;
    std::string statusLine;
    // The header lines of the answer arriving, handed over when its head ends.
    WebRequest::Headers answerHeaders;
    // Starts zeroed, so an empty first byte means curl left no text and Finish uses the generic
    // one.
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        // The easy handle goes first because it still refers to the header list and the error
        // buffer.
        curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }
};

namespace {
CURLM* Multi(void* multi) {
    return static_cast<CURLM*>(multi);
}

// Called by curl for each piece of body. Returning anything other than the byte count aborts the
// transfer, which is how a dropped request or a refused piece stops the download.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<CurlHttpTransport::Transfer*>(user);
    size_t bytes = size * count;
    std::shared_ptr<WebRequest> request = transfer.request.lock();
    if (!request)
        return CURL_WRITEFUNC_ERROR;
    // True for the first piece of an answer, and again after OnHeader resets the count for a new
    // one.
    if (transfer.received == 0) {
        // The announced length lets the request size its buffer once.
        curl_off_t expected = -1;
        curl_easy_getinfo(transfer.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
        // curl gives -1 for an unknown length; the request is told 0 instead.
        request->ReportProgress(0, expected > 0 ? static_cast<std::size_t>(expected) : 0);
    }
    if (!request->ReceiveBody(data, bytes)) {
        transfer.refused = true;
        return CURL_WRITEFUNC_ERROR;
    }
    transfer.received += bytes;
    return bytes;
}

std::string Lower(std::string text) {
    // The lambda takes unsigned char because tolower is undefined for negative values, which plain
    // char can hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Called by curl once per header line, for every answer in a redirect chain. A status line opens a
// head, name and value lines fill answerHeaders, and a blank line closes it.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<CurlHttpTransport::Transfer*>(user);
    size_t bytes = size * count;
    std::string line(data, bytes);
    if (line.rfind("HTTP/", 0) == 0) {
        // A new answer (after a redirect or a 100 Continue) replaces the previous one.
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) {
            line.pop_back();
        }
        transfer.statusLine = std::move(line);
        std::shared_ptr<WebRequest> request = transfer.request.lock();
        // A resumed download answered with the whole body (200) starts its file again.
        const bool whole =
            request && request->ResumeFrom() > 0 && transfer.statusLine.find(" 200") != std::string::npos;
        // Bytes already handed over belong to a superseded answer. With ResumeFrom() at 500,
        // "HTTP/1.1 200 OK" also restarts the body, while a 206 keeps the 500 bytes and continues
        // them.
        if (request && (transfer.received > 0 || whole))
            request->RestartBody();
        transfer.received = 0;
        transfer.answerHeaders.clear();
    } else if (line == "\r\n" || line == "\n") {
        // The head ends: its status is the number after the protocol.
        if (std::shared_ptr<WebRequest> request = transfer.request.lock()) {
            // For "HTTP/1.1 206 Partial Content" the space is at 8 and strtol skips it to read
            // 206. A status line without a space gives 0.
            const std::size_t space = transfer.statusLine.find(' ');
            const long status = space == std::string::npos
                                    ? 0
                                    : std::strtol(transfer.statusLine.c_str() + space, nullptr, 10);
            request->ReceiveAnswerHead(status, transfer.answerHeaders);
        }
    } else if (const std::size_t colon = line.find(':'); colon != std::string::npos) {
        // Splits at the first colon, so later colons stay in the value, then trims: "ETag:
        // abc\r\n" leaves " abc\r\n", where first is 1 and last is 3, giving "abc". A value of
        // blanks alone becomes empty.
        std::string value = line.substr(colon + 1);
        const auto first = value.find_first_not_of(" \t");
        const auto last = value.find_last_not_of(" \t\r\n");
        value = first == std::string::npos ? std::string() : value.substr(first, last - first + 1);
        transfer.answerHeaders.emplace_back(line.substr(0, colon), std::move(value));
    }
    if (Lower(line.substr(0, 14)) == "content-range:") {
        // The rest of a resumed download must start where its file ends.
        std::shared_ptr<WebRequest> request = transfer.request.lock();
        // With ResumeFrom() at 500, "Content-Range: bytes 500-999/1000" reads 500 and passes; a
        // start of 400, or no digits at all, returns 0. curl then aborts before any body arrives,
        // and as refused stays false, Finish reports a network error.
        const std::size_t digits = line.find_first_of("0123456789");
        if (request && request->ResumeFrom() > 0 &&
            (digits == std::string::npos ||
             std::strtoull(line.c_str() + digits, nullptr, 10) != request->ResumeFrom()))
            return 0;
    }
    return bytes;
}

// Adds the extra authorities to the store curl filled with the system's, so both are trusted.
CURLcode AddAuthorities(CURL*, void* sslContext, void* caFile) {
    // The context keeps ownership of the store, so it is not freed here.
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
    return X509_STORE_load_file(store, static_cast<const char*>(caFile)) == 1 ? CURLE_OK
                                                                              : CURLE_SSL_CACERT_BADFILE;
}

bool IsLoopbackHost(const std::string& host) {
    if (Lower(host) == "localhost" || host == "[::1]") {
        return true;
    }
    in_addr address{};
    return inet_pton(AF_INET, host.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}
} // namespace

CurlHttpTransport::CurlHttpTransport() : CurlHttpTransport(Limits{}) {}

CurlHttpTransport::CurlHttpTransport(Limits limits) : limits_(limits) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
}

CurlHttpTransport::~CurlHttpTransport() {
    for (auto& transfer : transfers_) {
        // Handles must leave the multi handle before clear() frees them, and the multi handle is
        // cleaned up only after that.
        curl_multi_remove_handle(Multi(multi_), transfer->easy);
    }
    transfers_.clear();
    curl_multi_cleanup(Multi(multi_));
    curl_global_cleanup();
}

std::string CurlHttpTransport::RefusalReason(const std::string& url) {
    CURLU* parsed = curl_url();
    std::string reason;
    char* scheme = nullptr;
    char* host = nullptr;
    // No flags means no guessed scheme: "example.com/a" counts as malformed. The host of an IPv6
    // address comes back in brackets, as IsLoopbackHost expects.
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK ||
        curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK ||
        curl_url_get(parsed, CURLUPART_HOST, &host, 0) != CURLUE_OK) {
        reason = "Malformed address: " + url;
    } else if (std::strcmp(scheme, "http") == 0) {
        if (!IsLoopbackHost(host)) {
            reason = std::string("Refused plain http to ") + host +
                     ": only loopback addresses may be reached without https";
        }
    } else if (std::strcmp(scheme, "https") != 0) {
        reason =
            std::string("Refused the address scheme \"") + scheme + "\": only http and https are fetched";
    }
    // Either string may still be null after an early failure, which curl_free accepts.
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(parsed);
    return reason;
}

void CurlHttpTransport::Start(const std::shared_ptr<WebRequest>& request) {
    std::string refusal = RefusalReason(request->Url());
    if (!refusal.empty()) {
        // A refused address fails the request before Start returns, and no transfer is created.
        request->FailNetwork(std::move(refusal));
        return;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    transfer->easy = curl_easy_init();
    transfer->requestBody = request->Body();
    CURL* easy = transfer->easy;

    curl_easy_setopt(easy, CURLOPT_URL, request->Url().c_str());
    // Poll gets the Transfer back from a finished handle through this pointer.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    // The first address may be plain http to loopback, which RefusalReason has checked; redirects
    // bypass that check, so they are held to https.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!limits_.caFile.empty()) {
        curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, AddAuthorities);
        // curl stores only the pointer, so limits_ must outlive the transfers; the destructor
        // clears them first.
        curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, limits_.caFile.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    // A server that accepts and never answers, or stops half-way, must not hold a screen forever.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits_.connect.count()));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, limits_.lowSpeedBytes);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits_.lowSpeedTime.count()));
    // Covers the whole transfer, redirects included; the request's own limit wins over the
    // default.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                     static_cast<long>(request->TimeLimit().value_or(limits_.call).count()));
    // Polled once per frame: each poll drains as much of the socket as it can.
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, static_cast<long>(CURL_MAX_READ_SIZE));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());

    for (const auto& [name, value] : request->RequestHeaders()) {
        // "Name;" is how curl sends a header with an empty value ("Name:" would drop it).
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        transfer->headers = curl_slist_append(transfer->headers, line.c_str());
    }
    // Large form bodies would otherwise wait for a "100 Continue" round trip.
    transfer->headers = curl_slist_append(transfer->headers, "Expect:");
    // The list is not copied either, so the Transfer keeps it until its handle is cleaned up.
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);

    if (request->Method() == "POST") {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // The explicit size lets a body contain zero bytes, which would otherwise end it early.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(transfer->requestBody.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->requestBody.data());
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }

    curl_multi_add_handle(Multi(multi_), easy);
    // Moving the unique_ptr leaves the Transfer where it is, so the pointers given to curl stay
    // valid even when the vector grows.
    transfers_.push_back(std::move(transfer));
}

void CurlHttpTransport::Poll() {
    // One call reads each socket once; a frame's worth of data needs several. While bytes
    // flow, a drained socket gets a moment to refill; a round that moves nothing (twice in
    // a row for a flowing transfer, at once for an idle one) or a spent budget ends the poll.
    const auto deadline = std::chrono::steady_clock::now() + kPollBudget;
    bool flowing = false;
    for (;;) {
        std::size_t before = ReceivedBytes();
        int running = 0;
        curl_multi_perform(Multi(multi_), &running);
        if (running == 0 || std::chrono::steady_clock::now() >= deadline)
            break;
        if (ReceivedBytes() != before) {
            flowing = true;
        } else if (flowing) {
            flowing = false;
            // Waits at most 1 ms for a socket to become ready. With flowing now false, another
            // round without new bytes ends the loop.
            curl_multi_poll(Multi(multi_), nullptr, 0, 1, nullptr);
        } else {
            break;
        }
    }

    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(Multi(multi_), &left)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        Transfer* transfer = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
        // The result is passed by value because Remove, called inside Finish, invalidates the
        // message.
        Finish(*transfer, message->data.result);
    }

    for (std::size_t i = 0; i < transfers_.size();) {
        Transfer& transfer = *transfers_[i];
        std::shared_ptr<WebRequest> request = transfer.request.lock();
        if (!request) {
            // Removal slides the next transfer into slot i, so i must not advance here.
            Remove(transfer);
            continue;
        }
        curl_off_t received = 0;
        curl_off_t expected = -1;
        curl_easy_getinfo(transfer.easy, CURLINFO_SIZE_DOWNLOAD_T, &received);
        curl_easy_getinfo(transfer.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
        request->ReportProgress(static_cast<std::size_t>(received),
                                expected > 0 ? static_cast<std::size_t>(expected) : 0);
        ++i;
    }
}

std::size_t CurlHttpTransport::ReceivedBytes() const {
    std::size_t total = 0;
    for (const auto& transfer : transfers_)
        total += transfer->received;
    return total;
}

// Reports the outcome, then destroys the transfer; the reference is dead on return. HTTP error
// statuses such as 404 still arrive as CURLE_OK and go to Complete.
void CurlHttpTransport::Finish(Transfer& transfer, int result) {
    if (std::shared_ptr<WebRequest> request = transfer.request.lock()) {
        long status = 0;
        curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
        auto code = static_cast<CURLcode>(result);
        if (code == CURLE_OK) {
            // The body argument is empty because OnBody has already delivered the bytes.
            request->Complete(status, {}, std::move(transfer.statusLine));
        } else if (transfer.refused) {
            request->FailBody(status);
        } else {
            request->FailNetwork(transfer.errorBuffer[0] ? transfer.errorBuffer : curl_easy_strerror(code),
                                 status);
        }
    }
    Remove(transfer);
}

// The transfer must be in transfers_, since the search result is erased unchecked. It is detached
// from the multi handle first, because erasing it frees the easy handle.
void CurlHttpTransport::Remove(Transfer& transfer) {
    curl_multi_remove_handle(Multi(multi_), transfer.easy);
    auto found = std::find_if(transfers_.begin(), transfers_.end(),
                              [&](const auto& t) { return t.get() == &transfer; });
    transfers_.erase(found);
}
