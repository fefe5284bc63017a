// Shows that the web page's cut of ICU's data gives the game what the whole archive gives it:
// writes, for every language, what the game asks ICU for (numbers written and read back, dates
// and times in a few time zones, plural forms, the scripts and likely country of the language,
// and the line breaks of every text the language shows), with the archive named on the command
// line in place of the system's data. Run it with each archive and compare the outputs.
//
//   cmake --build --preset release
//   g++ -std=c++20 -rdynamic -I. web/icu_check.cpp -Wl,--start-group build/release/i18n/libi18n.a \
//       build/release/progress/libprogress.a build/release/engine/*/lib*.a -Wl,--end-group \
//       $(pkg-config --cflags --libs icu-i18n icu-uc fmt sqlite3 sdl2 harfbuzz freetype2 fontconfig) \
//       -o build/icu-check
//   build/icu-check WHOLE.dat > whole.txt; build/icu-check CUT.dat > cut.txt; cmp whole.txt cut.txt
#include <unicode/plurrule.h>
#include <unicode/ubrk.h>
#include <unicode/uloc.h>
#include <unicode/uscript.h>
#include <unicode/ustring.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/locale/dates.h"
#include "engine/locale/numbers.h"
#include "i18n/language_index.h"
#include "i18n/text_catalog.h"

// ICU's data as the program's own: the system's library looks it up by this name, and the
// program's definition comes first.
extern "C" {
alignas(16) char icudt72_dat[24 << 20];
}

namespace {

void numbers(const std::string& tag) {
    for (double v : {0.0, 1.0, -1.5, 12.25, 1234.5, 1234567.891, 0.000123, 98765432.1}) {
        for (int decimals : {0, 2}) {
            std::string text = engine::formatGrouped(v, decimals, tag);
            auto back = engine::parseNumber(text, tag);
            std::printf("  grouped %g/%d %s -> %s\n", v, decimals, text.c_str(),
                        back ? std::to_string(*back).c_str() : "none");
        }
        std::printf("  general %g %s\n", v, engine::formatGeneral(v, tag).c_str());
    }
}

void dates(const std::string& tag) {
    using namespace std::chrono;
    for (const char* zone : {"UTC", "Europe/Berlin", "Asia/Kolkata", "America/St_Johns"}) {
        engine::setLocalTimeZone(zone);
        for (int64_t s : {0LL, 1609459199LL, 1719999999LL}) {
            sys_seconds t{seconds(s)};
            std::string text = engine::formatDateTime(t, tag);
            auto back = engine::parseDateTime(text, tag);
            std::printf("  date %s %lld %s -> %lld\n", zone, static_cast<long long>(s), text.c_str(),
                        back ? static_cast<long long>(back->time_since_epoch().count()) : -1LL);
        }
    }
    engine::setLocalTimeZone("UTC");
}

void plurals(const std::string& tag) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::PluralRules> rules(
        icu::PluralRules::forLocale(icu::Locale::forLanguageTag(tag, status), status));
    std::string line;
    for (int n = 0; n <= 200 && rules; ++n) {
        std::string k;
        rules->select(n).toUTF8String(k);
        line += k.substr(0, 2) + " ";
    }
    std::printf("  plural %s %s\n", u_errorName(status), line.c_str());
}

void scripts(const std::string& tag) {
    std::string id = tag;
    for (char& c : id)
        if (c == '-') c = '_';
    UScriptCode codes[8];
    UErrorCode status = U_ZERO_ERROR;
    int n = uscript_getCode(id.c_str(), codes, 8, &status);
    std::printf("  scripts");
    for (int i = 0; i < n; ++i) std::printf(" %s", uscript_getShortName(codes[i]));
    char full[ULOC_FULLNAME_CAPACITY] = "";
    status = U_ZERO_ERROR;
    uloc_addLikelySubtags(id.substr(0, id.find('_')).c_str(), full, sizeof full, &status);
    std::printf("; likely %s\n", full);
}

void breaks(const std::string& tag, int language) {
    std::string id = tag;
    for (char& c : id)
        if (c == '-') c = '_';
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator* bi = ubrk_open(UBRK_LINE, id.c_str(), nullptr, 0, &status);
    if (U_FAILURE(status)) {
        std::printf("  no line breaker: %s\n", u_errorName(status));
        return;
    }
    for (const auto& t : i18n::textCatalog(language)) {
        std::vector<UChar> u(t.text.size() + 1);
        int32_t len = 0;
        status = U_ZERO_ERROR;
        u_strFromUTF8(u.data(), static_cast<int32_t>(u.size()), &len, t.text.data(),
                      static_cast<int32_t>(t.text.size()), &status);
        if (U_FAILURE(status)) continue;
        ubrk_setText(bi, u.data(), len, &status);
        std::string at;
        for (int32_t p = ubrk_first(bi); p != UBRK_DONE; p = ubrk_next(bi)) at += std::to_string(p) + ",";
        std::printf("  breaks %s %s\n", t.name.c_str(), at.c_str());
    }
    ubrk_close(bi);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: icu-check ICU-DATA.dat\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    in.read(icudt72_dat, sizeof icudt72_dat);
    if (in.gcount() <= 0 || !in.eof()) {
        std::fprintf(stderr, "icu-check: %s cannot be read or is larger than %zu bytes\n", argv[1],
                     sizeof icudt72_dat);
        return 2;
    }
    std::set<std::string> done;
    for (int language : i18n::allLanguageIndexes()) {
        std::string tag(i18n::languageTag(language));
        std::printf("%d %s\n", language, tag.c_str());
        if (done.insert(tag).second) {
            numbers(tag);
            dates(tag);
            plurals(tag);
            scripts(tag);
        }
        breaks(tag, language);
    }
    return 0;
}
