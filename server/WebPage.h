#pragma once

#include <httplib.h>

#include <string>
#include <string_view>

// The server's own HTML pages (password reset, console): plain HTML and one stylesheet served by the
// server, no scripts from elsewhere; every outside text is escaped on the way in.
class WebPage {
  public:
    static constexpr const char* kStylePath = "/web/style.css";
    static constexpr const char* kCsrfCookie = "arclass_csrf";

    // Serves the stylesheet.
    static void Register(httplib::Server& server);

    static std::string Escape(std::string_view text);
    // A whole page: the title in the head and a card holding the body (HTML, already escaped).
    static void Send(httplib::Response& res, const std::string& title, const std::string& body,
                     int status = 200);

    // Double-submit CSRF token: the same random value as a SameSite=Strict cookie and as the hidden
    // "csrf" field of every form. Reuses the request's cookie when it has one, else sets a new one.
    static std::string CsrfToken(const httplib::Request& req, httplib::Response& res);
    // Whether the form's "csrf" field (a part of a multipart form) matches its cookie.
    static bool CsrfMatches(const httplib::Request& req);
    static std::string CsrfField(const std::string& token);

    // The value of a cookie of the request, or empty.
    static std::string Cookie(const httplib::Request& req, std::string_view name);
    // Letters, digits, '.', '_' and '-', not starting with '.', at most 100 characters: safe as a file name.
    static bool IsPlainFileName(std::string_view name);
};
