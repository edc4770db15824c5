#include "platform/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace kov {
namespace {

// The sink and the line last written. A line that comes again and again (a script run in a loop, a
// broken file read every frame) is written once; the count of its repeats follows when another line
// comes, when the sink changes, or when the game ends. A test's sink sees every line unless it asks
// for the log as written.
struct LogState {
    std::recursive_mutex mutex;
    std::function<void(const std::string&)> sink;
    bool collapse = true;
    std::string last;
    uint64_t repeats = 0;

    ~LogState() { FlushRepeats(); }

    void Emit(const std::string& line) {
        if (sink)
            sink(line);
        else
            std::fprintf(stderr, "kovrant: %s\n", line.c_str());
    }

    void FlushRepeats() {
        if (repeats == 0) return;
        const uint64_t count = repeats;
        repeats = 0;
        Emit("(the line above came " + std::to_string(count) + " more time" + (count == 1 ? "" : "s") + ")");
    }
};

LogState& State() {
    static LogState state;
    return state;
}

} // namespace

void Log(const std::string& line) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    if (!state.collapse) {
        state.Emit(line);
        return;
    }
    if (line == state.last && !line.empty()) {
        ++state.repeats;
        return;
    }
    state.FlushRepeats();
    state.last = line;
    state.Emit(line);
}

void Logf(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    Log(buffer);
}

void FlushLog() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.FlushRepeats();
    state.last.clear();
}

void SetLogSink(std::function<void(const std::string&)> sink, bool collapseRepeats) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.FlushRepeats();
    state.last.clear();
    state.collapse = !sink || collapseRepeats;
    state.sink = std::move(sink);
}

} // namespace kov
