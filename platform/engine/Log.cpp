/*
 * Sends each log line to standard error, unless that is switched off, and then to every registered
 * sink in the order they were added. Sinks are held as plain pointers that the log does not own.
 */
#include "platform/engine/Log.h"

#include <algorithm>
#include <cstdio>

namespace {
// Created on first use, so logging also works while other static objects are still being
// constructed.
std::vector<LogSink*>& Sinks() {
    static std::vector<LogSink*> sinks;
    return sinks;
}
bool& ConsoleEnabled() {
    static bool enabled = true;
    return enabled;
}
} // namespace

void Log::Info(std::string_view line) {
    Write(LogLevel::Info, line);
}
void Log::Warning(std::string_view line) {
    Write(LogLevel::Warning, line);
}
void Log::Error(std::string_view line) {
    Write(LogLevel::Error, line);
}

void Log::Write(LogLevel level, std::string_view line) {
    if (ConsoleEnabled()) {
        // The length is passed along because a string_view need not end in a null character.
        std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(line.size()), line.data());
    }
    // A sink may remove itself while writing; iterate over a copy.
    auto sinks = Sinks();
    for (LogSink* sink : sinks) {
        sink->Write(level, line);
    }
}

void Log::AddSink(LogSink* sink) {
    Sinks().push_back(sink);
}

void Log::RemoveSink(LogSink* sink) {
    auto& sinks = Sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

void Log::SetConsoleEnabled(bool enabled) {
    ConsoleEnabled() = enabled;
}

bool CapturingLogSink::Contains(std::string_view text) const {
    // Matches a whole line, not a part of one.
    return std::any_of(lines.begin(), lines.end(), [&](const Line& l) { return l.text == text; });
}

std::vector<CapturingLogSink::Line> CapturingLogSink::Take() {
    std::vector<Line> taken;
    taken.swap(lines);
    return taken;
}

const char* LogLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "info";
}

std::string Log::Excerpt(std::string_view text, std::size_t shown) {
    if (text.size() <= shown)
        return std::string(text);
    // Steps back while the first byte left out is a UTF-8 continuation byte. With "aé" (3 bytes)
    // and shown = 2, byte 2 is inside "é", so end drops to 1 and the result is "a... (3 bytes)".
    std::size_t end = shown;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return std::string(text.substr(0, end)) + "... (" + std::to_string(text.size()) + " bytes)";
}
