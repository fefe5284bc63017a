// Input scripts of headless runs: any bytes give events in time order or one error line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/script.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    auto parsed = app::parseScript(text);
    if (auto* err = std::get_if<std::string>(&parsed)) {
        FUZZ_CHECK(err->rfind("script line ", 0) == 0);
        for (unsigned char c : *err) FUZZ_CHECK(c >= 0x20 && c != 0x7F); // bytes of the script escaped
        return 0;
    }
    const auto& events = std::get<std::vector<app::ScriptEvent>>(parsed);
    for (std::size_t i = 0; i < events.size(); ++i) {
        FUZZ_CHECK(events[i].at >= 0);
        if (i) FUZZ_CHECK(events[i - 1].at <= events[i].at);
    }
    return 0;
}
