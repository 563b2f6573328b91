#pragma once

#include <functional>
#include <string>
#include <string_view>

// The server's log: one line each on standard error, written whole from any worker thread. Lines name
// the method, path, status and size of an answer; bodies and headers (tokens, passwords) never.
class AccessLog {
  public:
    using Sink = std::function<void(std::string_view line)>;

    static void Info(std::string_view line);
    static void Error(std::string_view line);
    // Sends the lines elsewhere (tests keep and inspect them); an empty sink restores standard error.
    static void SetSink(Sink sink);
    // Text from the peer as it may go into a line: bytes outside printable ASCII and the backslash become
    // \xHH, so a request cannot write a line break, a terminal escape or a bidi override into the log.
    static std::string Escape(std::string_view text);
};
