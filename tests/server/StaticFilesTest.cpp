/*
 * Checks over HTTP how the server hands out what lies under /content/: content types, byte ranges,
 * If-Range validators and paths that point out of the folder. Requests go through the fixture's
 * m_client, while expected bytes are mostly read straight from m_content on disk, so an answer is
 * compared with the file itself. The range tests depend on human_heart.zip being 1000 bytes long.
 * Two tests also change m_content, one by rewriting that zip and one by adding links.
 */
#include "tests/server/ServerFixture.h"

#include <chrono>
#include <fstream>
#include <regex>

namespace fs = std::filesystem;

class StaticFilesTest : public ServerFixture {
  protected:
    // An empty range sends no Range header, which asks for the whole file. The Result is false
    // when no response arrived at all, a different failure from an error status.
    httplib::Result Fetch(const std::string& path, const std::string& range = "") {
        httplib::Headers headers;
        if (!range.empty())
            headers.emplace("Range", range);
        return m_client->Get(path, headers);
    }
    // Binary mode keeps the bytes unchanged on every platform. A file that cannot be opened gives
    // an empty string, not an error.
    static std::string FileBytes(const fs::path& file) {
        std::ifstream stream(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(stream), {});
    }
};

TEST_P(StaticFilesTest, ServesFilesWithTheirContentType) {
    struct Case {
        const char* path;
        const char* type;
    };
    for (const Case& c : {Case{"/content/thumbnails/human_heart.png", "image/png"},
                          Case{"/content/avatars/student.png", "image/png"},
                          Case{"/content/bundles/human_heart.zip", "application/zip"},
                          Case{"/content/notes/heart_worksheet.pdf", "application/pdf"},
                          Case{"/content/pages/faq.html", "text/html; charset=utf-8"},
                          Case{"/content/targets/index.html", "text/html; charset=utf-8"},
                          Case{"/content/targets/human_heart.png", "image/png"}}) {
        auto res = Fetch(c.path);
        ASSERT_TRUE(res) << c.path;
        EXPECT_EQ(res->status, 200) << c.path;
        EXPECT_EQ(res->get_header_value("Content-Type"), c.type);
        // "/content/" is 9 characters, so "/content/avatars/student.png" is compared with
        // avatars/student.png under m_content.
        EXPECT_EQ(res->body, FileBytes(m_content / std::string(c.path).substr(9)));
    }
    const std::string png = FileBytes(m_content / "thumbnails/human_heart.png");
    // Every PNG starts with these eight bytes, so this shows that the image compared above was not
    // just two equal empty strings.
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(Fetch("/content/bundles/missing.zip")->status, 404);
    EXPECT_EQ(Fetch("/content/thumbnails")->status, 404); // a folder
}

TEST_P(StaticFilesTest, AnswersByteRanges) {
    const std::string bytes = FileBytes(m_content / "bundles/human_heart.zip");
    const std::string size = std::to_string(bytes.size());
    struct Case {
        const char* range;
        int status;
        // The slice of the file expected as the body; the rows answered with 200 give 0 and 1000,
        // the whole file.
        std::size_t first, length;
    };
    // With 1000 bytes, "990-" and "-10" both mean offsets 990 to 999, and "995-5000" is cut at the
    // end to 5 bytes. Two ranges in one header are answered with the whole file.
    for (const Case& c :
         {Case{"bytes=0-99", 206, 0, 100}, Case{"bytes=990-", 206, 990, 10}, Case{"bytes=-10", 206, 990, 10},
          Case{"bytes=995-5000", 206, 995, 5}, Case{"bytes=0-1,5-6", 200, 0, 1000},
          // Not a byte range at all: ignored, the whole file.
          Case{"bytes=abc", 200, 0, 1000}, Case{"items=0-1", 200, 0, 1000}, Case{"bytes=", 200, 0, 1000}}) {
        auto res = Fetch("/content/bundles/human_heart.zip", c.range);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status) << c.range;
        EXPECT_EQ(res->body, bytes.substr(c.first, c.length)) << c.range;
        if (c.status == 206) {
            // The last offset is inclusive, hence the minus one: first 995 and length 5 give
            // "bytes 995-999/1000".
            EXPECT_EQ(res->get_header_value("Content-Range"), "bytes " + std::to_string(c.first) + "-" +
                                                                  std::to_string(c.first + c.length - 1) +
                                                                  "/" + size);
        }
    }
    // The last offset is 999, so a range starting at 1000 has no byte to give. The 416 answer
    // still reports the size.
    auto outside = Fetch("/content/bundles/human_heart.zip", "bytes=1000-1001");
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->status, 416);
    EXPECT_EQ(outside->get_header_value("Content-Range"), "bytes */" + size);
}

// A download continued with If-Range gets the rest only while the file is the one it began.
TEST_P(StaticFilesTest, ARangeIfUnchangedIsAnsweredOnlyWhileTheFileIsTheSame) {
    const fs::path file = m_content / "bundles/human_heart.zip";
    const std::string path = "/content/bundles/human_heart.zip";
    auto whole = Fetch(path);
    ASSERT_TRUE(whole);
    const std::string tag = whole->get_header_value("ETag");
    const std::string modified = whole->get_header_value("Last-Modified");
    ASSERT_GT(tag.size(), 2u);
    EXPECT_EQ(tag.front(), '"') << "a strong tag";
    EXPECT_TRUE(std::regex_match(
        modified, std::regex(R"([A-Z][a-z]{2}, \d{2} [A-Z][a-z]{2} \d{4} \d{2}:\d{2}:\d{2} GMT)")))
        << modified;
    const auto ifRange = [&](const std::string& validator) {
        return m_client->Get(path, {{"Range", "bytes=990-"}, {"If-Range", validator}});
    };
    struct Case {
        std::string validator;
        int status;
    };
    // If-Range needs a strong match, so the same tag marked weak with W/ gets the whole file, as
    // do an unknown tag and another date.
    for (const Case& c : {Case{tag, 206}, Case{modified, 206}, Case{"W/" + tag, 200}, Case{"\"other\"", 200},
                          Case{"Mon, 01 Jan 2001 00:00:00 GMT", 200}}) {
        auto res = ifRange(c.validator);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status) << c.validator;
        EXPECT_EQ(res->body.size(), c.status == 206 ? 10u : 1000u) << c.validator;
    }

    // Republished with other bytes: the old validators ask for the whole new file.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(1000, 'n');
    // Last-Modified counts whole seconds and the new content has the old length, so without this
    // step a rewrite within the same second could leave the date validator matching.
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(2));
    for (const std::string& old : {tag, modified}) {
        auto res = ifRange(old);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200) << old;
        EXPECT_EQ(res->body, std::string(1000, 'n'));
        EXPECT_NE(res->get_header_value("ETag"), tag);
    }
}

TEST_P(StaticFilesTest, PathsCannotLeaveTheContentFolder) {
    // Links are the case that checking the text of a path cannot catch: both of these names lie
    // inside the folder but resolve outside it.
    fs::create_symlink(m_dir / "secret.txt", m_content / "link.txt");
    fs::create_directory_symlink(m_dir, m_content / "up");
    for (const char* path :
         {"/content/../secret.txt", "/content/%2e%2e/secret.txt", "/content/..%2fsecret.txt",
          "/content/thumbnails/../../secret.txt", "/content//etc/passwd", "/content/%2fetc%2fpasswd",
          "/content/link.txt", "/content/up/secret.txt", "/content/thumbnails/%00.png", "/secret.txt",
          "/content/..\\secret.txt"}) {
        auto res = m_client->Get(path);
        ASSERT_TRUE(res) << path;
        // The refusals may differ in status, so any error will do; the body check then makes sure
        // that the error page does not carry the file's text.
        EXPECT_GE(res->status, 400) << path;
        EXPECT_EQ(res->body.find("outside the content folder"), std::string::npos) << path;
    }
}

ARCLASS_ON_EVERY_STORAGE(StaticFilesTest);
