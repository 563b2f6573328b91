#pragma once

#include <chrono>
#include <string>
#include <vector>

// What one peer may cost the server. The deadlines cover a whole part of a request, so a client that
// trickles bytes cannot hold a worker longer than they allow.
struct ConnectionLimits {
    std::chrono::milliseconds headTimeout{10000}; // request line and headers, from their first byte
    std::chrono::milliseconds bodyTimeout{30000}; // the whole body, from the end of the headers
    std::chrono::milliseconds idleTimeout{5000};  // a kept-alive connection waiting for its next request
    std::chrono::milliseconds writeTimeout{5000}; // each write of an answer
    int perAddress = 32;                          // open connections of one peer address
    // Trusted proxies carry many clients over one address; their own connection limit bounds them.
    std::vector<std::string> unlimitedPeers;
};
