// kovrant-tool's commands: each file registers its own with KOVRANT_TOOL_COMMAND.
#pragma once

#include <string>
#include <vector>

namespace kov::tool {

// Answers the process exit code; 0 on success. Errors go to stderr as one clear line.
using CommandFn = int (*)(const std::vector<std::string>& args);

struct Command {
    const char* name;
    const char* usage;   // arguments, e.g. "DIR OUT.stuff"
    const char* summary; // one line
    CommandFn run;
};

std::vector<Command>& Commands();

struct CommandRegistration {
    explicit CommandRegistration(const Command& command) { Commands().push_back(command); }
};

// Prints "kovrant-tool: <message>" to stderr and answers 1.
int Fail(const std::string& message);

} // namespace kov::tool

#define KOVRANT_TOOL_CONCAT2(a, b) a##b
#define KOVRANT_TOOL_CONCAT(a, b) KOVRANT_TOOL_CONCAT2(a, b)
#define KOVRANT_TOOL_COMMAND(...)                                                                                 \
    static const ::kov::tool::CommandRegistration KOVRANT_TOOL_CONCAT(commandRegistration_, __LINE__){           \
        ::kov::tool::Command{__VA_ARGS__}}
