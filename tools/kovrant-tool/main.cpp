/*
 * Runs the command named by the first argument, looked up by exact name in the shared list that
 * Commands returns, and hands it the remaining arguments; with no arguments or with help or --help
 * it prints every command sorted by name instead.
 */
#include "kovrant-tool/Command.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace kov::tool {

// A function-local static is built on first use, so the list exists whenever it is first reached.
std::vector<Command>& Commands() {
    static std::vector<Command> commands;
    return commands;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "kovrant-tool: %s\n", message.c_str());
    return 1;
}

} // namespace kov::tool

namespace {

void PrintUsage() {
    // Sorts a copy, so the order of the shared list is left alone.
    auto commands = kov::tool::Commands();
    std::sort(commands.begin(), commands.end(),
              [](const auto& a, const auto& b) { return std::strcmp(a.name, b.name) < 0; });
    std::printf("usage: kovrant-tool COMMAND [ARGS...]\n\n");
    for (const auto& c : commands) std::printf("  %-10s %-36s %s\n", c.name, c.usage, c.summary);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "help")) {
        PrintUsage();
        // Exit status 2 when no command is given at all, 0 when help was asked for.
        return argc < 2 ? 2 : 0;
    }
    std::vector<std::string> args(argv + 2, argv + argc);
    for (const auto& c : kov::tool::Commands())
        if (c.name == std::string(argv[1])) return c.run(args);
    // Returns 2, not Fail's 1, so a mistyped command exits like a missing one.
    kov::tool::Fail(std::string("unknown command \"") + argv[1] + "\" (try kovrant-tool --help)");
    return 2;
}
