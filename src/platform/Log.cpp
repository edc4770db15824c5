#include "platform/Log.h"

#include <cstdarg>
#include <cstdio>

namespace kov {
namespace {
std::function<void(const std::string&)>& Sink() {
    static std::function<void(const std::string&)> sink;
    return sink;
}
} // namespace

void Log(const std::string& line) {
    if (Sink())
        Sink()(line);
    else
        std::fprintf(stderr, "kovrant: %s\n", line.c_str());
}

void Logf(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    Log(buffer);
}

void SetLogSink(std::function<void(const std::string&)> sink) { Sink() = std::move(sink); }

} // namespace kov
