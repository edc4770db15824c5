// kovrant-tool dump-item FILE: one item file as text, read through the game's own item reader, in the
// same "Field = value" form the item sources of content/items use.
#include "items/ItemCatalogue.h"
#include "kovrant-tool/Command.h"
#include "platform/Files.h"
#include "writers/ItemWriter.h"

#include <cstdio>

namespace kov::tool {
namespace {

int DumpItem(const std::vector<std::string>& args) {
    if (args.size() != 1) return Fail("usage: dump-item FILE");
    std::vector<uint8_t> bytes;
    if (!files::ReadAll(args[0], bytes)) return Fail(args[0] + ": cannot read the file");
    tItemInformation item;
    if (!ReadItemFile(bytes.data(), bytes.size(), args[0], item)) return Fail(args[0] + ": not an item file");
    std::printf("# item file %s\n%s", args[0].c_str(), writers::ItemToText(item).c_str());
    return 0;
}

KOVRANT_TOOL_COMMAND("dump-item", "FILE", "one item file's fields as text", DumpItem);

} // namespace
} // namespace kov::tool
