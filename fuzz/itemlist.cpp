// Item lists: the list file names item files under the data folder; two real ones and any others.
#include "FuzzSupport.h"
#include "items/ItemCatalogue.h"
#include "writers/ItemWriter.h"
#include "writers/StuffWriter.h"

#include <filesystem>
#include <unistd.h>

namespace {

// The item folder, made once and removed when the program ends.
struct ItemFolder {
    std::filesystem::path dir;
    ItemFolder() : dir(std::filesystem::temp_directory_path() / ("kovrant-fuzz-items-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(dir / "Items");
        kov::tItemInformation item;
        item.ResourceName = "potion";
        item.ID = 152;
        kov::writers::WriteFileBytes((dir / "Items" / "potion.itm").string(), kov::writers::WriteItemFile(item));
        item.ResourceName = "arrows";
        item.ID = 30;
        item.Ammo = 12;
        kov::writers::WriteFileBytes((dir / "Items" / "arrows.itm").string(), kov::writers::WriteItemFile(item));
    }
    ~ItemFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

const std::filesystem::path& Folder() {
    static const ItemFolder folder;
    return folder.dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kov::fuzz::QuietLog();
    const auto folder = Folder();
    kov::writers::WriteFileBytes((folder / "fuzz.res").string(), std::vector<uint8_t>(data, data + size));
    kov::tItemmList list;
    const int loaded = list.LoadList(folder.string(), "fuzz.res");
    KOVRANT_FUZZ_CHECK(loaded >= 0);
    list.SaveLines();
    return 0;
}
