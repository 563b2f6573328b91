/*
 * Holds the process-wide transport pointer in a function-local static; it is not owned, so the
 * caller must keep the transport alive.
 */
#include "platform/http/HttpTransport.h"

#include <cassert>

namespace {
HttpTransport*& CurrentTransport() {
    static HttpTransport* transport = nullptr;
    return transport;
}
} // namespace

HttpTransport& HttpTransport::Current() {
    assert(CurrentTransport() != nullptr && "no HTTP transport is set");
    return *CurrentTransport();
}

void HttpTransport::SetCurrent(HttpTransport* transport) {
    CurrentTransport() = transport;
}
