/*
 * Chooses the address a request is attributed to, falling back to the peer whenever the header
 * cannot be used.
 */
#include "server/ForwardedPeer.h"

#include <algorithm>
#include <arpa/inet.h>

namespace {
std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}
} // namespace

bool ForwardedPeer::IsAddress(const std::string& text) {
    // Sixteen bytes hold an IPv6 result, the larger of the two.
    unsigned char bytes[16];
    return inet_pton(AF_INET, text.c_str(), bytes) == 1 || inet_pton(AF_INET6, text.c_str(), bytes) == 1;
}

std::string ForwardedPeer::ClientOf(const std::string& peer, std::string_view forwardedFor,
                                    const std::vector<std::string>& trustedProxies) {
    // Proxies are compared as text, so another spelling of the same address does not match.
    if (forwardedFor.empty() ||
        std::find(trustedProxies.begin(), trustedProxies.end(), peer) == trustedProxies.end())
        return peer;
    // For "a, b" this takes " b", trimmed to "b"; a trailing comma leaves an empty entry, which
    // yields peer.
    const auto comma = forwardedFor.rfind(',');
    const std::string last(
        Trimmed(comma == std::string_view::npos ? forwardedFor : forwardedFor.substr(comma + 1)));
    return IsAddress(last) ? last : peer;
}
