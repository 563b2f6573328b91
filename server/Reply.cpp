#include "server/Reply.h"

void Reply::Json(httplib::Response& res, const nlohmann::json& body, int httpStatus) {
    res.status = httpStatus;
    // Stored texts come from outside; invalid UTF-8 is replaced rather than failing the answer.
    res.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json");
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
