#pragma once

#include "server/ContentServer.h"

#include <optional>
#include <string>

// The command line of arclass-server (docs/server-api.md lists it).
struct ServerOptions {
    ServerConfig config;
    bool demo = false;
    bool help = false;
    // Empty to serve; "add-module" to publish a module and exit.
    std::string command;
    std::string bundleFile;
    std::string metaFile;
    std::string demoDir = ARCLASS_SERVER_DEMO_DIR;

    static std::optional<ServerOptions> Parse(int argc, const char* const* argv, std::string& error);
    static const char* Usage();
};
