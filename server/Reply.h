#pragma once

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

// The answer envelope shared by the endpoints. Refusals travel with HTTP 200 because the application
// reads "status" and "errors" only from answers that are not HTTP errors.
class Reply {
  public:
    static void Json(httplib::Response& res, const nlohmann::json& body, int httpStatus = 200);
    // An answer already written as JSON text (JsonWriter).
    static void JsonText(httplib::Response& res, std::string body, int httpStatus = 200);
    static nlohmann::json Success(std::string_view message);
    static nlohmann::json Refusal(const std::vector<std::string>& errors);
    static void Refuse(httplib::Response& res, const std::vector<std::string>& errors);
    static void BadToken(httplib::Response& res);
    // The database could not be reached: a plain server error, which the application reports as such.
    static void Unavailable(httplib::Response& res);
};
