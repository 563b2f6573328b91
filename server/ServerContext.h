#pragma once

#include "server/Database.h"
#include "server/PasswordHasher.h"

#include <cstdint>
#include <functional>
#include <string>

// What the endpoint handlers share; owned by ContentServer, alive while it serves.
struct ServerContext {
    Database& db;
    const PasswordHasher& hasher;
    // Base of absolute addresses in answers, ending in "/".
    std::string publicUrl;
    // Seconds since the epoch; tests fix it.
    std::function<std::int64_t()> now;
    // A token unused this long has ended.
    std::int64_t sessionIdleSeconds;
    // Base of the content folder's addresses, ending in "/"; empty: publicUrl + "content/".
    std::string filesBaseUrl;

    // A path inside the content folder as an absolute address; empty stays empty and absolute
    // addresses stay as they are.
    std::string ContentUrl(const std::string& path) const {
        if (path.empty() || path.rfind("http://", 0) == 0 || path.rfind("https://", 0) == 0)
            return path;
        return (filesBaseUrl.empty() ? publicUrl + "content/" : filesBaseUrl) + path;
    }
};
