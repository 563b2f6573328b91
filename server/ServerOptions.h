#pragma once

#include "server/ContentServer.h"

#include <optional>
#include <string>

// The command line of arclass-server (docs/server-api.md lists it).
struct ServerOptions {
    ServerConfig config;
    bool demo = false;
    bool help = false;
    // Empty to serve; else the command to run before exiting (add-module, remove-module,
    // set-launch-date, set-attempts, load-settings, add-admin, export-static).
    std::string command;
    std::string bundleFile;
    std::string metaFile;
    std::optional<std::int64_t> moduleId;
    std::string launchDate; // YYYY-MM-DD, or "none" for a released module
    std::optional<std::int64_t> attempts;
    std::string settingsFile;
    std::string adminEmail;
    std::string exportDir; // export-static's folder
    std::string demoDir = ARCLASS_SERVER_DEMO_DIR;
    // User on the first line, password on the second; readable by the server's user only.
    std::string smtpCredentialsFile;

    static std::optional<ServerOptions> Parse(int argc, const char* const* argv, std::string& error);
    static const char* Usage();
};
