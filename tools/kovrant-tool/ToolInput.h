// Inputs of the inspector commands: archives, entries of archives, and loose files seen as
// one-entry archives so that every command reads pictures through the game's own readers.
#pragma once

#include "resources/Stuff.h"

#include <memory>
#include <string>

namespace kov::tool {

// Opens a ".stuff" archive. On failure answers nullptr and sets error to one line naming the file.
std::unique_ptr<tStuff> OpenArchive(const std::string& path, std::string& error);

struct ToolInput {
    std::unique_ptr<tStuff> archive; // holds entry
    std::string entry;                // entry name inside archive
    std::string label;                // how to name the input in messages: FILE or FILE:ENTRY
};

// spec is a loose file, or ARCHIVE:ENTRY. On success the entry is current in input.archive.
bool OpenInput(const std::string& spec, ToolInput& input, std::string& error);

// The directory record the archive's Find picks for name (the first, ignoring case), or nullptr.
const StuffEntry* FindRecord(const tStuff& archive, const std::string& name);

// Lower-cased extension of a name, with its dot (".vsp"), or "".
std::string LowerExtension(const std::string& name);

} // namespace kov::tool
