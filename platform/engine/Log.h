#pragma once

#include <string>
#include <string_view>
#include <vector>

enum class LogLevel { Info, Warning, Error };

// Receives every log line. Sinks are registered by their owner and must be
// removed before they are destroyed.
class LogSink {
  public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view line) = 0;
};

// Plain text lines at three levels. The texts that behaviours log are the
// system's own and are asserted by tests, so nothing is added to them here.
class Log {
  public:
    static void Info(std::string_view line);
    static void Warning(std::string_view line);
    static void Error(std::string_view line);
    static void Write(LogLevel level, std::string_view line);

    static void AddSink(LogSink* sink);
    static void RemoveSink(LogSink* sink);
    // Standard error output is on by default; tests and the driver turn it off.
    static void SetConsoleEnabled(bool enabled);

    // A server text as a log line may hold it: the text itself when short, else its start (cut on a
    // UTF-8 character boundary) and its size, so an answer of megabytes does not fill the log.
    static std::string Excerpt(std::string_view text, std::size_t shown = 256);
};

// Keeps every line for later inspection (tests, the automation driver's `logs`).
class CapturingLogSink : public LogSink {
  public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    CapturingLogSink() { Log::AddSink(this); }
    ~CapturingLogSink() override { Log::RemoveSink(this); }
    CapturingLogSink(const CapturingLogSink&) = delete;
    CapturingLogSink& operator=(const CapturingLogSink&) = delete;

    void Write(LogLevel level, std::string_view line) override {
        lines.push_back({level, std::string(line)});
    }
    bool Contains(std::string_view text) const;
    // Lines since the last call, then forgets them.
    std::vector<Line> Take();

    std::vector<Line> lines;
};

const char* LogLevelName(LogLevel level);
