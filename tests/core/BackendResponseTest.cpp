/*
 * Checks how a finished web request is judged and turned into text for the user or the log.
 * Classify decides how far an answer got, the success tests look into its JSON body, and the text
 * helpers clean the messages found there. Each endpoint family skips different steps, so the same
 * answer can be judged differently depending on the steps requested. A helper produces requests
 * that are already finished, so no test here has to run frames. The last test pins down constants:
 * messages, key names and the full endpoint table.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/BackendResponse.h"
#include "core/GenericConstant.h"
#include "tests/core/CoreFixture.h"

namespace {

// One finished request: status 0 means the transfer failed without an answer.
std::shared_ptr<WebRequest> Finished(CoreFixture& f, long status, std::string body) {
    auto request = WebRequest::Get("https://content.test/x");
    request->SendWebRequest();
    // The request just sent is the last one recorded. Working out the index lets many requests
    // share one fixture, as the classification cases do; a fixed 0 would answer the first one
    // again.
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
    // The full order is network, then HTTP status, then JSON. That is why a 404 with a perfectly
    // good body is still HttpError. ParseAlways skips the first two steps: a failed transfer has
    // an empty body and becomes NotJson, while a 500 with JSON errors is passed on as Body.
    // EitherError and ErrorText don't tell the two transfer errors apart and report TransferError
    // for both.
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
    // A missing status counts as success, and an array has no status at all, so it passes too.
    // Once the field is there, nothing but the JSON boolean true will do.
    EXPECT_TRUE(BackendResponse::StatusTrue(body(R"({"user_data":{}})"))); // no status: success
    EXPECT_TRUE(BackendResponse::StatusTrue(body(R"([1])")));
    EXPECT_TRUE(BackendResponse::StatusTrue(body(R"({"status":true})")));
    EXPECT_FALSE(BackendResponse::StatusTrue(body(R"({"status":false})")));
    EXPECT_FALSE(BackendResponse::StatusTrue(body(R"({"status":"true"})"))); // not a JSON boolean

    // Presence of both fields decides here, so a false status passes and a true status without a
    // message doesn't. It must not be swapped with StatusTrue, which gives the opposite answer in
    // these two cases.
    EXPECT_TRUE(
        BackendResponse::StatusAndSuccessMessagePresent(body(R"({"status":false,"success_message":"ok"})")));
    EXPECT_FALSE(BackendResponse::StatusAndSuccessMessagePresent(body(R"({"success_message":"ok"})")));
    EXPECT_FALSE(BackendResponse::StatusAndSuccessMessagePresent(body(R"({"status":true})")));

    // A key holding null is still present. Code that goes on to read the payload has to be ready
    // for null.
    EXPECT_TRUE(BackendResponse::PayloadPresent(body(R"({"data":null})"), "data"));
    EXPECT_FALSE(BackendResponse::PayloadPresent(body(R"({"version":{}})"), "data"));

    // Just the JSON boolean passes: the text "true" and the number 1 are both refused.
    EXPECT_TRUE(BackendResponse::StatusPrintsTrue(body(R"({"status":true})")));
    EXPECT_FALSE(BackendResponse::StatusPrintsTrue(body(R"({"status":"true"})")));
    EXPECT_FALSE(BackendResponse::StatusPrintsTrue(body(R"({"status":1})")));
}

TEST(BackendResponse, CleanedTextsShownToTheUser) {
    auto body = [](const char* text) { return JsonNode::Parse(text); };
    EXPECT_EQ(BackendResponse::ErrorsText(body(R"({"errors":["Invalid password"]})")), "Invalid password");
    // Several errors are joined with nothing between them, so "Name required" and "Email taken"
    // run together as "Name requiredEmail taken".
    EXPECT_EQ(BackendResponse::ErrorsText(body(R"({"errors":["Name required","Email taken"]})")),
              "Name requiredEmail taken");
    // The server's errors field may also be a single text instead of a list.
    EXPECT_EQ(BackendResponse::ErrorsText(body(R"({"errors":"Blocked"})")), "Blocked");
    // Cleaning drops commas wherever they stand, including those that belong to the sentence.
    EXPECT_EQ(BackendResponse::SuccessMessageText(body(R"({"success_message":"Saved, thank you"})")),
              "Saved thank you");
    // Escapes are decoded before cleaning: no stray backslash, a real line break.
    EXPECT_EQ(BackendResponse::SuccessMessageText(body(R"({"success_message":"PIN \"1234\" set\nBye"})")),
              "PIN 1234 set\nBye");
    EXPECT_EQ(BackendResponse::ErrorsText(body(R"({"errors":["Use \"a-z\"","\u0939\/x"]})")),
              "Use a-z\xe0\xa4\xb9/x");
    // An inner list is flattened into the same text and a number is printed as its digits, so
    // unusual shapes still give something readable.
    EXPECT_EQ(BackendResponse::ErrorsText(body(R"({"errors":[["Nested"],3]})")), "Nested3");
}

TEST(BackendResponse, FailureMessageNamesTheKindOfFailure) {
    CoreFixture f;
    // The temporary request lives until the end of the whole statement, so handing out a reference
    // to it is fine here.
    EXPECT_EQ(BackendResponse::FailureMessage(*Finished(f, 0, "")), GenericConstant::NETWORK_ERROR_MSG);
    EXPECT_EQ(BackendResponse::FailureMessage(*Finished(f, 500, "")), GenericConstant::SERVER_ERROR_MSG);
    // A 200 answer that isn't JSON gets the server message as well: the connection worked, so the
    // network text would mislead the user.
    EXPECT_EQ(BackendResponse::FailureMessage(*Finished(f, 200, "<html>")),
              GenericConstant::SERVER_ERROR_MSG);
}

TEST(BackendResponse, BackgroundFailureLogsOneLineForTheTransferOnly) {
    struct Case {
        long status;
        std::string body;
        bool failed;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {0, "", true, {"There is internet connection error!"}},
        {404, R"({"status":true})", true, {"There is server error!"}},
        {503, "<html>down</html>", true, {"There is server error!"}},
        // A body that is not JSON is the handler's own concern: nothing logged here.
        {200, "<html>", false, {}},
        {200, R"({"status":false})", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
        // A new fixture for each case gives it an empty log, so a line from one case can't be
        // counted in the next.
        CoreFixture f;
        auto request = Finished(f, c.status, c.body);
        // The result speaks of the transfer alone. A 200 answer with an HTML body returns false,
        // so a caller must still check the body before using it.
        EXPECT_EQ(BackendResponse::LogBackgroundFailure(*request), c.failed);
        std::vector<std::string> lines;
        for (const auto& line : f.logs.Take())
            lines.push_back(line.text);
        EXPECT_EQ(lines, c.lines);
    }
}

// The texts the user reads and the server expects, exactly as they are written.
TEST(GenericConstant, MessagesNamesAndEndpointPaths) {
    using G = GenericConstant;
    EXPECT_EQ(G::NETWORK_ERROR_MSG, "Network error! Please check your internet connection.");
    EXPECT_EQ(G::SERVER_ERROR_MSG, "Server under maintenance! We'll be back shortly.");
    EXPECT_EQ(G::CONTENTNOTAVAILABLE_ERROR_MSG,
              "Sorry! content is not available at this time. Please try another content.");
    EXPECT_EQ(G::WARNING, "Warning");
    EXPECT_EQ(G::SUCCESS, "Success");
    EXPECT_EQ(G::HEADER_KEY, "X-API-KEY");
    EXPECT_EQ(G::PLATFORM_TYPE, "X-PLATFORM-KEY");
    // An exact comparison with the double 0.2. A constant stored as a float would fail, since 0.2f
    // widens to about 0.200000003.
    EXPECT_EQ(G::BUTTON_INTRACTIVITY_WAITTIME, 0.2);
    // Yes is 0 and No is 1, the reverse of a boolean. Converting the value straight to bool would
    // turn the answer round.
    EXPECT_EQ(static_cast<int>(G::TeacherColloabratorEnum::Yes), 0);
    EXPECT_EQ(static_cast<int>(G::TeacherColloabratorEnum::No), 1);

    struct Row {
        Endpoint endpoint;
        std::string_view path;
        TokenCarrier token;
    };
    using T = TokenCarrier;
    // Trailing slashes are uneven: get-board, material and submit_content_material have none. They
    // are part of the address the server gets and must not be tidied up.
    const Row rows[] = {
        {G::VERSION_URL, "api/version/", T::None},
        {G::PROFILE_URL, "api/profile/", T::Header},
        {G::LOGOUT_URL, "api/logout/", T::Header},
        {G::LOGIN_URL, "api/login/", T::None},
        {G::REGISTER_CLASS_ID, "api/register-class/", T::Header},
        {G::SIGNUP_URL, "api/sign-up/", T::None},
        {G::FORGETPIN_URL, "api/forgot-password/", T::None},
        {G::CHANGEPIN_URL, "api/change-password/", T::Header},
        {G::GETBOARD_URL, "api/get-board", T::None},
        {G::FREE_CONTENT_API, "api/contents/", T::FormField},
        {G::ASSIGN_CONTENT_API, "api/assign-contents/", T::Header},
        {G::VIEW_API, "api/content-view/", T::FormField},
        {G::RATING_API, "api/rating/", T::Header},
        {G::MATERIAL_API, "api/material", T::None},
        {G::ASSESSMENT_SUBMIT_API, "api/submit_content_material", T::Header},
        {G::AR_CHALLENGE_API, "api/ar-challenge/", T::FormField},
        {G::SUBMIT_CHALLENGE_API, "api/submit-challenge/", T::FormField},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.endpoint.path, row.path);
        EXPECT_EQ(row.endpoint.token, row.token) << row.path;
        // The server isn't a column in the table, because a single path uses the challenge server
        // and the rest use the content server. A new endpoint on the challenge server has to be
        // added to this condition.
        const ServerBase base =
            row.path == "api/submit-challenge/" ? ServerBase::Challenge : ServerBase::Content;
        EXPECT_EQ(row.endpoint.base, base) << row.path;
    }
}
