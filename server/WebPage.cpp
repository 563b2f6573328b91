/*
 * Builds and sends the server's HTML pages and guards their forms. A handler takes a token from
 * CsrfToken, puts CsrfField with that token into its forms and passes the finished body to Send;
 * when the form comes back, CsrfMatches compares the field with the cookie. The server keeps no
 * list of these tokens, since the browser's cookie is the one record. Text from outside must go
 * through Escape before it joins a body.
 */
#include "server/WebPage.h"

#include "server/SecretToken.h"

#include <sodium.h>

#include <algorithm>
#include <cctype>

namespace {
// The palette and sizes of the app's theme, so the server's pages look like the app; readable on a phone.
constexpr const char* kStyle = R"css(
:root { --bg: #F6F8FB; --card: #FFFFFF; --primary: #2F6FED; --accent: #FFB020; --success: #1FA463;
        --warning: #E5484D; --text: #1B2330; --muted: #5B6675; }
* { box-sizing: border-box; }
body { margin: 0; background: var(--bg); color: var(--text); font: 16px/1.5 "Noto Sans", system-ui, sans-serif; }
header { background: var(--card); box-shadow: 0 1px 4px rgba(27,35,48,.08); padding: 8px 16px; display: flex;
         flex-wrap: wrap; gap: 8px 16px; align-items: center; }
header strong { font-size: 18px; margin-right: auto; }
header a { color: var(--primary); text-decoration: none; min-height: 48px; display: inline-flex; align-items: center; }
main { max-width: 960px; margin: 0 auto; padding: 16px; }
.card { background: var(--card); border-radius: 12px; box-shadow: 0 2px 8px rgba(27,35,48,.08); padding: 24px;
        margin: 16px auto; }
.narrow { max-width: 440px; }
h1 { font-size: 24px; margin: 0 0 16px; }
h2 { font-size: 18px; text-transform: uppercase; margin: 24px 0 8px; }
label { display: block; margin: 16px 0 4px; font-weight: 600; }
input, select { width: 100%; min-height: 48px; padding: 8px 12px; border: 1px solid #C9D1DC; border-radius: 12px;
                font: inherit; background: #fff; }
input[type=checkbox] { width: 24px; min-height: 24px; height: 24px; vertical-align: middle; margin: 0 8px 0 0; }
label:has(input[type=checkbox]) { font-weight: 400; }
button, .button { display: inline-block; min-height: 48px; padding: 12px 24px; margin-top: 24px; border: 0;
                  border-radius: 24px; background: var(--primary); color: #fff; font: inherit; font-weight: 600;
                  cursor: pointer; text-decoration: none; }
button.secondary { background: var(--card); color: var(--primary); border: 1px solid var(--primary); }
button.danger { background: var(--warning); }
header form button { margin-top: 0; }
td form { margin-bottom: 16px; }
.errors { background: #FDECEC; color: #9B1C20; border-radius: 12px; padding: 8px 16px; }
.ok { background: #E6F6EE; color: #0F6B3E; border-radius: 12px; padding: 8px 16px; }
.muted { color: var(--muted); font-size: 13px; }
table { width: 100%; border-collapse: collapse; }
th, td { text-align: left; padding: 8px; border-bottom: 1px solid #E3E8EF; vertical-align: top; }
.scroll { overflow-x: auto; }
@media (max-width: 640px) {
  table, tbody, tr, td { display: block; width: 100%; }
  tr:first-child:has(th) { display: none; }
  tr { border-bottom: 1px solid #E3E8EF; padding: 8px 0; }
  td { border: 0; padding: 4px 0; }
  td[data-label]::before { content: attr(data-label) ": "; font-weight: 600; color: var(--muted); }
}
svg text { font: 13px "Noto Sans", system-ui, sans-serif; fill: var(--text); }
)css";

// True when the request reached this process over TLS. It decides the cookie's Secure attribute,
// as a browser would not keep a Secure cookie set over plain HTTP from an ordinary host.
bool Secure(const httplib::Request& req) {
    return req.ssl != nullptr;
}
} // namespace

void WebPage::Register(httplib::Server& server) {
    server.Get(kStylePath, [](const httplib::Request&, httplib::Response& res) {
        // Browsers may keep the stylesheet for an hour, so a changed style can take that long to
        // show, while the pages themselves are never stored.
        res.set_header("Cache-Control", "max-age=3600");
        res.set_content(kStyle, "text/css; charset=utf-8");
    });
}

// One pass over the input, so the ampersands it writes are not escaped again. Both kinds of quotes
// are covered, which makes the result fit for quoted attribute values as well as for text. Other
// bytes pass unchanged, so UTF-8 stays whole.
std::string WebPage::Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The title is escaped here but the body goes in as it is, so the caller must have escaped the
// outside text in it. The policy below also blocks inline styles and scripts in the body; both
// have to come from a file of this server.
void WebPage::Send(httplib::Response& res, const std::string& title, const std::string& body, int status) {
    res.status = status;
    // Nothing on these pages comes from elsewhere, nothing may frame them, and the reset code in the
    // address must not travel on in a Referer.
    res.set_header("Content-Security-Policy",
                   "default-src 'none'; style-src 'self'; img-src 'self' data:; script-src 'self'; "
                   "form-action 'self'; frame-ancestors 'none'; base-uri 'none'");
    res.set_header("X-Frame-Options", "DENY");
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("Referrer-Policy", "no-referrer");
    res.set_header("Cache-Control", "no-store");
    res.set_content("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                    "<title>" +
                        Escape(title) + "</title><link rel=\"stylesheet\" href=\"" + kStylePath +
                        "\"></head>\n<body>" + body + "</body></html>\n",
                    "text/html; charset=utf-8");
}

std::string WebPage::Cookie(const httplib::Request& req, std::string_view name) {
    const std::string header = req.get_header_value("Cookie");
    std::size_t pos = 0;
    while (pos < header.size()) {
        // The last pair has no semicolon, so find gives npos and min turns it into the header's
        // end. For "a=1; b=2" the first pair ends at 3, the next starts at 4 with a space that is
        // trimmed, and pos then becomes 9, past the size of 8, which ends the loop.
        const auto end = std::min(header.find(';', pos), header.size());
        std::string_view pair(header.data() + pos, end - pos);
        while (!pair.empty() && pair.front() == ' ')
            pair.remove_prefix(1);
        const auto eq = pair.find('=');
        // The whole name must match, and the first cookie of that name wins. The value is copied,
        // since pair only points into the local header string.
        if (eq != std::string_view::npos && pair.substr(0, eq) == name)
            return std::string(pair.substr(eq + 1));
        pos = end + 1;
    }
    return {};
}

// Call it once for a page and share the result among its forms: without a usable cookie each call
// makes another token, and a form holding a different one than the cookie would be refused.
std::string WebPage::CsrfToken(const httplib::Request& req, httplib::Response& res) {
    std::string token = Cookie(req, kCsrfCookie);
    // A cookie is reused only if it has the shape of a token, 64 lowercase hex digits; anything
    // else is replaced. Reuse keeps forms open in other tabs valid.
    if (token.size() == 64 && token.find_first_not_of("0123456789abcdef") == std::string::npos)
        return token;
    token = SecretToken::New();
    res.set_header("Set-Cookie", std::string(kCsrfCookie) + "=" + token +
                                     "; Path=/; HttpOnly; SameSite=Strict" + (Secure(req) ? "; Secure" : ""));
    return token;
}

bool WebPage::CsrfMatches(const httplib::Request& req) {
    const std::string cookie = Cookie(req, kCsrfCookie);
    // httplib keeps the parts of a multipart form apart from the ordinary parameters, so the field
    // is looked up where this kind of form puts it.
    const std::string field =
        req.is_multipart_form_data() ? req.get_file_value("csrf").content : req.get_param_value("csrf");
    // The length test comes first for two reasons: a missing cookie and a missing field would
    // otherwise be equal as empty strings, and sodium_memcmp reads the same number of bytes from
    // both. Its comparison time does not depend on where they differ.
    return cookie.size() == 64 && field.size() == cookie.size() &&
           sodium_memcmp(cookie.data(), field.data(), cookie.size()) == 0;
}

std::string WebPage::CsrfField(const std::string& token) {
    return "<input type=\"hidden\" name=\"csrf\" value=\"" + Escape(token) + "\">";
}

// No slash or backslash passes, so the name cannot lead into another folder, and the ban on a
// leading dot rules out "." and "..". "v1.2_a.zip" is accepted; "../x" and "a/b" are not.
bool WebPage::IsPlainFileName(std::string_view name) {
    if (name.empty() || name.size() > 100 || name.front() == '.')
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        // isalnum is undefined for negative values, which bytes above 127 have where char is
        // signed, hence the cast.
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '_' || c == '-';
    });
}
