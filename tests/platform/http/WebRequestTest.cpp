/*
 * Exercises building, sending and completing HTTP requests against a recording transport that
 * stands in for the network. A test builds a request and calls SendWebRequest, then inspects the
 * recorded copy or completes it by its index in Requests(). The outcome is read back from the
 * request object itself, so the test has to keep hold of it until the response is delivered.
 * Sending has to come first, because the index exists only once the request is recorded. The last
 * tests pass picture bytes through the same path and check the decoded pixels and textures.
 */
#include "platform/http/WebRequest.h"
#include "platform/http/RecordingHttpTransport.h"

#include "platform/engine/Log.h"
#include "platform/engine/ui/Texture.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

using Headers = WebRequest::Headers;

// GoogleTest builds a new fixture for each test, so the recorded requests start empty. The fixed
// indexes such as Respond(0, ...) rely on that.
class WebRequestTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetConsoleEnabled(false);
        HttpTransport::SetCurrent(&transport);
    }
    // Runs before the fixture's members are destroyed, so the current transport is cleared while
    // the object it points to still exists.
    void TearDown() override {
        HttpTransport::SetCurrent(nullptr);
        Log::SetConsoleEnabled(true);
    }
    RecordingHttpTransport transport;
    CapturingLogSink logs;
};

TEST_F(WebRequestTest, GetSendsNoBodyAndTheHeadersInOrder) {
    auto request = WebRequest::Get("https://content.test/api/profile/");
    request->SetRequestHeader("X-API-KEY", "tok-1");
    request->SetRequestHeader("Accept-Language", "hi");
    // Header names match without regard to case. The later value replaces the first, while the
    // first spelling and position stay: X-API-KEY still leads the list, now with tok-2.
    request->SetRequestHeader("x-api-key", "tok-2");
    request->SendWebRequest();

    ASSERT_EQ(transport.Requests().size(), 1u);
    const auto& sent = transport.Requests()[0];
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.url, "https://content.test/api/profile/");
    EXPECT_EQ(sent.headers, (Headers{{"X-API-KEY", "tok-2"}, {"Accept-Language", "hi"}}));
    EXPECT_EQ(sent.body, "");
    // Sending alone does not finish a request; nothing has answered it yet.
    EXPECT_FALSE(request->IsDone());
}

TEST_F(WebRequestTest, FormPostKeepsFieldOrderAndEncodesEachByte) {
    WebForm form;
    form.AddField("email_id", "a+b@school.test");
    form.AddField("pin", "12 34");
    // The first two bytes are one UTF-8 character, and each is escaped on its own as %CE%A9. A
    // space becomes + while a literal plus becomes %2B, so the two stay distinct.
    form.AddField("name", "\xce\xa9&=%~/");
    form.AddField("X-API-KEY", "tok-1");
    form.AddField("count", -7);
    // An empty value still sends its key, as "empty=".
    form.AddField("empty", "");
    auto request = WebRequest::Post("https://content.test/api/contents/", form);
    request->SendWebRequest();

    const auto& sent = transport.Requests().at(0);
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(
        sent.body,
        "email_id=a%2Bb%40school.test&pin=12+34&name=%CE%A9%26%3D%25%7E%2F&X-API-KEY=tok-1&count=-7&empty=");
    EXPECT_EQ(sent.headers, (Headers{{"Content-Type", "application/x-www-form-urlencoded"}}));
    // A token carried as a form field is no header.
    EXPECT_EQ(RecordingHttpTransport::Header(sent, "X-API-KEY"), std::nullopt);
}

TEST_F(WebRequestTest, JsonPostSendsTheBodyAsIs) {
    // The body holds raw UTF-8 bytes, which must arrive unescaped and unchanged.
    const std::string body =
        "{\"content_id\":\"9\",\"answers\":[{\"key\":\"q\",\"value\":\"\xe0\xa4\xb9\"}]}";
    auto request = WebRequest::PostJson("https://content.test/api/submit_content_material", body);
    request->SetRequestHeader("X-API-KEY", "tok-1");
    request->SendWebRequest();

    const auto& sent = transport.Requests().at(0);
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.body, body);
    EXPECT_EQ(sent.headers, (Headers{{"Content-Type", "application/json"}, {"X-API-KEY", "tok-1"}}));
}

// The four refusals cover a line break in a value, a line break in a name, a space in a name and
// an empty name. Each leaves the header list untouched and logs one line, which gives the count of
// 4.
TEST_F(WebRequestTest, HeadersThatWouldSplitAreRefusedWithoutLoggingTheValue) {
    auto request = WebRequest::Get("https://content.test/api/logout/");
    request->SetRequestHeader("X-API-KEY", "tok-9\r\nX-Admin: 1");
    request->SetRequestHeader("Bad\nName", "v");
    request->SetRequestHeader("Bad Name", "v");
    request->SetRequestHeader("", "v");
    EXPECT_TRUE(request->RequestHeaders().empty());
    ASSERT_EQ(logs.lines.size(), 4u);
    EXPECT_EQ(logs.lines[0].text, "Refused the request header \"X-API-KEY\": it contains a line break or "
                                  "another character that would split it");
    // The value may be a token, so the message may name the header but must not repeat what it
    // held.
    for (const auto& line : logs.lines) {
        EXPECT_EQ(line.text.find("tok-9"), std::string::npos);
    }
}

// The status boundary lies between 399 and 400. A network failure reports status 0 and does not
// count as an HTTP error as well.
TEST_F(WebRequestTest, OutcomesAreClassifiedNetworkThenHttp) {
    struct Case {
        long status;
        bool networkFailure;
        bool networkError;
        bool httpError;
    };
    const Case cases[] = {{200, false, false, false}, {302, false, false, false}, {399, false, false, false},
                          {400, false, false, true},  {404, false, false, true},  {500, false, false, true},
                          {0, true, true, false}};
    for (const Case& c : cases) {
        auto request = WebRequest::Get("https://content.test/api/version/");
        request->SendWebRequest();
        // One transport serves the whole loop and its requests accumulate, so the newest is the
        // last entry, not entry 0.
        std::size_t index = transport.Requests().size() - 1;
        if (c.networkFailure) {
            transport.FailWithNetworkError(index, "Could not resolve host: content.test");
        } else {
            transport.Respond(index, c.status, "{\"status\":true}");
        }
        SCOPED_TRACE(c.status);
        EXPECT_TRUE(request->IsDone());
        EXPECT_EQ(request->IsNetworkError(), c.networkError);
        EXPECT_EQ(request->IsHttpError(), c.httpError);
        EXPECT_EQ(request->ResponseCode(), c.status);
        EXPECT_EQ(request->Error().empty(), !c.networkError && !c.httpError);
        // An HTTP error keeps its body readable, so callers can still take the server's message
        // from a 400 or 500. Only the network failure leaves the text empty.
        EXPECT_EQ(request->Text(), c.networkFailure ? "" : "{\"status\":true}");
        EXPECT_EQ(request->Progress(), 1.0f);
    }
}

TEST_F(WebRequestTest, ABodyOverTheLimitIsANetworkError) {
    auto request = WebRequest::Get("https://content.test/bundle.zip");
    request->SetBodyLimit(10);
    request->SendWebRequest();
    // Eleven bytes against a limit of 10 turn a 200 response into a network error, and no part of
    // the body is kept.
    transport.Respond(0, 200, std::string(11, 'x'));
    EXPECT_TRUE(request->IsNetworkError());
    EXPECT_EQ(request->Error(), "Response body is larger than the limit of 10 bytes");
    EXPECT_EQ(request->Text(), "");

    // The limit is inclusive: exactly 10 bytes pass.
    auto exact = WebRequest::Get("https://content.test/bundle.zip");
    exact->SetBodyLimit(10);
    exact->SendWebRequest();
    transport.Respond(1, 200, std::string(10, 'x'));
    EXPECT_FALSE(exact->IsNetworkError());
    EXPECT_EQ(WebRequest::kDefaultBodyLimit, 32u * 1024 * 1024);
}

TEST_F(WebRequestTest, ProgressFollowsTheAnnouncedLength) {
    auto request = WebRequest::Get("https://content.test/big.json");
    request->SendWebRequest();
    EXPECT_EQ(request->Progress(), 0.0f);
    // A total of 0 means no length was announced, so progress stays at 0 although 50 bytes have
    // arrived. With a total of 200 the same 50 bytes give 50 / 200 = 0.25.
    transport.ReportProgress(0, 50, 0);
    EXPECT_EQ(request->Progress(), 0.0f);
    transport.ReportProgress(0, 50, 200);
    EXPECT_FLOAT_EQ(request->Progress(), 0.25f);
    transport.Respond(0, 200, std::string(200, 'x'));
    EXPECT_EQ(request->Progress(), 1.0f);
}

TEST_F(WebRequestTest, ADroppedRequestCannotBeCompleted) {
    // The returned handle is a temporary that dies at the end of this statement, so the request is
    // gone before any answer. Completing it must then report false.
    WebRequest::Get("https://content.test/api/version/")->SendWebRequest();
    EXPECT_FALSE(transport.Respond(0, 200, "{}"));
    EXPECT_FALSE(transport.FailWithNetworkError(0, "gone"));
}

namespace {
// Write callback for stb_image_write: context is the std::string that collects the file. Appending
// keeps the result right however many chunks arrive.
void AppendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
}
} // namespace

TEST_F(WebRequestTest, PicturesDecodeToRgba) {
    const unsigned char pixels[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30};
    std::string png;
    // The arguments are width 2, height 2, 3 channels and a stride of 6 bytes, which is 2 pixels
    // of 3 bytes.
    ASSERT_TRUE(stbi_write_png_to_func(AppendBytes, &png, 2, 2, 3, pixels, 6));

    auto request = WebRequest::Get("https://cdn.test/avatar.png");
    request->SendWebRequest();
    transport.Respond(0, 200, png);
    auto image = request->DownloadedTexture();
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->height, 2);
    // The source has no alpha, so each pixel gains 255 as its fourth byte: 10, 20, 30 becomes 10,
    // 20, 30, 255. Pixel order is unchanged.
    EXPECT_EQ(image->rgba,
              (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 255}));
}

TEST_F(WebRequestTest, ADownloadedPictureBecomesATextureNamedAfterItsAddress) {
    const unsigned char pixels[] = {255, 0, 0, 0, 255, 0};
    std::string png;
    ASSERT_TRUE(stbi_write_png_to_func(AppendBytes, &png, 2, 1, 3, pixels, 6));
    auto request = WebRequest::Get("https://cdn.test/banner.png");
    request->SendWebRequest();
    transport.Respond(0, 200, png);
    std::shared_ptr<Texture> texture = TextureFromDownload(*request);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->name, "https://cdn.test/banner.png");
    EXPECT_EQ(texture->width, 2);
    EXPECT_EQ(texture->height, 1);
    EXPECT_EQ(texture->pixels, (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 255, 0, 255}));

    // A 200 status does not make the body a picture. Text that fails to decode gives a null
    // texture, which callers have to check for.
    auto page = WebRequest::Get("https://cdn.test/missing.png");
    page->SendWebRequest();
    transport.Respond(1, 200, "<html>not found</html>");
    EXPECT_EQ(TextureFromDownload(*page), nullptr);
}

TEST_F(WebRequestTest, BodiesThatAreNoUsablePictureGiveNothing) {
    // A PNG header claiming 100000 x 1 pixels: refused before any pixel is allocated.
    std::string huge("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\x01\x86\xa0\0\0\0\x01\x08\x06\0\0\0\0\0\0\0", 33);
    for (const std::string& body : {std::string("<html>not found</html>"), std::string(), huge}) {
        auto request = WebRequest::Get("https://cdn.test/icon.png");
        request->SendWebRequest();
        transport.Respond(transport.Requests().size() - 1, 200, body);
        EXPECT_FALSE(request->DownloadedTexture().has_value());
    }
    // Each of the three bodies logs one line, the empty one included. The oversized picture comes
    // last, so its message is at index 2.
    ASSERT_EQ(logs.lines.size(), 3u);
    EXPECT_EQ(logs.lines[2].text,
              "Refused the picture from https://cdn.test/icon.png: 100000 x 1 is larger than 8192 x 8192");
}
