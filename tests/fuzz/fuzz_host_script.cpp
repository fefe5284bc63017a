// Host files (`--host FILE`): any bytes give the host's rules or "line N: …".
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "bridge/scripted_host.h"
#include "engine/core/log.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    quietLog();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto parsed = bridge::parseHostScript(text);
    if (auto* err = std::get_if<std::string>(&parsed)) {
        FUZZ_CHECK(!err->empty());
        return 0;
    }
    for (const auto& t : std::get<bridge::HostScript>(parsed).timed)
        FUZZ_CHECK(t.at >= 0 && !t.message.empty());
    return 0;
}
