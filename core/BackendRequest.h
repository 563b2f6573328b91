#pragma once

#include <memory>
#include <string>

#include "core/DevicePlatform.h"
#include "core/Endpoint.h"
#include "platform/http/WebForm.h"
#include "platform/http/WebRequest.h"

// Builds every behaviour's requests to the one content server (and the challenge
// submission's own server): the address of an endpoint, its body kind, and the token in
// the carrier the endpoint expects. Sending, waiting and reading the answer stay with the
// behaviour that owns the request.
class BackendRequest {
  public:
    // The endpoint's path appended, as written, to its base address setting.
    static std::string Url(const Endpoint& endpoint);

    // No body, no query. A header-carrier endpoint gets "X-API-KEY" with the stored token.
    static std::shared_ptr<WebRequest> Get(const Endpoint& endpoint);
    // A URL-encoded form in the order its fields were added; the header carrier as for Get.
    // A form-field carrier endpoint expects the sender to have placed AddToken in its form.
    static std::shared_ptr<WebRequest> Post(const Endpoint& endpoint, const WebForm& form);
    // UTF-8 JSON with "Content-Type: application/json"; the header carrier as for Get.
    static std::shared_ptr<WebRequest> PostJson(const Endpoint& endpoint, std::string json);

    // The common form fields, each added where the sending request's field order puts it.
    // "X-API-KEY" = the stored token.
    static void AddToken(WebForm& form);
    // "X-PLATFORM-KEY" = the platform's name.
    static void AddPlatform(WebForm& form, DevicePlatform platform);
    // "device_id" = DEVICE_UNIQUE_ID.
    static void AddDeviceId(WebForm& form);
    // "app_version" = GET_APP_VERSION.
    static void AddAppVersion(WebForm& form);

    // The stored token is not blank once surrounding white space is removed.
    static bool HasToken();
};
