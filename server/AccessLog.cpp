/*
 * Puts a UTC time and a level before each line and passes it to a replaceable sink, or to standard
 * error when none is set. One mutex guards both the sink and the write, so lines from several
 * threads do not mix. A sink runs under that mutex and must not log or call SetSink itself.
 */
#include "server/AccessLog.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

namespace {
std::mutex g_mutex;
AccessLog::Sink g_sink;

void Write(const char* level, std::string_view line) {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    const std::string text = std::string(stamp) + " " + level + " " + std::string(line);
    std::lock_guard lock(g_mutex);
    if (g_sink)
        g_sink(text);
    else
        std::fprintf(stderr, "%s\n", text.c_str());
}
} // namespace

void AccessLog::Info(std::string_view line) {
    Write("info", line);
}

void AccessLog::Error(std::string_view line) {
    Write("error", line);
}

void AccessLog::SetSink(Sink sink) {
    std::lock_guard lock(g_mutex);
    g_sink = std::move(sink);
}

std::string AccessLog::Escape(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f && c != '\\') {
            out += c;
        } else {
            out += "\\x";
            // High half first, so a line feed, byte 10, becomes \x0a.
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}
