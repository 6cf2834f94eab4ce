/*
 * Keeps the process-wide log in memory, with one mutex guarding the lines, the dropped count and
 * the echo flag. Write appends a line and trims the oldest ones once too many are kept; the
 * readers hand out copies, so no caller holds a reference into the shared vector. Indices count
 * dropped lines too, so a value taken from Count() still marks the same place after a trim.
 */
#include "engine/platform/log.h"

#include <cstdio>

namespace eng {

Log& Log::Get() {
    static Log log;
    return log;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    lines_.push_back({level, std::string(text)});
    // A long soak must not grow without bound; readers only look at recent lines.
    if (lines_.size() > 200000) {
        lines_.erase(lines_.begin(), lines_.begin() + 100000);
        // Keeps Count() steady across the trim: 200001 lines become 100001 kept plus 100000
        // dropped.
        dropped_ += 100000;
    }
    if (echo_) {
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()),
                     text.data());
    }
}

std::vector<LogLine> Log::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

size_t Log::Count() const {
    std::lock_guard lock(mutex_);
    return dropped_ + lines_.size();
}

std::vector<LogLine> Log::LinesFrom(size_t index) const {
    std::lock_guard lock(mutex_);
    // With 100000 dropped, index 100005 becomes position 5; an index already dropped starts at the
    // oldest line kept.
    size_t at = index > dropped_ ? index - dropped_ : 0;
    if (at >= lines_.size()) return {};
    return {lines_.begin() + static_cast<std::ptrdiff_t>(at), lines_.end()};
}

size_t Log::ProblemsSince(size_t index) const {
    std::lock_guard lock(mutex_);
    size_t n = 0;
    for (size_t i = index > dropped_ ? index - dropped_ : 0; i < lines_.size(); ++i)
        if (lines_[i].level != LogLevel::Info) ++n;
    return n;
}

void Log::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
    dropped_ = 0;
}

void Log::SetEcho(bool echo) {
    std::lock_guard lock(mutex_);
    echo_ = echo;
}

bool Log::Echo() const {
    std::lock_guard lock(mutex_);
    return echo_;
}

}  // namespace eng
