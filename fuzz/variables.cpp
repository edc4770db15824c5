// Game variables: assignment lines, then saved and read back as a saved game does; every variable must
// come back with its kind and value (strings cut to what a record holds).
#include "FuzzSupport.h"
#include "io/RecordFile.h"
#include "script/VarList.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kov::fuzz::QuietLog();
    kov::tvarlist original;
    std::string_view text = kov::fuzz::Text(data, size);
    while (!text.empty()) {
        const size_t end = text.find('\n');
        original.Assign(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    }
    std::vector<uint8_t> saved;
    original.SaveAll(saved);
    kov::tvarlist loaded;
    kov::ByteReader in(saved.data(), saved.size());
    std::string line;
    while (kov::ReadTag(in) == kov::TagString && kov::ReadString(in, line)) loaded.Assign(line);

    original.ForEach([&](const kov::VarNode& node) {
        const std::string prefix = node.name + " = ";
        if (node.name == "itemlist" || prefix.size() + 2 > kov::kMaxRecordString) return; // saved otherwise
        const kov::VarNode* back = loaded.Find(node.name);
        KOVRANT_FUZZ_CHECK(back != nullptr);
        KOVRANT_FUZZ_CHECK(back->kind == node.kind);
        switch (node.kind) {
        case kov::VarKind::Boolean:
            KOVRANT_FUZZ_CHECK(back->boolean == node.boolean);
            break;
        case kov::VarKind::Integer:
            KOVRANT_FUZZ_CHECK(back->integer == node.integer);
            break;
        case kov::VarKind::String:
            KOVRANT_FUZZ_CHECK(back->text == node.text.substr(0, kov::kMaxRecordString - prefix.size() - 2));
            break;
        }
    });
    return 0;
}
