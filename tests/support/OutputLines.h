#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

// Runs a shell command line and gives its standard output, a line an entry without the
// line ends, and its exit code (-1 when it did not start or did not exit normally).
inline std::vector<std::string> OutputLines(const std::string& command, int& exitCode) {
    FILE* out = ::popen(command.c_str(), "r");
    std::vector<std::string> lines;
    char buffer[4096];
    while (out && std::fgets(buffer, sizeof buffer, out)) {
        std::string line = buffer;
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        lines.push_back(line);
    }
    int status = out ? ::pclose(out) : -1;
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return lines;
}
