#include <gtest/gtest.h>

#include "core/BackendResponse.h"
#include "core/GenericConstant.h"
#include "tests/core/CoreFixture.h"

namespace {

// One finished request: status 0 means the transfer failed without an answer.
std::shared_ptr<WebRequest> Finished(CoreFixture& f, long status, std::string body) {
    auto request = WebRequest::Get("https://content.test/x");
    request->SendWebRequest();
    size_t index = f.transport.Requests().size() - 1;
    if (status == 0) {
        f.transport.FailWithNetworkError(index, "Could not resolve host");
    } else {
        f.transport.Respond(index, status, std::move(body));
    }
    return request;
}

} // namespace

TEST(BackendResponse, ClassificationOrderAndSkippedSteps) {
    CoreFixture f;
    using O = RequestOutcome;
    using S = OutcomeSteps;
    struct Case {
        long status;
        std::string body;
        S steps;
        O expected;
    };
    std::vector<Case> cases = {
        {0, "", S::Full, O::NetworkError},
        {404, R"({"status":true})", S::Full, O::HttpError},
        {500, "", S::Full, O::HttpError},
        {200, "<html>", S::Full, O::NotJson},
        {200, "", S::Full, O::NotJson},
        {200, R"({"status":true})", S::Full, O::Body},
        // Sign-in and forgot password parse whatever arrived.
        {0, "", S::ParseAlways, O::NotJson},
        {500, R"({"errors":["x"]})", S::ParseAlways, O::Body},
        // One test for both errors.
        {0, "", S::EitherError, O::TransferError},
        {403, "{}", S::EitherError, O::TransferError},
        {200, "{}", S::EitherError, O::Body},
        // Materials look only at the error text.
        {0, "", S::ErrorText, O::TransferError},
        {404, "{}", S::ErrorText, O::TransferError},
        {200, "[]", S::ErrorText, O::Body},
    };
    for (const Case& c : cases) {
        auto request = Finished(f, c.status, c.body);
        EXPECT_EQ(BackendResponse::Classify(*request, c.steps).outcome, c.expected)
            << c.status << " " << c.body << " steps " << static_cast<int>(c.steps);
    }
}

TEST(BackendResponse, SuccessTests) {
    auto body = [](const char* text) { return JsonNode::Parse(text); };
    EXPECT_TRUE(BackendResponse::StatusTrue(body(R"({"user_data":{}})"))); // no status: success
    EXPECT_TRUE(BackendResponse::StatusTrue(body(R"([1])")));
    EXPECT_TRUE(BackendResponse::StatusTrue(body(R"({"status":true})")));
    EXPECT_FALSE(BackendResponse::StatusTrue(body(R"({"status":false})")));
    EXPECT_FALSE(BackendResponse::StatusTrue(body(R"({"status":"true"})"))); // not a JSON boolean

    EXPECT_TRUE(
        BackendResponse::StatusAndSuccessMessagePresent(body(R"({"status":false,"success_message":"ok"})")));
    EXPECT_FALSE(BackendResponse::StatusAndSuccessMessagePresent(body(R"({"success_message":"ok"})")));
    EXPECT_FALSE(BackendResponse::StatusAndSuccessMessagePresent(body(R"({"status":true})")));

    EXPECT_TRUE(BackendResponse::PayloadPresent(body(R"({"data":null})"), "data"));
    EXPECT_FALSE(BackendResponse::PayloadPresent(body(R"({"version":{}})"), "data"));

    EXPECT_TRUE(BackendResponse::StatusPrintsTrue(body(R"({"status":true})")));
    EXPECT_FALSE(BackendResponse::StatusPrintsTrue(body(R"({"status":"true"})")));
    EXPECT_FALSE(BackendResponse::StatusPrintsTrue(body(R"({"status":1})")));
}

TEST(BackendResponse, CleanedTextsShownToTheUser) {
    auto body = [](const char* text) { return JsonNode::Parse(text); };
    EXPECT_EQ(BackendResponse::ErrorsText(body(R"({"errors":["Invalid password"]})")), "Invalid password");
    EXPECT_EQ(BackendResponse::ErrorsText(body(R"({"errors":["Name required","Email taken"]})")),
              "Name requiredEmail taken");
    EXPECT_EQ(BackendResponse::ErrorsText(body(R"({"errors":"Blocked"})")), "Blocked");
    EXPECT_EQ(BackendResponse::SuccessMessageText(body(R"({"success_message":"Saved, thank you"})")),
              "Saved thank you");
}

TEST(BackendResponse, FailureMessageNamesTheKindOfFailure) {
    CoreFixture f;
    EXPECT_EQ(BackendResponse::FailureMessage(*Finished(f, 0, "")), GenericConstant::NETWORK_ERROR_MSG);
    EXPECT_EQ(BackendResponse::FailureMessage(*Finished(f, 500, "")), GenericConstant::SERVER_ERROR_MSG);
    EXPECT_EQ(BackendResponse::FailureMessage(*Finished(f, 200, "<html>")),
              GenericConstant::SERVER_ERROR_MSG);
}
