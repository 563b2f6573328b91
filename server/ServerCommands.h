#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

struct ServerOptions;

// The commands that change a database without the server running: publishing, updating and removing
// modules, their launch dates and challenge attempts, the boards, classes and version settings, and
// the console's admin accounts, and bringing the schema up to date (migrate).
class ServerCommands {
  public:
    // Runs options.command; what it did goes to standard output; add-admin reads the password from
    // input. False with the reason in error.
    static bool Run(const ServerOptions& options, std::int64_t now, std::istream& input, std::string& error);
};
