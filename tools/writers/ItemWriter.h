// Item files: the binary record the game loads from "Items\", and the readable text form that content
// sources and `kovrant-tool dump-item` use (one "Field = value" line per field, field names as in
// tItemInformation; see docs/formats/items.md).
#pragma once

#include "items/ItemCatalogue.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kov::writers {

// The signature, then every value with its tag in the order the game reads them.
std::vector<uint8_t> WriteItemFile(const tItemInformation& item);

// The text form of every field the item file holds.
std::string ItemToText(const tItemInformation& item);
// Parses the text form over item (unnamed fields keep their values). Blank lines and lines starting with
// "#" are skipped. False with a message naming the line on an unknown field or a bad number.
bool ItemFromText(const std::string& text, tItemInformation& item, std::string& error);

} // namespace kov::writers
