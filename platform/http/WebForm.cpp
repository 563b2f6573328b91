/*
 * Builds a form body from name and value pairs. Integers become text first, so encoding handles
 * strings only, and a name added twice is sent twice.
 */
#include "platform/http/WebForm.h"

namespace {
void AppendEncoded(std::string& out, const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' ||
            c == '-' || c == '.' || c == '_') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            // The unsigned byte keeps both indexes within 0 to 15: 0xC3 gives "%C3".
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
}
} // namespace

void WebForm::AddField(std::string name, std::string value) {
    fields_.emplace_back(std::move(name), std::move(value));
}

void WebForm::AddField(std::string name, int value) {
    AddField(std::move(name), std::to_string(value));
}

std::string WebForm::EncodedBody() const {
    std::string body;
    for (const auto& [name, value] : fields_) {
        // Empty only before the first field, since "=" is appended even for an empty name and
        // value.
        if (!body.empty()) {
            body += '&';
        }
        AppendEncoded(body, name);
        body += '=';
        AppendEncoded(body, value);
    }
    return body;
}
