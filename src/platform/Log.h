// One log for the whole game: a clear line on stderr per event worth a person's attention.
#pragma once

#include <functional>
#include <string>

namespace kov {

void Log(const std::string& line);
// Formats like printf.
void Logf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A line equal to the one before is not written again; its count of repeats is written with the next
// different line, by FlushLog, when the sink changes, or at exit (see SetLogSink for tests' sinks).
void FlushLog();

// Tests capture the log to check that bad input was reported; pass an empty function to restore stderr.
// The sink gets every line, repeats included, unless collapseRepeats asks for the log as stderr shows it.
void SetLogSink(std::function<void(const std::string&)> sink, bool collapseRepeats = false);

} // namespace kov
