/*
 * Turns an endpoint description into an unsent request: the address comes from the active
 * settings, the body from the caller and the token from the local store. Get, Post and PostJson
 * share the address and header steps, while a form-field token has to be put in the form before
 * Post is called.
 */
#include "core/BackendRequest.h"

#include <cassert>

#include "core/ActiveSettings.h"
#include "core/AppLocalDBManager.h"
#include "core/GenericConstant.h"

namespace {

std::string Trimmed(const std::string& text) {
    const char* blanks = " \t\r\n\f\v";
    size_t first = text.find_first_not_of(blanks);
    // Blank text has no first character to keep, and passing npos to substr would throw.
    if (first == std::string::npos)
        return {};
    size_t last = text.find_last_not_of(blanks);
    // Both positions are inclusive, hence the + 1: " ab " gives first 1, last 2 and length 2.
    return text.substr(first, last - first + 1);
}

// The token is read when the request is built and sent as stored, untrimmed. Endpoints with
// another carrier pass through unchanged.
void ApplyHeaderToken(const Endpoint& endpoint, WebRequest& request) {
    if (endpoint.token == TokenCarrier::Header) {
        request.SetRequestHeader(GenericConstant::HEADER_KEY, AppLocalDBManager::ApiToken());
    }
}

} // namespace

std::string BackendRequest::Url(const Endpoint& endpoint) {
    const AppSettings& settings = ActiveSettings::Current();
    const std::string& base =
        endpoint.base == ServerBase::Challenge ? settings.challengeUrl : settings.serverUrl;
    // No separator is inserted, and paths such as "api/login/" have no leading slash, so the base
    // setting must end with one.
    return base + std::string(endpoint.path);
}

std::shared_ptr<WebRequest> BackendRequest::Get(const Endpoint& endpoint) {
    // The assert vanishes under NDEBUG, and such a request would then carry no token.
    assert(endpoint.token != TokenCarrier::FormField && "a GET has no form to carry the token");
    auto request = WebRequest::Get(Url(endpoint));
    ApplyHeaderToken(endpoint, *request);
    return request;
}

std::shared_ptr<WebRequest> BackendRequest::Post(const Endpoint& endpoint, const WebForm& form) {
    auto request = WebRequest::Post(Url(endpoint), form);
    ApplyHeaderToken(endpoint, *request);
    return request;
}

std::shared_ptr<WebRequest> BackendRequest::PostJson(const Endpoint& endpoint, std::string json) {
    auto request = WebRequest::PostJson(Url(endpoint), std::move(json));
    ApplyHeaderToken(endpoint, *request);
    return request;
}

// Adds the field even when the stored token is blank; HasToken can tell beforehand.
void BackendRequest::AddToken(WebForm& form) {
    form.AddField(GenericConstant::HEADER_KEY, AppLocalDBManager::ApiToken());
}

void BackendRequest::AddPlatform(WebForm& form, DevicePlatform platform) {
    form.AddField(GenericConstant::PLATFORM_TYPE, std::string(DevicePlatformName(platform)));
}

void BackendRequest::AddDeviceId(WebForm& form) {
    form.AddField("device_id", GenericConstant::DEVICE_UNIQUE_ID());
}

void BackendRequest::AddAppVersion(WebForm& form) {
    form.AddField("app_version", GenericConstant::GET_APP_VERSION());
}

bool BackendRequest::HasToken() {
    return !Trimmed(AppLocalDBManager::ApiToken()).empty();
}
