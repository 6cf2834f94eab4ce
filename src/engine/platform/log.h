#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// The engine's log: three levels, kept in memory so tests and replays can read it, and echoed
// to standard error when echo is on. Safe to call from any thread.
enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
  public:
    static Log& Get();

    void Write(LogLevel level, std::string_view text);
    void Info(std::string_view text) { Write(LogLevel::Info, text); }
    void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    void Error(std::string_view text) { Write(LogLevel::Error, text); }

    // Lines kept so far; Count() and the indices of LinesFrom() grow monotonically until Clear().
    std::vector<LogLine> Lines() const;
    size_t Count() const;
    std::vector<LogLine> LinesFrom(size_t index) const;
    void Clear();
    void SetEcho(bool echo);
    bool Echo() const;
    // Lines of warning or error level since index.
    size_t ProblemsSince(size_t index) const;

  private:
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
    size_t dropped_ = 0;
    bool echo_ = false;
};

inline void LogInfo(std::string_view text) {
    Log::Get().Info(text);
}
inline void LogWarning(std::string_view text) {
    Log::Get().Warning(text);
}
inline void LogError(std::string_view text) {
    Log::Get().Error(text);
}

const char* LevelName(LogLevel level);

}  // namespace eng
