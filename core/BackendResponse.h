#pragma once

#include <string>
#include <string_view>

#include "platform/http/WebRequest.h"
#include "platform/json/JsonNode.h"

// What became of a completed request, classified in this order: network error, HTTP
// error, then the body parsed as JSON (a body that is not JSON gives NotJson).
enum class RequestOutcome {
    NetworkError,  // no HTTP answer
    HttpError,     // status 400 or above
    TransferError, // either of the two, for requests that test them as one
    NotJson,       // the body parsed as null
    Body,          // a parsed body, for the request's own success test
};

// Which classification steps a request runs.
enum class OutcomeSteps {
    Full,        // network error, HTTP error, parse
    ParseAlways, // sign-in, forgot password: parse whatever body arrived
    EitherError, // sign-up, sign-out, register-class: one test for both errors, then parse
    ErrorText,   // materials: only whether the transfer reported an error text, then parse
};

struct ClassifiedResponse {
    RequestOutcome outcome = RequestOutcome::NotJson;
    JsonNode body;
    bool Failed() const { return outcome != RequestOutcome::Body; }
};

// The shared reading of server answers: classification, success tests and the cleaned
// texts shown to the user.
class BackendResponse {
  public:
    static ClassifiedResponse Classify(const WebRequest& request, OutcomeSteps steps = OutcomeSteps::Full);

    // "status" read as a JSON boolean; a body without it (or not an object) counts as true.
    static bool StatusTrue(const JsonNode& body);
    // Both "status" and "success_message" exist, whatever their values.
    static bool StatusAndSuccessMessagePresent(const JsonNode& body);
    // The named payload member ("version", "user_data", "data") exists.
    static bool PayloadPresent(const JsonNode& body, std::string_view member);
    // "status" printed as JSON text is exactly "true".
    static bool StatusPrintsTrue(const JsonNode& body);

    // "errors" (a string, or the texts of an array run together) without brackets, quotes
    // and commas.
    static std::string ErrorsText(const JsonNode& body);
    // "success_message" without quotes and commas.
    static std::string SuccessMessageText(const JsonNode& body);
    // The user-facing text of a failed transfer: NETWORK_ERROR_MSG when no HTTP answer
    // arrived, otherwise SERVER_ERROR_MSG (an HTTP error or an answer that is not JSON).
    static const std::string& FailureMessage(const WebRequest& request);
    // The one log line of a background request whose transfer failed ("There is internet
    // connection error!" or "There is server error!"); true when it failed.
    static bool LogBackgroundFailure(const WebRequest& request);
};
