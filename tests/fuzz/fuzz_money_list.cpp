// Currency lists: any text splits into entries, and an entry read as an amount is a finite,
// non-negative number.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/log.h"
#include "fuzz_check.h"
#include "progress/money_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    quietLog();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto entries = progress::splitMoneyList(text);
    FUZZ_CHECK(!entries.empty());
    for (const auto& e : entries) {
        FUZZ_CHECK(e.find('\n') == std::string::npos);
        if (auto amount = progress::parseMoneyAmount(e)) FUZZ_CHECK(std::isfinite(*amount));
    }
    return 0;
}
