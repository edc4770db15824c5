// Inputs of the inspector commands: archives, entries of archives, and loose files seen as
// one-entry archives so that every command reads pictures through the game's own readers.
#pragma once

#include "io/Stuff.h"

#include <memory>
#include <string>
#include <vector>

namespace kov::tool {

// Collects the game's log lines while alive, so that a command can report a failure as one line of its
// own (with the reader's reason in it) and show the lines as warnings when it succeeds.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // label + ": " + the first line's reason (its own "name: " prefixes removed), or label + ": " + fallback.
    std::string Reason(const std::string& label, const std::string& fallback) const;
    // Prints the collected lines to stderr as warnings.
    void Replay() const;

private:
    std::vector<std::string> lines_;
};

// Opens a ".stuff" archive. On failure answers nullptr and sets error to one line naming the file.
std::unique_ptr<tStuff> OpenArchive(const std::string& path, std::string& error);

struct ToolInput {
    std::unique_ptr<tStuff> archive; // holds entry
    std::string entry;               // entry name inside archive
    std::string label;               // how to name the input in messages: FILE or FILE:ENTRY
};

// location is a loose file, or ARCHIVE:ENTRY. On success the entry is current in input.archive.
bool OpenInput(const std::string& location, ToolInput& input, std::string& error);

// The directory record the archive's Find picks for name (the first, ignoring case), or nullptr.
const StuffEntry* FindRecord(const tStuff& archive, const std::string& name);

// The data folder the game itself would use without --data: $KOVRANT_DATA, else the one beside the tool
// (a build tree), else the installed one under the tool's prefix.
std::string DefaultDataDir();

// Lower-cased extension of a name, with its dot (".vsp"), or "".
std::string LowerExtension(const std::string& name);

} // namespace kov::tool
