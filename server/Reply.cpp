#include "server/Reply.h"

void Reply::Json(httplib::Response& res, const nlohmann::json& body, int httpStatus) {
    // Stored texts come from outside; invalid UTF-8 is replaced rather than failing the answer.
    JsonText(res, body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), httpStatus);
}

void Reply::JsonText(httplib::Response& res, std::string body, int httpStatus) {
    res.status = httpStatus;
    // As set_content does, but the body is moved, not copied.
    res.body = std::move(body);
    res.headers.erase("Content-Type");
    res.set_header("Content-Type", "application/json");
}

nlohmann::json Reply::Success(std::string_view message) {
    return {{"status", true}, {"success_message", std::string(message)}};
}

nlohmann::json Reply::Refusal(const std::vector<std::string>& errors) {
    return {{"status", false}, {"errors", errors}};
}

void Reply::Refuse(httplib::Response& res, const std::vector<std::string>& errors) {
    Json(res, Refusal(errors));
}

void Reply::BadToken(httplib::Response& res) {
    Refuse(res, {"Your session has ended. Please sign in again."});
}

void Reply::Unavailable(httplib::Response& res) {
    Json(res, Refusal({"The server is busy. Please try again."}), 503);
}
