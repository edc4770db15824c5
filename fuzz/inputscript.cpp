// Input scripts: every event a script makes falls at a time the format can write back, in order.
#include "FuzzSupport.h"
#include "platform/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kov::fuzz::QuietLog();
    kov::platform::InputScript script;
    std::string error;
    if (!kov::platform::ParseInputScript(kov::fuzz::Text(data, size), "fuzz.txt", script, error)) {
        KOVRANT_FUZZ_CHECK(error.rfind("fuzz.txt:", 0) == 0);
        return 0;
    }
    uint32_t last = 0;
    for (const kov::platform::ScriptEvent& event : script.events) {
        KOVRANT_FUZZ_CHECK(event.ms <= kov::platform::ScriptMaxMs);
        KOVRANT_FUZZ_CHECK(event.ms >= last);
        last = event.ms;
        if (event.kind == kov::platform::ScriptEvent::Kind::KeyDown)
            KOVRANT_FUZZ_CHECK(kov::platform::KeyCodeFromName(kov::platform::KeyNameFromCode(event.code)) ==
                               event.code);
    }
    return 0;
}
