// Input scripts (--input-script): any bytes parse to steps or to one short, printable error.
#include "engine/platform/input_script.h"
#include "fuzz_support.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    auto parsed = slate::platform::parseInputScript(text);
    if (!parsed.ok()) {
        // The message goes to a terminal: bounded, and no control bytes.
        if (parsed.error.size() > 400) fuzz::broken("an input-script error longer than 400 bytes");
        for (unsigned char c : parsed.error)
            if (c < 0x20 || c == 0x7F) fuzz::broken("a control byte in an input-script error");
        if (!parsed.steps.empty() && parsed.error.rfind("line ", 0) != 0)
            fuzz::broken("error without a line");
    }
    for (const auto& s : parsed.steps)
        if (s.count < 0) fuzz::broken("a negative count");
    return 0;
}
