#include "core/BackendResponse.h"

#include "core/GenericConstant.h"
#include "platform/engine/Log.h"
#include "platform/json/FormUtility.h"

ClassifiedResponse BackendResponse::Classify(const WebRequest& request, OutcomeSteps steps) {
    switch (steps) {
    case OutcomeSteps::Full:
        if (request.IsNetworkError())
            return {RequestOutcome::NetworkError, {}};
        if (request.IsHttpError())
            return {RequestOutcome::HttpError, {}};
        break;
    case OutcomeSteps::EitherError:
        if (request.IsNetworkError() || request.IsHttpError())
            return {RequestOutcome::TransferError, {}};
        break;
    case OutcomeSteps::ErrorText:
        if (!request.Error().empty())
            return {RequestOutcome::TransferError, {}};
        break;
    case OutcomeSteps::ParseAlways:
        break;
    }
    JsonNode body = JsonNode::Parse(request.Text());
    if (body.IsNull())
        return {RequestOutcome::NotJson, {}};
    return {RequestOutcome::Body, body};
}

bool BackendResponse::StatusTrue(const JsonNode& body) {
    if (!body.IsObject() || !body.Has("status"))
        return true;
    return body["status"].AsBool(false);
}

bool BackendResponse::StatusAndSuccessMessagePresent(const JsonNode& body) {
    return body.Has("status") && body.Has("success_message");
}

bool BackendResponse::PayloadPresent(const JsonNode& body, std::string_view member) {
    return body.Has(member);
}

bool BackendResponse::StatusPrintsTrue(const JsonNode& body) {
    return body["status"].ToJsonText() == "true";
}

// The cleaning works on a string's characters, not on its printed form: printing would
// bring back escapes (\" for a quote, \n for a line break) that the user must not see.
// Brackets, quotes and commas between the elements of a printed array go anyway, so an
// array's text is its elements' texts run together.
std::string BackendResponse::ErrorsText(const JsonNode& body) {
    const JsonNode errors = body["errors"];
    if (!errors.IsArray())
        return FormUtility::WebMessageFormatCorrectionType_1(errors.AsString());
    std::string text;
    for (const JsonNode& error : errors.Elements())
        text += FormUtility::WebMessageFormatCorrectionType_1(error.AsString());
    return text;
}

std::string BackendResponse::SuccessMessageText(const JsonNode& body) {
    return FormUtility::WebMessageFormatCorrectionType_2(body["success_message"].AsString());
}

const std::string& BackendResponse::FailureMessage(const WebRequest& request) {
    return request.IsNetworkError() ? GenericConstant::NETWORK_ERROR_MSG : GenericConstant::SERVER_ERROR_MSG;
}

bool BackendResponse::LogBackgroundFailure(const WebRequest& request) {
    if (request.IsNetworkError()) {
        Log::Error("There is internet connection error!");
        return true;
    }
    if (request.IsHttpError()) {
        Log::Error("There is server error!");
        return true;
    }
    return false;
}
