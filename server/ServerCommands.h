#pragma once

#include <cstdint>
#include <string>

struct ServerOptions;

// The commands that change a database without the server running: publishing, updating and removing
// modules, their launch dates and challenge attempts, and the boards, classes and version settings.
class ServerCommands {
  public:
    // Runs options.command; what it did goes to standard output. False with the reason in error.
    static bool Run(const ServerOptions& options, std::int64_t now, std::string& error);
};
