/*
 * Drives the admin web console of a running test server as a browser would and checks pages,
 * redirects and the database. The fixture creates an admin account, then keeps a CSRF cookie, a
 * session cookie and the latest form token between requests. Open refreshes the cookie and token
 * from the page it loads, Send posts a form with them, and SignIn joins the two, so a test opens a
 * page before it posts. Outcomes of form actions are read from the done value in the redirect's
 * Location, then confirmed with SQL or through the app's own API.
 */
#include "tests/server/ServerFixture.h"

#include "server/AdminAccounts.h"
#include "server/AdminConsole.h"
#include "server/WebPage.h"

using nlohmann::json;

namespace {
constexpr const char* kAdmin = "office@school.example";
constexpr const char* kAdminPassword = "Console123";

// The "name=value" part of a response's Set-Cookie header for that cookie, and its attributes.
std::string SetCookie(const httplib::Result& res, const std::string& name) {
    // A response may carry several Set-Cookie headers. rfind at position 0 is a starts-with test,
    // and the added "=" rejects a longer cookie name with the same beginning.
    for (const auto& [key, value] : res->headers)
        if (key == "Set-Cookie" && value.rfind(name + "=", 0) == 0)
            return value;
    return {};
}
} // namespace

class AdminConsoleTest : public ServerFixture {
  protected:
    // The base class must run first, because m_server is used right after it. A failed ASSERT in
    // SetUp makes GoogleTest skip the test body.
    void SetUp() override {
        ServerFixture::SetUp();
        auto db = m_server->Db().Borrow();
        std::string error;
        ASSERT_TRUE(AdminAccounts::Put(**db, m_server->Hasher(), kAdmin, kAdminPassword, kNow, error))
            << error;
    }
    // A browser of our own: keeps the two cookies and reads each form's CSRF token.
    std::string Cookies() const { return csrfCookie + (session.empty() ? "" : "; " + session); }
    // Loads a page with the stored cookies and takes over what it hands out. A page without a new
    // cookie or token leaves the old values in place, and so does a failed connection.
    httplib::Result Open(const std::string& path) {
        auto res = m_client->Get(path, {{"Cookie", Cookies()}});
        if (res) {
            const std::string set = SetCookie(res, WebPage::kCsrfCookie);
            // Cuts the attributes off, so "name=abc; Path=/" is kept as "name=abc", the form a
            // Cookie header needs.
            if (!set.empty())
                csrfCookie = set.substr(0, set.find(';'));
            const std::string token = Between(res->body, "name=\"csrf\" value=\"", "\"");
            if (!token.empty())
                csrf = token;
        }
        return res;
    }
    // Posts a form with the token that the latest Open found, added to this call's own copy of the
    // form. With withToken false the field is missing altogether, which differs from sending a
    // wrong one.
    httplib::Result Send(const std::string& path, httplib::Params form, bool withToken = true) {
        if (withToken)
            form.emplace("csrf", csrf);
        return m_client->Post(path, {{"Cookie", Cookies()}}, form);
    }
    // Opens the sign-in page first, since the post needs that page's cookie and token. An answer
    // without a session cookie leaves the earlier session in place. The name hides
    // ServerFixture::SignIn, the app's sign-in, which tests here call by its qualified name.
    httplib::Result SignIn(const std::string& password) {
        Open("/admin/sign-in");
        auto res = Send("/admin/sign-in", {{"email", kAdmin}, {"password", password}});
        const std::string set = res ? SetCookie(res, AdminConsole::kSessionCookie) : "";
        if (!set.empty())
            session = set.substr(0, set.find(';'));
        return res;
    }
    std::int64_t ModuleVersion() {
        return Scalar(
            "SELECT max(version) FROM bundle JOIN module ON module.id = module_id WHERE name = 'Magnets'");
    }
    std::string csrfCookie, csrf, session;
};

TEST_P(AdminConsoleTest, SignInSetsAStrictHttpOnlySessionCookieAndOpensThePages) {
    // Goes past Open and sends no cookies, so this visitor has no session. The client does not
    // follow redirects, which lets the test read the 303 itself.
    auto first = m_client->Get("/admin/modules");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 303);
    EXPECT_EQ(first->get_header_value("Location"), "/admin/sign-in");

    auto res = SignIn(kAdminPassword);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 303);
    const std::string cookie = SetCookie(res, AdminConsole::kSessionCookie);
    EXPECT_NE(cookie.find("; HttpOnly"), std::string::npos);
    EXPECT_NE(cookie.find("; SameSite=Strict"), std::string::npos);
    EXPECT_NE(cookie.find("; Path=/admin/"), std::string::npos);
    EXPECT_EQ(cookie.find("Secure"), std::string::npos) << "plain HTTP on loopback";
    EXPECT_EQ(Scalar("SELECT length(hash) FROM admin_session"), 32);

    for (const char* page : {"/admin/modules", "/admin/users?q=student", "/admin/reports"}) {
        auto opened = Open(page);
        ASSERT_TRUE(opened);
        EXPECT_EQ(opened->status, 200) << page;
        EXPECT_EQ(opened->body.find("<script"), std::string::npos) << page;
        EXPECT_NE(opened->get_header_value("Content-Security-Policy").find("default-src 'none'"),
                  std::string::npos);
    }
    EXPECT_NE(Open("/admin/modules")->body.find("Parts of a Plant Challenge"), std::string::npos);
    EXPECT_NE(Open("/admin/users?q=student")->body.find(kStudent), std::string::npos);

    // Signing out ends the session on the server, not only in the browser.
    const std::string ended = session;
    Open("/admin/modules");
    EXPECT_EQ(Send("/admin/sign-out", {})->status, 303);
    session = ended;
    EXPECT_EQ(Open("/admin/modules")->status, 303);

    // A new password for the admin ends the sessions of the old one.
    ASSERT_EQ(SignIn(kAdminPassword)->status, 303);
    EXPECT_EQ(Open("/admin/modules")->status, 200);
    {
        // The braces end the borrowed database handle before the next request is made.
        auto db = m_server->Db().Borrow();
        std::string error;
        ASSERT_TRUE(AdminAccounts::Put(**db, m_server->Hasher(), kAdmin, "Renewed123", kNow, error)) << error;
    }
    EXPECT_EQ(Open("/admin/modules")->status, 303);
}

TEST_P(AdminConsoleTest, FormsWithoutTheirCsrfTokenAreRefused) {
    ASSERT_EQ(SignIn(kAdminPassword)->status, 303);
    Open("/admin/modules");
    const std::string token = csrf;
    // Two ways to fail: the empty value makes withToken false, so no field is sent, while the
    // other sends a value the page did not hand out. The session is valid in both, so the 403
    // comes from the token.
    for (const std::string& forged : {std::string(), std::string(64, '0')}) {
        csrf = forged;
        auto res = Send("/admin/modules", {{"action", "launch"}, {"id", "2"}, {"date", "2026-06-01"}},
                        !forged.empty());
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 403) << forged;
    }
    // Module 2 starts without a launch date; coalesce turns that NULL into empty text, so an
    // unchanged row passes.
    EXPECT_EQ(Text("SELECT coalesce(launch_date, '') FROM module WHERE id = 2"), "");
    csrf = token;
    auto res = Send("/admin/modules", {{"action", "launch"}, {"id", "2"}, {"date", "2026-06-01"}});
    EXPECT_EQ(res->get_header_value("Location"), "/admin/modules?done=launch");
    EXPECT_EQ(Text("SELECT launch_date FROM module WHERE id = 2"), "2026-06-01");
    // The sign-in form is guarded the same way.
    session.clear();
    EXPECT_EQ(Send("/admin/sign-in", {{"email", kAdmin}, {"password", kAdminPassword}}, false)->status, 403);
}

TEST_P(AdminConsoleTest, FailedSignInsAreThrottledLikeTheApps) {
    // Five wrong passwords each get 401. The sixth attempt has the right password and still gets
    // 429, so the lock wins over a correct password.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(SignIn("Wrong1234")->status, 401);
    auto locked = SignIn(kAdminPassword);
    EXPECT_EQ(locked->status, 429);
    EXPECT_NE(locked->body.find("Too many failed attempts"), std::string::npos);
    // Moves the fixture's clock by 16 * 60 = 960 seconds instead of waiting; the lock must have
    // run out by then.
    m_nowOffsetSeconds += 16 * 60;
    EXPECT_EQ(SignIn(kAdminPassword)->status, 303);
}

TEST_P(AdminConsoleTest, ActionsChangeModulesAndMailResets) {
    ASSERT_EQ(SignIn(kAdminPassword)->status, 303);
    Open("/admin/modules");
    // These actions answer with a redirect in success and refusal alike, so the done value tells
    // them apart. Module 9 has a challenge whose attempts can be set; module 1 is turned down.
    EXPECT_EQ(Send("/admin/modules", {{"action", "attempts"}, {"id", "9"}, {"attempts", "7"}})
                  ->get_header_value("Location"),
              "/admin/modules?done=attempts");
    EXPECT_EQ(Scalar("SELECT max_attempts FROM challenge WHERE module_id = 9"), 7);
    EXPECT_EQ(Send("/admin/modules", {{"action", "attempts"}, {"id", "1"}, {"attempts", "7"}})
                  ->get_header_value("Location"),
              "/admin/modules?done=bad");
    // The unconfirmed removal has to come first: once module 8 is gone, a bad result would no
    // longer prove that confirm was missing.
    EXPECT_EQ(Send("/admin/modules", {{"action", "remove"}, {"id", "8"}})->get_header_value("Location"),
              "/admin/modules?done=bad")
        << "removal needs its confirmation";
    EXPECT_EQ(Send("/admin/modules", {{"action", "remove"}, {"id", "8"}, {"confirm", "1"}})
                  ->get_header_value("Location"),
              "/admin/modules?done=removed");
    EXPECT_EQ(Scalar("SELECT count(*) FROM module WHERE id = 8"), 0);

    Open("/admin/users?q=student");
    const std::string id =
        std::to_string(Scalar("SELECT id FROM account WHERE email = 'student@arclass.demo'"));
    EXPECT_EQ(Send("/admin/users", {{"action", "reset"}, {"id", id}})->get_header_value("Location"),
              "/admin/users?done=reset");
    const auto mails = TakeMails();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_NE(mails[0].find("reset-password?code="), std::string::npos);

    // Disabled: signed out everywhere and refused at sign-in, until enabled again.
    const std::string app = ServerFixture::SignIn(kStudent, kStudentPassword);
    EXPECT_EQ(Send("/admin/users", {{"action", "disable"}, {"id", id}})->get_header_value("Location"),
              "/admin/users?done=disabled");
    EXPECT_EQ(Get("/api/profile/", app)["status"], false);
    const json refused = Post("/api/login/", {{"username", kStudent}, {"password", kStudentPassword}});
    EXPECT_EQ(refused["status"], false);
    EXPECT_EQ(refused["errors"][0], "This account is disabled. Please ask your school.");
    EXPECT_NE(Open("/admin/users?q=student")->body.find("value=\"enable\""), std::string::npos);
    EXPECT_EQ(Send("/admin/users", {{"action", "enable"}, {"id", id}})->get_header_value("Location"),
              "/admin/users?done=enabled");
    EXPECT_FALSE(ServerFixture::SignIn(kStudent, kStudentPassword).empty());
    EXPECT_EQ(Send("/admin/users", {{"action", "disable"}, {"id", "9999"}})->get_header_value("Location"),
              "/admin/users?done=bad");
}

TEST_P(AdminConsoleTest, ReportsCountViewsRatingsAndResultsPerClassWithACharts) {
    const std::string token = ServerFixture::SignIn(kStudent, kStudentPassword);
    ASSERT_EQ(Post("/api/rating/", {{"content_id", "1"}, {"rating", "4"}}, token)["status"], true);
    // This call starts a view; the next one sends its update_id back, as form text, to report 90
    // seconds.
    const json view =
        Post("/api/content-view/", {{"X-API-KEY", token}, {"content_id", "1"}, {"device_id", "d"}});
    ASSERT_EQ(Post("/api/content-view/", {{"X-API-KEY", token},
                                          {"content_id", "1"},
                                          {"update_id", std::to_string(view["data"]["update_id"].get<int>())},
                                          {"duration", "90"},
                                          {"device_id", "d"}})["status"],
              true);
    ASSERT_EQ(SignIn(kAdminPassword)->status, 303);
    // The first cells of a report row, each naming its column for a phone.
    const auto row = [](std::vector<std::string> cells) {
        static const char* columns[] = {"Module", "Views", "Viewing minutes", "Rating"};
        std::string text;
        for (std::size_t i = 0; i < cells.size(); ++i)
            text += "<td data-label=\"" + std::string(columns[i]) + "\">" + cells[i] + "</td>";
        return text;
    };
    const std::string all = Open("/admin/reports?module=1")->body;
    // One view of 90 seconds gives 90 / 60 = 1.5 minutes, and a single rating of 4 shows as 4.0
    // with its count in brackets.
    EXPECT_NE(all.find(row({"Human Heart", "1", "1.5", "4.0 ★ (1)"})), std::string::npos) << all;
    EXPECT_NE(all.find("<svg role=\"img\" aria-label=\"Views per module\""), std::string::npos);
    // The student is in class 8; class 9 has no pupil who viewed it.
    EXPECT_NE(Open("/admin/reports?module=1&class=8")->body.find(row({"Human Heart", "1"})),
              std::string::npos);
    // The module keeps its row with zeros and "none", although a class 8 pupil rated it: the class
    // limits what is counted, not whether the module is listed.
    EXPECT_NE(Open("/admin/reports?module=1&class=9")->body.find(row({"Human Heart", "0", "0.0", "none"})),
              std::string::npos);
}

TEST_P(AdminConsoleTest, BoardsClassesAndVersionSettingsReachTheApp) {
    ASSERT_EQ(SignIn(kAdminPassword)->status, 303);
    ASSERT_EQ(Open("/admin/settings")->status, 200);
    // Uses the token from the Open above. A failed request gives empty text, so the comparison
    // fails instead of reading a missing response.
    const auto done = [this](httplib::Params form) {
        auto res = Send("/admin/settings", std::move(form));
        return res ? res->get_header_value("Location") : "";
    };
    EXPECT_EQ(done({{"action", "add-board"}, {"name", "State Board"}}), "/admin/settings?done=board");
    const std::string board = std::to_string(Scalar("SELECT id FROM board WHERE name = 'State Board'"));
    EXPECT_EQ(done({{"action", "add-class"}, {"board_id", board}, {"name", "Class 11"}}),
              "/admin/settings?done=class");
    EXPECT_EQ(done({{"action", "rename-class"}, {"id", "6"}, {"name", "Sixth"}}),
              "/admin/settings?done=class");
    // Spaces around a value are trimmed: " 2.0.0 " is read back as "2.0.0" below. privacy_policy
    // is not in this form and still has its address at the end, so fields left out are not
    // cleared.
    EXPECT_EQ(
        done(
            {{"action", "version"}, {"faq", "https://school.example/faq"}, {"arkit_ios_version", " 2.0.0 "}}),
        "/admin/settings?done=settings");
    EXPECT_EQ(done({{"action", "add-class"}, {"board_id", "999"}, {"name", "Lost"}}),
              "/admin/settings?done=bad");
    EXPECT_EQ(done({{"action", "rename-class"}, {"id", "6"}, {"name", "  "}}), "/admin/settings?done=bad");

    const json boards = Get("/api/get-board")["data"];
    ASSERT_EQ(boards.size(), 3u);
    EXPECT_EQ(boards[0]["classes"][0]["name"], "Sixth");
    EXPECT_EQ(boards[2]["board_name"], "State Board");
    EXPECT_EQ(boards[2]["classes"][0]["name"], "Class 11");
    const json version = Get("/api/version/")["version"];
    EXPECT_EQ(version["faq"], "https://school.example/faq");
    EXPECT_EQ(version["arkit_ios_version"], "2.0.0");
    EXPECT_EQ(version["privacy_policy"], m_base + "content/pages/privacy.html");
}

TEST_P(AdminConsoleTest, AnUploadedBundlePublishesAModuleAndThenItsNewVersion) {
    ASSERT_EQ(SignIn(kAdminPassword)->status, 303);
    ASSERT_NE(Open("/admin/modules")->body.find("enctype=\"multipart/form-data\""), std::string::npos);
    // The same meta goes with each upload, its version left at 1. The second upload is still
    // published as version 2, so the number does not come from here.
    const json meta = {{"name", "Magnets"},
                       {"category", "Physics"},
                       {"kind", "3d"},
                       {"classes", {9}},
                       {"description", "Field."},
                       {"thumbnail", "thumbnails/solar_system.png"},
                       {"bundle", {{"name", "Magnets"}, {"version", 1}}}};
    // Each bundle's bytes are made from its file name, so the later download shows which upload is
    // served. The csrf part has no file name, which makes it a plain form field.
    const auto upload = [&](const std::string& file, bool withToken) {
        httplib::MultipartFormDataItems items = {{"bundle", "PK " + file, file, "application/zip"},
                                                 {"meta", meta.dump(), "magnets.json", "application/json"}};
        if (withToken)
            items.push_back({"csrf", csrf, "", ""});
        return m_client->Post("/admin/upload", {{"Cookie", Cookies()}}, items);
    };
    auto first = upload("magnets.zip", true);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 200) << first->body;
    EXPECT_NE(first->body.find("Published version 1 of module"), std::string::npos);
    auto second = upload("magnets_2.zip", true);
    EXPECT_NE(second->body.find("Published version 2 of module"), std::string::npos) << second->body;
    EXPECT_EQ(m_client->Get("/content/bundles/magnets_2.zip")->body, "PK magnets_2.zip");
    EXPECT_EQ(Scalar("SELECT count(*) FROM module WHERE name = 'Magnets'"), 1);

    auto reused = upload("magnets_2.zip", true);
    EXPECT_EQ(reused->status, 422);
    EXPECT_NE(reused->body.find("already published"), std::string::npos);
    // Names that step out of the folder, plain or percent-encoded, or that start with a dot are
    // refused. The first would land one folder up, which is where the check below looks.
    for (const char* name : {"../magnets_9.zip", "..%2Fmagnets_9.zip", ".hidden.zip"})
        EXPECT_EQ(upload(name, true)->status, 422) << name;
    EXPECT_FALSE(std::filesystem::exists(m_content / "magnets_9.zip"));
    EXPECT_EQ(upload("magnets_3.zip", false)->status, 403);
    EXPECT_EQ(ModuleVersion(), 2);
}

// A plain TEST, since BarChart needs no server or storage. The largest value, 10, gets width 400,
// so 5 becomes 400 * 5 / 10 = 200 and 0 stays 0. An empty list has no largest value to scale by
// and gives a chart without bars.
TEST(AdminConsoleChartTest, BarsScaleToTheLargestAndLabelsAreEscaped) {
    const std::string svg = AdminConsole::BarChart("Views", {{"<b>", 10}, {"half", 5}, {"none", 0}});
    EXPECT_NE(svg.find("&lt;b&gt;"), std::string::npos);
    EXPECT_EQ(svg.find("<b>"), std::string::npos);
    EXPECT_NE(svg.find("width=\"400\""), std::string::npos);
    EXPECT_NE(svg.find("width=\"200\""), std::string::npos);
    EXPECT_NE(svg.find("width=\"0\""), std::string::npos);
    EXPECT_EQ(AdminConsole::BarChart("Empty", {}).find("<rect"), std::string::npos);
}

ARCLASS_ON_EVERY_STORAGE(AdminConsoleTest);
