/*
 * Stores what each request asked for and replays outcomes that a test chooses. Start appends a
 * record, and the outcome methods find the request again by its index through Live, then make the
 * same kind of calls on it that a network transport would. Only a weak handle is kept, so a record
 * stays readable after its request is gone.
 */
#include "platform/http/RecordingHttpTransport.h"

#include <cassert>

void RecordingHttpTransport::Start(const std::shared_ptr<WebRequest>& request) {
    requests_.push_back(
        {request->Method(), request->Url(), request->RequestHeaders(), request->Body(), request});
}

std::optional<std::string> RecordingHttpTransport::Header(const Recorded& recorded, const std::string& name) {
    for (const auto& [headerName, value] : recorded.headers) {
        if (headerName == name) {
            return value;
        }
    }
    return std::nullopt;
}

// Gives null once the owner has dropped the request; the returned pointer keeps it alive during
// the caller's work.
std::shared_ptr<WebRequest> RecordingHttpTransport::Live(std::size_t index) const {
    assert(index < requests_.size() && "no such recorded request");
    return requests_[index].request.lock();
}

bool RecordingHttpTransport::Respond(std::size_t index, long status, std::string body) {
    auto request = Live(index);
    if (request) {
        // The restart must come before Complete, so that the new body does not land on the old
        // bytes. With ResumeFrom() at 500, a 200 drops them and a 206 keeps them.
        if (status == 200 && request->ResumeFrom() > 0)
            request->RestartBody();
        request->Complete(status, std::move(body));
    }
    return request != nullptr;
}

bool RecordingHttpTransport::ReceiveHead(std::size_t index, long status, const WebRequest::Headers& headers) {
    auto request = Live(index);
    if (request) {
        if (status == 200 && request->ResumeFrom() > 0)
            request->RestartBody();
        request->ReceiveAnswerHead(status, headers);
    }
    return request != nullptr;
}

bool RecordingHttpTransport::ReceiveBody(std::size_t index, const std::string& piece) {
    auto request = Live(index);
    // A refused piece fails the request with status 0, yet the method still returns true: the
    // result says only that the request was alive.
    if (request && !request->ReceiveBody(piece.data(), piece.size()))
        request->FailBody(0);
    return request != nullptr;
}

bool RecordingHttpTransport::FailWithNetworkError(std::size_t index, std::string error) {
    auto request = Live(index);
    if (request) {
        request->FailNetwork(std::move(error));
    }
    return request != nullptr;
}

bool RecordingHttpTransport::ReportProgress(std::size_t index, std::size_t received, std::size_t expected) {
    auto request = Live(index);
    if (request) {
        request->ReportProgress(received, expected);
    }
    return request != nullptr;
}
