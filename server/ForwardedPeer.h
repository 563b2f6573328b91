#pragma once

#include <string>
#include <string_view>
#include <vector>

// Behind a proxy every connection comes from the proxy's address, so the per-address sign-in brake
// and the access log would see one client. A proxy named with --trusted-proxy appends the address it
// took the request from to X-Forwarded-For; that last entry is the client. The header of any other peer
// is ignored, since a client can send one of its own.
class ForwardedPeer {
  public:
    // The client's address: the last X-Forwarded-For entry when peer is trusted and the entry is an
    // address; peer otherwise.
    static std::string ClientOf(const std::string& peer, std::string_view forwardedFor,
                                const std::vector<std::string>& trustedProxies);
    // An IPv4 or IPv6 address in its usual text form.
    static bool IsAddress(const std::string& text);
};
