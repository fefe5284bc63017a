// The hyperlink label's link list: any text gives links that lie inside the counted text; the
// text is then laid out, as a label would draw it (every byte, controls included).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/text/layout.h"
#include "fuzz_check.h"
#include "startup/textlink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    quietLog();
    if (size > 4096) return 0; // long texts only make the layout slower, not different
    std::string_view text(reinterpret_cast<const char*>(data), size);
    static auto& label = *new startup::Textlink(); // outside any scene, never destroyed
    std::string counted = label.GetOutputText(text);
    for (const auto& link : label.hyperlinks()) {
        FUZZ_CHECK(link.StartIndex >= 0 && link.StartIndex <= link.EndIndex);
        FUZZ_CHECK(link.EndIndex <= static_cast<int>(engine::utf8Length(counted)));
    }
    static engine::text::TextLayout layout;
    engine::text::TextStyle style;
    style.size = 28;
    style.richText = true;
    (void)layout.build(std::string(text), style, engine::Rect{-300, -200, 600, 400});
    return 0;
}
