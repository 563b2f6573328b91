/*
 * Drives the password reset the way a user would: ask for a mail, take the code out of its link,
 * open the form and submit it. The code travels from RequestCode to Open and on to Submit, and the
 * Page returned by Open supplies the CSRF cookie and hidden field that Submit sends back. Sign-ins
 * before and after show which password is in force, and the fixture's clock offset moves time
 * without waiting. A last test, which needs no server, covers the permissions and format of the
 * mail credentials file.
 */
#include "tests/server/ServerFixture.h"

#include "server/Mailer.h"
#include "server/PasswordReset.h"

#include <sys/stat.h>

#include "server/WebPage.h"
#include <fstream>

using nlohmann::json;

class PasswordResetTest : public ServerFixture {
  protected:
    // Asks for a reset of the student's password; the code of the link in the one mail it sends.
    std::string RequestCode() {
        EXPECT_EQ(Post("/api/forgot-password/", {{"email", kStudent}})["status"], true);
        const auto mails = TakeMails();
        EXPECT_EQ(mails.size(), 1u);
        // EXPECT_EQ doesn't stop the test, so an empty list must be caught here before mails[0] is
        // read. The code runs from the equals sign to the end of the mail's line.
        return mails.empty() ? "" : Between(mails[0], "reset-password?code=", "\r\n");
    }
    // A status of 0 means that no answer arrived. Only Open fills in the cookie fields, so a page
    // returned by Submit can't serve as the form for a further Submit.
    struct Page {
        int status = 0;
        std::string body;
        std::string cookie; // the CSRF cookie the page set, as "name=value"
        std::string setCookie;
    };
    // The cookie to send back is the part of Set-Cookie before the first semicolon: "name=value;
    // HttpOnly" becomes "name=value". The whole header is kept as well, for checks on its
    // attributes.
    Page Open(const std::string& code) {
        auto res = m_client->Get("/reset-password?code=" + code);
        if (!res)
            return {};
        const std::string set = res->get_header_value("Set-Cookie");
        return {res->status, res->body, set.substr(0, set.find(';')), set};
    }
    // The form needs two matching halves, the cookie and the hidden csrf field, both taken from
    // the same opened page. With withCsrf false only the cookie is left out; the field is still
    // sent.
    Page Submit(const Page& form, const std::string& code, const std::string& password,
                const std::string& confirm, bool withCsrf = true) {
        httplib::Headers headers;
        if (withCsrf)
            headers.emplace("Cookie", form.cookie);
        const std::string csrf = Between(form.body, "name=\"csrf\" value=\"", "\"");
        auto res = m_client->Post(
            "/reset-password", headers,
            httplib::Params{
                {"csrf", csrf}, {"code", code}, {"password", password}, {"confirm_password", confirm}});
        return res ? Page{res->status, res->body, "", ""} : Page{};
    }
};

// Two sessions are opened first, so that the test can tell ending all of them from ending just
// one.
TEST_P(PasswordResetTest, TheMailedLinkSetsANewPasswordOnceAndEndsEverySession) {
    const std::string phone = SignIn(kStudent, kStudentPassword);
    const std::string tablet = SignIn(kStudent, kStudentPassword);

    ASSERT_EQ(Post("/api/forgot-password/", {{"email", kStudent}})["status"], true);
    const auto mails = TakeMails();
    ASSERT_EQ(mails.size(), 1u);
    const std::string& mail = mails[0];
    EXPECT_NE(mail.find(std::string("To: ") + kStudent + "\r\n"), std::string::npos);
    EXPECT_NE(mail.find("Subject: Reset your arclass password\r\n"), std::string::npos);
    EXPECT_NE(mail.find("Content-Type: text/plain; charset=utf-8\r\n"), std::string::npos);
    EXPECT_NE(mail.find("\r\n\r\nHello,\r\n"), std::string::npos);
    EXPECT_NE(mail.find("within 30 minutes"), std::string::npos);
    // Searching for m_base as well checks that the link leads to this very server.
    const std::string code = Between(mail, m_base + "reset-password?code=", "\r\n");
    ASSERT_EQ(code.size(), 64u);
    // Only the hash is stored, and the code is never logged.
    EXPECT_EQ(Scalar("SELECT length(code_hash) FROM password_reset"), 32);
    EXPECT_EQ(Scalar("SELECT count(*) FROM password_reset WHERE code_hash = '" + code + "'"), 0);
    for (const auto& line : LogLines())
        EXPECT_EQ(line.find(code), std::string::npos) << line;

    const Page form = Open(code);
    ASSERT_EQ(form.status, 200);
    EXPECT_NE(form.body.find("<form method=\"post\" action=\"/reset-password\">"), std::string::npos);
    EXPECT_EQ(form.body.find("<script"), std::string::npos);
    EXPECT_NE(form.setCookie.find("HttpOnly"), std::string::npos);
    EXPECT_NE(form.setCookie.find("SameSite=Strict"), std::string::npos);

    // The sign-up rules apply; a refused password leaves the code usable.
    const Page weak = Submit(form, code, "letters", "letters");
    EXPECT_EQ(weak.status, 422);
    EXPECT_NE(weak.body.find("Password must have at least 8 characters."), std::string::npos);
    EXPECT_NE(Submit(form, code, "Newpass123", "Newpass124").body.find("Passwords do not match."),
              std::string::npos);

    // This is the third submission of the same opened page, so neither refusal above has used up
    // the code or the CSRF token.
    const Page done = Submit(form, code, "Newpass123", "Newpass123");
    EXPECT_EQ(done.status, 200);
    EXPECT_NE(done.body.find("Password changed"), std::string::npos);
    for (const auto& token : {phone, tablet})
        EXPECT_EQ(Get("/api/profile/", token)["status"], false);
    EXPECT_EQ(Post("/api/login/", {{"username", kStudent}, {"password", kStudentPassword}})["status"], false);
    EXPECT_FALSE(SignIn(kStudent, "Newpass123").empty());

    // Used: refused on opening and on submitting, and the password stays.
    EXPECT_EQ(Open(code).status, 410);
    // The old page still has its matching cookie and field, so the answer is 410 for the spent
    // code and not 403 for the CSRF check.
    const Page again = Submit(form, code, "Other1234", "Other1234");
    EXPECT_EQ(again.status, 410);
    EXPECT_NE(again.body.find("not valid"), std::string::npos);
    EXPECT_FALSE(SignIn(kStudent, "Newpass123").empty());
}

// Moves the clock to both sides of the limit: one second before kLifetimeSeconds the code still
// opens the form, and at exactly kLifetimeSeconds it has expired.
TEST_P(PasswordResetTest, CodesExpireAfterThirtyMinutes) {
    const std::string code = RequestCode();
    m_nowOffsetSeconds = PasswordReset::kLifetimeSeconds - 1;
    const Page form = Open(code);
    EXPECT_EQ(form.status, 200);
    m_nowOffsetSeconds = PasswordReset::kLifetimeSeconds;
    const Page expired = Open(code);
    EXPECT_EQ(expired.status, 410);
    EXPECT_NE(expired.body.find("expired"), std::string::npos);
    // A form opened in time and sent too late is refused as well.
    EXPECT_EQ(Submit(form, code, "Newpass123", "Newpass123").status, 410);
    // The late submission must not have changed anything, so the original password still signs in.
    EXPECT_FALSE(SignIn(kStudent, kStudentPassword).empty());
}

TEST_P(PasswordResetTest, ANewRequestReplacesTheOldCode) {
    const std::string first = RequestCode();
    const std::string second = RequestCode();
    ASSERT_NE(first, second);
    // One row remains after two requests: the second replaces the first code instead of adding to
    // it.
    EXPECT_EQ(Scalar("SELECT count(*) FROM password_reset"), 1);
    EXPECT_EQ(Open(first).status, 410);
    const Page form = Open(second);
    ASSERT_EQ(form.status, 200);
    EXPECT_EQ(Submit(form, second, "Newpass123", "Newpass123").status, 200);
}

TEST_P(PasswordResetTest, UnknownCodesAndFormsWithoutTheirCsrfTokenAreRefused) {
    // Covers an empty code, one that is too short, two of the right length that were never issued,
    // and one with SQL characters. All get the same 410 as a used code.
    for (const std::string& code :
         std::vector<std::string>{"", "abc", std::string(64, 'f'), std::string(64, 'Z'), "'; --"})
        EXPECT_EQ(Open(code).status, 410) << code;
    const std::string code = RequestCode();
    const Page form = Open(code);
    EXPECT_EQ(Submit(form, code, "Newpass123", "Newpass123", false).status, 403);
    Page forged = form;
    // The cookie has the right name but a value that differs from the hidden field, so sending
    // some cookie is not enough.
    forged.cookie = std::string(WebPage::kCsrfCookie) + "=" + std::string(64, 'a');
    EXPECT_EQ(Submit(forged, code, "Newpass123", "Newpass123").status, 403);
    EXPECT_FALSE(SignIn(kStudent, kStudentPassword).empty());
    // A 403 doesn't consume the code, so the owner of the link can still use it after a refused
    // form.
    EXPECT_EQ(Open(code).status, 200);
}

// The same file is refused at mode 0644, which lets others read it, and accepted at 0600. The user
// is on the first line and the password on the second, without their line ends. The mode is set
// explicitly, so the umask of the test run doesn't matter.
TEST(MailSettingsTest, CredentialsFileMustBeTheOwnersOnly) {
    const std::string path = ::testing::TempDir() + "arclass-smtp-credentials";
    std::ofstream(path) << "mailer\ns3cret\n";
    MailSettings settings;
    std::string error;
    ::chmod(path.c_str(), 0644);
    EXPECT_FALSE(settings.ReadCredentialsFile(path, error));
    EXPECT_NE(error.find("chmod 600"), std::string::npos);
    ::chmod(path.c_str(), 0600);
    EXPECT_TRUE(settings.ReadCredentialsFile(path, error)) << error;
    EXPECT_EQ(settings.user, "mailer");
    EXPECT_EQ(settings.password, "s3cret");
    std::remove(path.c_str());
}

ARCLASS_ON_EVERY_STORAGE(PasswordResetTest);
