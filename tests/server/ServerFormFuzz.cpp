// What the server reads from a request: the form body, the checks of its fields, and a JSON body.
#include "server/FormRules.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The bytes have no closing zero and may hold zeros inside, so the length is passed along with
    // the pointer.
    const std::string text(reinterpret_cast<const char*>(data), size);
    httplib::Params params;
    httplib::detail::parse_query_text(text, params);
    for (const auto& [name, value] : params) {
        FormRules::IsEmail(FormRules::Trim(value));
        FormRules::PasswordProblem(value);
        FormRules::ParseCount(value);
        FormRules::IsPlainText(name);
        FormRules::IsPlainText(value);
    }
    httplib::Ranges ranges;
    httplib::detail::parse_range_header(text, ranges);
    // The third argument turns exceptions off: malformed text gives a discarded value, for which
    // is_object() is false, and the loop below is skipped.
    const auto body = nlohmann::json::parse(text, nullptr, false);
    if (body.is_object() && body.contains("collection") && body["collection"].is_array())
        for (const auto& item : body["collection"])
            if (item.is_object())
                (void)item.value("Key", 0);
    return 0;
}
