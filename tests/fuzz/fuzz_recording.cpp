// Recordings (`--replay FILE`), which players share: any bytes give a recording or one error
// line free of control bytes; a recording read back from what the writer made of it is the same
// recording.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/recording.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    quietLog();
    std::string text(reinterpret_cast<const char*>(data), size);
    auto parsed = app::parseRecording(text);
    if (auto* err = std::get_if<std::string>(&parsed)) {
        FUZZ_CHECK(!err->empty() && err->size() < 1024);
        for (unsigned char c : *err) FUZZ_CHECK(c >= 0x20 && c != 0x7F);
        return 0;
    }
    const app::Recording& first = std::get<app::Recording>(parsed);
    std::string written = app::writeRecording(first);
    auto again = app::parseRecording(written);
    if (auto* err = std::get_if<std::string>(&again)) {
        std::fprintf(stderr, "the written recording does not read: %s\n", err->c_str());
        FUZZ_CHECK(false);
    }
    const app::Recording& second = std::get<app::Recording>(again);
    FUZZ_CHECK(second.version == first.version && second.seed == first.seed && second.clock == first.clock);
    FUZZ_CHECK(second.options == first.options && second.files == first.files);
    FUZZ_CHECK(second.settings.size() == first.settings.size());
    FUZZ_CHECK(second.frames.size() == first.frames.size() && second.events.size() == first.events.size());
    FUZZ_CHECK(second.watchFrom == first.watchFrom && second.dumpChecksum == first.dumpChecksum);
    FUZZ_CHECK(app::writeRecording(second) == written);
    return 0;
}
