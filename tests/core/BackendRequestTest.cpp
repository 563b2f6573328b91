/*
 * Checks the requests built for the backend: address, method, body and the way the user's token
 * travels. An endpoint constant carries its path, server and token rule, and the builder turns
 * these into a request. The fixture first installs two test servers and a stored token, then sends
 * requests into a recording transport, where the tests read back what would have gone out. No
 * answer is ever given, as sending is enough to record the request.
 */
#include <gtest/gtest.h>

#include "core/ActiveSettings.h"
#include "core/AppLocalDBManager.h"
#include "core/BackendRequest.h"
#include "core/GenericConstant.h"
#include "platform/device/Device.h"
#include "tests/core/CoreFixture.h"

namespace {

using G = GenericConstant;

struct RequestFixture : CoreFixture {
    RequestFixture() {
        AppSettings settings = AppSettings::Defaults();
        settings.serverUrl = "https://content.test/";
        settings.challengeUrl = "https://challenge.test/";
        ActiveSettings::Set(settings);
        // Stored for all tests here, so a request without a token lacks it because of its endpoint
        // and not because nobody is signed in.
        AppLocalDBManager::ApiToken("tok-1");
    }
    // The active settings outlive the fixture. Without this reset, later tests in the same process
    // would run against the test servers.
    ~RequestFixture() { ActiveSettings::Set(AppSettings::Defaults()); }

    // Returns the transport's own record, which can still be read after a temporary request has
    // been destroyed. The tests finish reading one record before they send the next request.
    const RecordingHttpTransport::Recorded& Send(const std::shared_ptr<WebRequest>& request) {
        request->SendWebRequest();
        return transport.Requests().back();
    }
};

} // namespace

TEST(BackendRequest, HeaderCarrierSendsTheTokenAsHeaderOnGetAndPost) {
    RequestFixture f;
    auto get = BackendRequest::Get(G::PROFILE_URL);
    const auto& g = f.Send(get);
    EXPECT_EQ(g.method, "GET");
    EXPECT_EQ(g.url, "https://content.test/api/profile/");
    EXPECT_EQ(g.body, "");
    EXPECT_EQ(RecordingHttpTransport::Header(g, "X-API-KEY"), "tok-1");

    WebForm form;
    form.AddField("first_name", "Asha Rao");
    form.AddField("class_id", 7);
    auto post = BackendRequest::Post(G::PROFILE_URL, form);
    const auto& p = f.Send(post);
    EXPECT_EQ(p.method, "POST");
    // Fields appear in the order they were added, the space is encoded as a plus sign and the
    // integer is written in decimal.
    EXPECT_EQ(p.body, "first_name=Asha+Rao&class_id=7");
    EXPECT_EQ(RecordingHttpTransport::Header(p, "X-API-KEY"), "tok-1");
    EXPECT_EQ(RecordingHttpTransport::Header(p, "Content-Type"), "application/x-www-form-urlencoded");
}

TEST(BackendRequest, PathsAreAppendedAsWritten) {
    RequestFixture f;
    EXPECT_EQ(BackendRequest::Url(G::GETBOARD_URL), "https://content.test/api/get-board");
    EXPECT_EQ(BackendRequest::Url(G::MATERIAL_API), "https://content.test/api/material");
    EXPECT_EQ(BackendRequest::Url(G::VERSION_URL), "https://content.test/api/version/");
    // Submitting a challenge goes to the challenge server, while the similarly named ar-challenge
    // request on the next line stays on the content server.
    EXPECT_EQ(BackendRequest::Url(G::SUBMIT_CHALLENGE_API), "https://challenge.test/api/submit-challenge/");
    EXPECT_EQ(BackendRequest::Url(G::AR_CHALLENGE_API), "https://content.test/api/ar-challenge/");
}

TEST(BackendRequest, NoTokenEndpointsCarryNoHeader) {
    RequestFixture f;
    const auto& board = f.Send(BackendRequest::Get(G::GETBOARD_URL));
    EXPECT_TRUE(board.headers.empty());
    WebForm form;
    form.AddField("email", "a@b.c");
    const auto& login = f.Send(BackendRequest::Post(G::LOGIN_URL, form));
    // Just the key header is checked, because a form post has a content type header of its own.
    EXPECT_FALSE(RecordingHttpTransport::Header(login, "X-API-KEY"));
}

TEST(BackendRequest, FormFieldCarrierPutsTheTokenInTheBodyOnly) {
    RequestFixture f;
    // The catalogue request of a signed-in user, fields in its order.
    WebForm form;
    form.AddField("content_category", 1);
    BackendRequest::AddPlatform(form, DevicePlatform::ARCore);
    form.AddField("board_class", "12");
    // For endpoints of this kind the caller adds the token itself, and its position in the body is
    // where it was added. The expected body holds it exactly once, so Post adds no second copy.
    BackendRequest::AddToken(form);
    const auto& r = f.Send(BackendRequest::Post(G::FREE_CONTENT_API, form));
    EXPECT_EQ(r.url, "https://content.test/api/contents/");
    EXPECT_EQ(r.body, "content_category=1&X-PLATFORM-KEY=ARCore&board_class=12&X-API-KEY=tok-1");
    EXPECT_FALSE(RecordingHttpTransport::Header(r, "X-API-KEY"));
    EXPECT_FALSE(RecordingHttpTransport::Header(r, "X-PLATFORM-KEY"));
}

TEST(BackendRequest, JsonBodyWithContentTypeAndHeaderToken) {
    RequestFixture f;
    // The JSON text is passed on unchanged. The content type differs from a form post, but the
    // token still follows the endpoint's header rule.
    const auto& r = f.Send(BackendRequest::PostJson(G::ASSESSMENT_SUBMIT_API, R"({"content_id":"5"})"));
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.url, "https://content.test/api/submit_content_material");
    EXPECT_EQ(r.body, R"({"content_id":"5"})");
    EXPECT_EQ(RecordingHttpTransport::Header(r, "Content-Type"), "application/json");
    EXPECT_EQ(RecordingHttpTransport::Header(r, "X-API-KEY"), "tok-1");
}

TEST(BackendRequest, DeviceFieldsAndPlatformNames) {
    RequestFixture f;
    WebForm form;
    BackendRequest::AddDeviceId(form);
    BackendRequest::AddAppVersion(form);
    // An assertion rather than an expectation: with fewer than two fields, the indexing below
    // would read past the end.
    ASSERT_EQ(form.GetFields().size(), 2u);
    EXPECT_EQ(form.GetFields()[0],
              (std::pair<std::string, std::string>{"device_id", Device::DeviceUniqueIdentifier()}));
    EXPECT_EQ(form.GetFields()[1],
              (std::pair<std::string, std::string>{"app_version", Device::ApplicationVersion()}));
    EXPECT_EQ(DevicePlatformName(DevicePlatform::AndroidVuforia), "AndroidVuforia");
    EXPECT_EQ(DevicePlatformName(DevicePlatform::IOSVuforia), "IOSVuforia");
    EXPECT_EQ(DevicePlatformName(DevicePlatform::ARKit), "ARKit");
    // A number without a named platform gives an empty name instead of failing.
    EXPECT_EQ(DevicePlatformName(static_cast<DevicePlatform>(4)), "");
}

TEST(BackendRequest, TokenCountsOnlyWhenNotBlankAfterTrimming) {
    RequestFixture f;
    // Spaces and tabs alone don't count as a token, so " \t " is treated like an empty one. " x "
    // still has a character left after trimming and counts.
    for (auto [token, has] :
         std::vector<std::pair<std::string, bool>>{{"", false}, {" \t ", false}, {" x ", true}}) {
        AppLocalDBManager::ApiToken(token);
        EXPECT_EQ(BackendRequest::HasToken(), has) << "[" << token << "]";
    }
}
