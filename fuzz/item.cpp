// Item files: every field within the range the game computes with.
#include "FuzzSupport.h"
#include "core/IntUtils.h"
#include "items/ItemCatalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kov::fuzz::QuietLog();
    kov::tItemInformation item;
    if (kov::ReadItemFile(data, size, "fuzz.itm", item)) {
        for (int32_t value : {item.Kind, item.BuyPrice, item.SellPrice, item.Ammo, item.ValueA, item.ValueB})
            KOVRANT_FUZZ_CHECK(value >= -kov::kFileNumberLimit && value <= kov::kFileNumberLimit);
    }
    return 0;
}
