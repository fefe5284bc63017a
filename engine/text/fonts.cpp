/*
 * Chooses the font face that draws a character, opening Noto files on first use and asking for
 * missing ones through the fetcher given to setFetchable(). forCharacter() walks a chain of
 * families whose files are opened by openFace(), which has the font folders indexed and keeps
 * opened faces in the shared Library. When a fetched file comes in, faceArrived() puts it in the
 * index and retires the faces it replaces. Changes that can alter a lookup clear the choice cache,
 * and they raise the generation so that layouts can be made again.
 */
#include "engine/text/fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ot.h>
#include <hb.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>

#ifdef QUILLORY_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace engine::text {

// Glyph 0 is the font's missing-glyph shape, so it counts as not drawn.
bool Face::has(uint32_t codePoint) const {
    hb_codepoint_t g = 0;
    return hb && hb_font_get_nominal_glyph(hb, codePoint, &g) && g != 0;
}

namespace {

// A face that can be fetched: the characters the whole face draws, and where its fetch stands.
struct Fetchable {
    // requestFetch() moves Idle or Failed to Pending, faceFailed() moves Pending to Failed, and
    // faceArrived() sets Here from whatever state it finds.
    enum class State { Idle, Pending, Here, Failed };
    std::string fileName;
    std::vector<std::pair<uint32_t, uint32_t>> ranges; // sorted, inclusive
    State state = State::Idle;
    std::filesystem::path arrived;
    // Finds the last range that begins at or before cp and checks its end, so the ranges must be
    // sorted and must not overlap. With 41-5A and 61-7A, 5B lands on the first range and fails
    // because that range ends at 5A.
    bool draws(uint32_t cp) const {
        auto it = std::upper_bound(ranges.begin(), ranges.end(), cp,
                                   [](uint32_t c, const auto& r) { return c < r.first; });
        return it != ranges.begin() && cp <= std::prev(it)->second;
    }
};

// The state shared by all of the functions below, reached through lib(). Nothing here locks, so
// lookups, faceArrived() and faceFailed() must not run at the same time.
struct Library {
    FT_Library ft = nullptr;
    std::vector<std::filesystem::path> extraDirs;
    bool indexed = false;
    std::map<std::string, std::filesystem::path> files; // lower-case file name → path
    std::map<std::string, std::unique_ptr<Face>> faces; // "file#index" → face
    std::set<std::string> unavailable;                  // files that could not be opened
    // These point into faces without owning anything, so the cache must be cleared whenever a face
    // leaves that map.
    std::unordered_map<uint64_t, Face*> choice;         // character lookups already made
    std::string defaultLanguage = "en";
    uint64_t generation = 1;
    // Not reset by closeFaces(): the glyph atlas keys its entries by face id, so a reopened face
    // must not get an id used before.
    int nextId = 0;
    std::map<std::string, Fetchable> fetchable; // lower-case file name → its fetch
    Fonts::FaceFetcher fetcher;
    // Faces replaced by a whole one that arrived: a layout made before may still draw with them.
    std::vector<std::unique_ptr<Face>> retired;

    ~Library() { closeFaces(); }

    static void destroy(Face& f) {
        if (f.hb) hb_font_destroy(f.hb);
        if (f.ft) FT_Done_Face(f.ft);
    }

    // Faces are destroyed before FT_Done_FreeType, which frees the faces still open and would
    // leave their handles dangling. A null ft lets openFace() start FreeType again. The file index
    // and the list of fetchable faces stay.
    void closeFaces() {
        for (auto& [k, f] : faces) destroy(*f);
        for (auto& f : retired) destroy(*f);
        faces.clear();
        retired.clear();
        choice.clear();
        unavailable.clear();
        if (ft) FT_Done_FreeType(ft);
        ft = nullptr;
    }
};

Library& lib() {
    static Library l;
    return l;
}

std::string lower(std::string_view s) {
    std::string out(s);
    // The cast matters: std::tolower is undefined for a negative char, which a byte of a UTF-8
    // name can be.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool isFontFile(const std::filesystem::path& file) {
    std::string ext = lower(file.extension().string());
    return ext == ".ttf" || ext == ".otf" || ext == ".ttc";
}

// Records the font files of a folder and its subfolders. An error ends the walk without an
// exception and keeps what was found so far; a folder that does not exist is skipped.
void indexDirectory(const std::filesystem::path& dir) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return;
    auto opts = std::filesystem::directory_options::skip_permission_denied;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, opts, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec) || !isFontFile(it->path())) continue;
        lib().files.emplace(lower(it->path().filename().string()), it->path()); // first found wins
    }
}

// The fonts installed on the system, wherever its font configuration keeps them (the system's
// and the user's folders, as the machine is set up); false when there is no such service.
bool indexSystemFonts() {
#ifdef QUILLORY_FONTCONFIG
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) {
        Log::warn("text: the system's font configuration could not be read");
        return false;
    }
    FcPattern* all = FcPatternCreate();
    FcObjectSet* fields = FcObjectSetBuild(FC_FILE, nullptr);
    // An empty pattern matches every font, and only the file's path is asked for.
    FcFontSet* set = all && fields ? FcFontList(config, all, fields) : nullptr;
    if (set) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* file = nullptr;
            // The string belongs to the pattern, so it is copied into a path before the set is
            // destroyed.
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch || !file) continue;
            std::filesystem::path path(reinterpret_cast<const char*>(file));
            if (isFontFile(path))
                lib().files.emplace(lower(path.filename().string()), path); // first found wins
        }
        FcFontSetDestroy(set);
    }
    if (fields) FcObjectSetDestroy(fields);
    if (all) FcPatternDestroy(all);
    FcConfigDestroy(config);
    return true;
#else
    return false;
#endif
}

// Builds the file index once, until addSearchDirectory() resets the flag. The order of the folders
// is their precedence, because the first path found for a file name is kept.
void ensureIndexed() {
    Library& l = lib();
    if (l.indexed) return;
    l.indexed = true;
    // The game's own folders first, then what the system has.
    for (auto& d : l.extraDirs) indexDirectory(d);
    if (const char* env = std::getenv("QUILLORY_FONT_DIR"); env && *env) indexDirectory(env);
    indexDirectory(Resources::dataDir() / "fonts");
    if (!indexSystemFonts()) {
        // No font configuration on this system: the usual folders of a Unix system.
        if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
            indexDirectory(std::filesystem::path(data) / "fonts");
        else if (const char* home = std::getenv("HOME"); home && *home)
            indexDirectory(std::filesystem::path(home) / ".local/share/fonts");
        indexDirectory("/usr/local/share/fonts");
        indexDirectory("/usr/share/fonts");
    }
    if (l.files.empty()) Log::error("text: no font files found (install fonts-noto-core and fonts-noto-cjk)");
    // A fetched file replaces the indexed one by plain assignment: the folders may hold just a
    // part of the same face.
    for (auto& [name, f] : l.fetchable)
        if (f.state == Fetchable::State::Here) l.files[name] = f.arrived;
}

// Asks for a face that can be fetched, unless it is here or on its way. True when asked.
bool requestFetch(const std::string& fileName) {
    Library& l = lib();
    auto it = l.fetchable.find(lower(fileName));
    if (it == l.fetchable.end() || !l.fetcher) return false;
    Fetchable& f = it->second;
    // A Failed face passes this test, so a later request tries it again.
    if (f.state == Fetchable::State::Pending || f.state == Fetchable::State::Here) return false;
    // Pending is set before the fetcher runs: faceFailed() acts on Pending only, so a failure
    // reported from inside the call would be ignored otherwise and the face would stay Pending.
    f.state = Fetchable::State::Pending;
    Log::debug("text: fetching {}", f.fileName);
    l.fetcher(f.fileName);
    return true;
}

// The first of these files (a style's own, then the regular) whose whole face draws the
// character and is not here yet is asked for.
void fetchFor(uint32_t cp, std::initializer_list<std::string> fileNames) {
    Library& l = lib();
    if (l.fetchable.empty()) return;
    for (const std::string& name : fileNames) {
        auto it = l.fetchable.find(lower(name));
        // The first listed file that draws the character settles it, even when it is here or on
        // its way, so a request for bold does not bring the regular as well.
        if (it != l.fetchable.end() && it->second.draws(cp)) {
            requestFetch(it->second.fileName);
            return;
        }
    }
}

// Opens "file#index" on first use; null (and one warning) when the file is not there.
Face* openFace(const std::string& fileName, int index) {
    Library& l = lib();
    std::string key = fileName + "#" + std::to_string(index);
    if (auto it = l.faces.find(key); it != l.faces.end()) return it->second.get();
    // Failures are remembered, so repeated lookups do not go back to the disk.
    // addSearchDirectory(), faceArrived() and closeAll() make openFace() try again.
    if (l.unavailable.count(key)) return nullptr;
    ensureIndexed();
    auto file = l.files.find(lower(fileName));
    if (file == l.files.end()) {
        l.unavailable.insert(key);
        return nullptr;
    }
    if (!l.ft && FT_Init_FreeType(&l.ft) != 0) {
        Log::error("text: FreeType could not start");
        l.unavailable.insert(key);
        return nullptr;
    }
    auto face = std::make_unique<Face>();
    face->file = file->second;
    face->index = index;
    // The index shows in the name for collections and for indexes above 0:
    // "NotoSansCJK-Regular.ttc#0", but "NotoSans-Regular.ttf".
    face->name = index == 0 && lower(file->second.extension().string()) != ".ttc"
                     ? fileName
                     : fileName + "#" + std::to_string(index);
    if (FT_New_Face(l.ft, face->file.c_str(), index, &face->ft) != 0) {
        Log::warn("text: the font {} could not be opened", face->file.string());
        l.unavailable.insert(key);
        return nullptr;
    }
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(face->file.c_str());
    if (!blob) {
        Log::warn("text: the font {} could not be read", face->file.string());
        // The FreeType handle is closed by hand, as closeFaces() sees only faces that reached the
        // map or the retired list.
        FT_Done_Face(face->ft);
        l.unavailable.insert(key);
        return nullptr;
    }
    hb_face_t* hbFace = hb_face_create(blob, static_cast<unsigned>(index));
    // HarfBuzz counts references: the face keeps the blob and the font keeps the face. Our own
    // references are given up here, and hb_font_destroy() later releases the rest.
    hb_blob_destroy(blob);
    face->unitsPerEm = std::max(1u, hb_face_get_upem(hbFace));
    face->hb = hb_font_create(hbFace);
    hb_face_destroy(hbFace);
    // With the scale equal to the em, HarfBuzz answers in font units. Dividing by the em then
    // gives fractions of the font size: an ascent of 1069 in an em of 1000 becomes 1.069.
    hb_font_set_scale(face->hb, face->unitsPerEm, face->unitsPerEm);
    hb_font_extents_t ext{};
    if (hb_font_get_h_extents(face->hb, &ext)) {
        float em = static_cast<float>(face->unitsPerEm);
        face->ascender = ext.ascender / em;
        face->descender = ext.descender / em;
        face->lineGap = ext.line_gap / em;
    }
    face->id = l.nextId++;
    Log::debug("text: opened {}", face->name);
    // The map holds the face by pointer, so this address stays good while other faces are opened
    // or retired.
    Face* raw = face.get();
    l.faces.emplace(key, std::move(face));
    return raw;
}

// A bold file that cannot be opened gives way to the regular one, so bold text may come back in a
// regular face.
Face* openStyled(const std::string& base, FontStyle style, int index = 0, const char* ext = ".ttf") {
    if (style == FontStyle::Bold)
        if (Face* f = openFace(base + "-Bold" + ext, index)) return f;
    return openFace(base + "-Regular" + ext, index);
}

// The face of a family for a character, when the face here draws it; otherwise the whole face
// is asked for when it would (this lookup falls back meanwhile and is made again on arrival).
Face* styledFor(uint32_t cp, const std::string& base, FontStyle style, int index = 0,
                const char* ext = ".ttf") {
    Face* f = openStyled(base, style, index, ext);
    if (f && f->has(cp)) return f;
    if (style == FontStyle::Bold)
        fetchFor(cp, {base + "-Bold" + ext, base + "-Regular" + ext});
    else
        fetchFor(cp, {base + "-Regular" + ext});
    return nullptr;
}

// Besides single scripts this takes ICU's combined codes, such as USCRIPT_JAPANESE, because
// fetchFacesFor() passes the codes ICU gives for a language.
bool isCjkScript(int script) {
    switch (script) {
    case USCRIPT_HAN:
    case USCRIPT_HIRAGANA:
    case USCRIPT_KATAKANA:
    case USCRIPT_KATAKANA_OR_HIRAGANA:
    case USCRIPT_HANGUL:
    case USCRIPT_BOPOMOFO:
    case USCRIPT_JAPANESE:
    case USCRIPT_KOREAN:
    case USCRIPT_SIMPLIFIED_HAN:
    case USCRIPT_TRADITIONAL_HAN:
        return true;
    default:
        return false;
    }
}

// The faces a script tries before the general chain. Noto names its files after the
// script's long Unicode name ("NotoSansDevanagari", "NotoSansCanadianAboriginal").
std::vector<std::string> scriptFaces(int script) {
    switch (script) {
    case USCRIPT_COMMON:
    case USCRIPT_INHERITED:
    case USCRIPT_UNKNOWN:
    case USCRIPT_LATIN:
    case USCRIPT_GREEK:
    case USCRIPT_CYRILLIC:
        // NotoSans draws Latin, Greek and Cyrillic itself and forCharacter() tries it next; the
        // other three codes name no script with a family of its own.
        return {};
    case USCRIPT_ARABIC:
        return {"NotoSansArabic", "NotoNaskhArabic"};
    case USCRIPT_THAI:
        return {"NotoSansThai", "NotoLoopedThai"};
    default:
        break;
    }
    const char* name = uscript_getName(static_cast<UScriptCode>(script));
    if (!name) return {};
    std::string base = "NotoSans";
    for (const char* p = name; *p; ++p)
        if (*p != '_') base += *p;
    return {base};
}

} // namespace

Face* Fonts::primary(FontStyle style) {
    if (Face* f = openStyled("NotoSans", style)) return f;
    // Lookups come through here again and again, so the error is logged once per run.
    static bool told = false;
    if (!told) {
        told = true;
        Log::error("text: NotoSans-Regular.ttf was not found; texts cannot be drawn");
    }
    return nullptr;
}

Face* Fonts::forCharacter(uint32_t cp, int script, FontStyle style, CjkVariant cjk) {
    Library& l = lib();
    // Code points need 21 bits (the highest is 10FFFF), so the script takes bits 21 to 30, bold
    // bit 31, and the variant starts at bit 32. A new input that affects the choice needs bits of
    // its own here, or lookups would share an answer.
    uint64_t key = uint64_t(cp) | (uint64_t(script & 0x3ff) << 21) |
                   (uint64_t(style == FontStyle::Bold) << 31) | (uint64_t(cjk) << 32);
    if (auto it = l.choice.find(key); it != l.choice.end()) return it->second;
    Face* found = nullptr;
    // Does nothing once a face is found, so the calls below form a chain in which the first match
    // wins.
    auto tryFamily = [&](const std::string& base, int index = 0, const char* ext = ".ttf") {
        if (!found) found = styledFor(cp, base, style, index, ext);
    };
    // The variant's number is used as the face index inside the .ttc collection, so the order of
    // CjkVariant must match the order of the faces there.
    const int cjkIndex = static_cast<int>(cjk);
    if (isCjkScript(script)) {
        tryFamily("NotoSansCJK", cjkIndex, ".ttc");
    } else {
        for (const std::string& base : scriptFaces(script)) tryFamily(base);
    }
    if (!found) {
        Face* p = primary(style);
        if (p && p->has(cp)) found = p;
    }
    for (const char* base : {"NotoSansSymbols", "NotoSansSymbols2", "NotoSansMath"}) tryFamily(base);
    // A sign of no script of its own that sits in a script's block (the baht sign in the Thai
    // block) is in that script's faces.
    if (!found) {
        // For the baht sign, U+0E3F, the block's long name is "Thai"; uscript_getCode() turns that
        // into the Thai script, and scriptFaces() gives NotoSansThai and NotoLoopedThai.
        UErrorCode status = U_ZERO_ERROR;
        const char* block = u_getPropertyValueName(UCHAR_BLOCK, ublock_getCode(static_cast<UChar32>(cp)),
                                                   U_LONG_PROPERTY_NAME);
        UScriptCode scripts[4];
        int n = block ? uscript_getCode(block, scripts, 4, &status) : 0;
        for (int i = 0; U_SUCCESS(status) && i < n && !found; ++i)
            for (const std::string& base : scriptFaces(scripts[i])) tryFamily(base);
    }
    // Characters shared between scripts, such as the ideographic comma U+3001 passed as
    // USCRIPT_COMMON, miss the CJK branch at the top and can still find a face here.
    tryFamily("NotoSansCJK", cjkIndex, ".ttc");
    // Null is stored too, so a character without a face is not searched for again until the cache
    // is cleared.
    l.choice.emplace(key, found);
    return found;
}

// The language tag decides first; kana and hangul in the text count only when the tag is not
// Japanese, Korean or Chinese. With no hint at all the result is Simplified Chinese.
CjkVariant Fonts::cjkVariantFor(std::string_view language, bool hasKana, bool hasHangul) {
    std::string tag = lower(language);
    std::replace(tag.begin(), tag.end(), '_', '-');
    // Matches whole subtags: "ja" and "ja-jp" start with "ja", "jav" does not.
    auto starts = [&](std::string_view p) {
        return tag.size() >= p.size() && tag.compare(0, p.size(), p) == 0 &&
               (tag.size() == p.size() || tag[p.size()] == '-');
    };
    if (starts("ja")) return CjkVariant::Japanese;
    if (starts("ko")) return CjkVariant::Korean;
    if (starts("zh") || starts("yue")) {
        // The region is tested before the script because "zh-Hant-HK" holds both "hant" and "-hk"
        // and should give Hong Kong forms.
        if (tag.find("-hk") != std::string::npos || tag.find("-mo") != std::string::npos)
            return CjkVariant::HongKong;
        if (tag.find("hant") != std::string::npos || tag.find("-tw") != std::string::npos)
            return CjkVariant::TraditionalChinese;
        return CjkVariant::SimplifiedChinese;
    }
    if (hasKana) return CjkVariant::Japanese;
    if (hasHangul) return CjkVariant::Korean;
    return CjkVariant::SimplifiedChinese;
}

// The choice cache can stay, since its key holds no default language. Setting the same language
// again returns early, which spares the layouts a rebuild.
void Fonts::setDefaultLanguage(std::string language) {
    if (language == lib().defaultLanguage) return;
    lib().defaultLanguage = std::move(language);
    ++lib().generation;
    fetchFacesFor(lib().defaultLanguage);
}

const std::string& Fonts::defaultLanguage() {
    return lib().defaultLanguage;
}

uint64_t Fonts::generation() {
    return lib().generation;
}

// The emptied index is rebuilt by the next openFace() that needs a file, with added folders ahead
// of the others in the order they were added. A face that is already open keeps its file.
void Fonts::addSearchDirectory(std::filesystem::path dir) {
    Library& l = lib();
    l.extraDirs.push_back(std::move(dir));
    l.indexed = false;
    l.files.clear();
    l.unavailable.clear();
    l.choice.clear();
    ++l.generation;
}

// Ids are handed out in opening order, so sorting by id lists the faces as they were opened.
// Retired faces are not listed.
std::vector<std::string> Fonts::openedFaces() {
    std::vector<std::pair<int, std::string>> v;
    for (auto& [k, f] : lib().faces) v.emplace_back(f->id, f->name);
    std::sort(v.begin(), v.end());
    std::vector<std::string> out;
    for (auto& [id, n] : v) out.push_back(n);
    return out;
}

// Compares the name of the file on disk without regard to case, not the name that was asked for.
bool Fonts::isOpened(std::string_view fileName) {
    std::string want = lower(fileName);
    for (auto& [k, f] : lib().faces)
        if (lower(f->file.filename().string()) == want) return true;
    return false;
}

// Face pointers handed out earlier are dangling after this, including retired ones, so layouts
// holding them must not be drawn. Later lookups open the files again.
void Fonts::closeAll() {
    lib().closeFaces();
    ++lib().generation;
}

// Replaces the whole list, and earlier fetch states go with it. A line holds a file name and
// hexadecimal ranges: "NotoSansThai-Regular.ttf E01-E3A E3F" gives E01 to E3A and the single
// character E3F. Blank lines and lines starting with # are skipped.
void Fonts::setFetchable(std::string_view list, FaceFetcher fetcher) {
    Library& l = lib();
    l.fetchable.clear();
    l.fetcher = std::move(fetcher);
    int lineNumber = 0;
    while (!list.empty()) {
        std::size_t end = list.find('\n');
        std::string_view line = list.substr(0, end);
        list.remove_prefix(end == std::string_view::npos ? list.size() : end + 1);
        // Skipped lines are counted as well, so the number in the warning matches the list as
        // written.
        ++lineNumber;
        // Takes the next word off the line and returns an empty one at its end. A carriage return
        // counts as space, so lists with Windows line ends read the same.
        auto word = [&line]() {
            while (!line.empty() && (line.front() == ' ' || line.front() == '\t' || line.front() == '\r'))
                line.remove_prefix(1);
            std::size_t n = 0;
            while (n < line.size() && line[n] != ' ' && line[n] != '\t' && line[n] != '\r') ++n;
            std::string_view w = line.substr(0, n);
            line.remove_prefix(n);
            return w;
        };
        std::string_view name = word();
        if (name.empty() || name.front() == '#') continue;
        Fetchable f;
        f.fileName = std::string(name);
        // Only a bare font file name is accepted; a name with a slash fails the line.
        bool ok = isFontFile(f.fileName) && name.find('/') == std::string_view::npos;
        for (std::string_view range = word(); ok && !range.empty(); range = word()) {
            auto hex = [](std::string_view t, uint32_t& v) {
                // The whole text must be one hexadecimal number: empty text, trailing characters,
                // overflow and values above 10FFFF are refused.
                auto r = std::from_chars(t.data(), t.data() + t.size(), v, 16);
                return r.ec == std::errc() && r.ptr == t.data() + t.size() && v <= 0x10FFFF;
            };
            std::size_t dash = range.find('-');
            uint32_t lo = 0, hi = 0;
            ok = hex(range.substr(0, dash), lo) &&
                 (dash == std::string_view::npos ? (hi = lo, true) : hex(range.substr(dash + 1), hi)) &&
                 lo <= hi;
            if (ok) f.ranges.emplace_back(lo, hi);
        }
        // One bad range drops the whole line, so a face is not listed with half its characters.
        if (!ok || f.ranges.empty()) {
            Log::warn("text: line {} of the list of faces to fetch does not read; it is left out",
                      lineNumber);
            continue;
        }
        // draws() searches by halves and needs this order.
        std::sort(f.ranges.begin(), f.ranges.end());
        // When a file is listed twice, the later line replaces the earlier one.
        l.fetchable[lower(f.fileName)] = std::move(f);
    }
    l.choice.clear();
    ++l.generation;
}

// Asks ahead for the faces a language needs, in both styles. Thai gives NotoSansThai and
// NotoLoopedThai, so up to four files; requestFetch() ignores those not in the list. English asks
// for nothing, as scriptFaces() is empty for Latin.
void Fonts::fetchFacesFor(std::string_view language) {
    Library& l = lib();
    if (l.fetchable.empty()) return;
    std::string id(language);
    // ICU's locale ids join their parts with underscores, so "zh-TW" becomes "zh_TW".
    std::replace(id.begin(), id.end(), '-', '_');
    UScriptCode scripts[8];
    UErrorCode status = U_ZERO_ERROR;
    int n = uscript_getCode(id.c_str(), scripts, 8, &status);
    if (U_FAILURE(status)) return;
    auto both = [](const std::string& base, const char* ext) {
        requestFetch(base + "-Regular" + ext);
        requestFetch(base + "-Bold" + ext);
    };
    bool cjk = false;
    for (int i = 0; i < n; ++i) {
        if (isCjkScript(scripts[i])) {
            // Japanese comes back as several scripts (kana and Han) that share one collection, so
            // it is asked for once.
            if (!cjk) both("NotoSansCJK", ".ttc");
            cjk = true;
            continue;
        }
        for (const std::string& base : scriptFaces(scripts[i])) both(base, ".ttf");
    }
}

// Swaps in a fetched file. The next lookup opens it under a new face id, so glyphs cached from the
// old face are not mixed with its own. A name that is not in the list is ignored.
void Fonts::faceArrived(const std::string& fileName, std::filesystem::path file) {
    Library& l = lib();
    const std::string name = lower(fileName);
    auto it = l.fetchable.find(name);
    if (it == l.fetchable.end()) return;
    it->second.state = Fetchable::State::Here;
    it->second.arrived = file;
    // Before the first indexing nothing is added here; ensureIndexed() takes the file over from
    // the fetch state.
    if (l.indexed) l.files[name] = std::move(file);
    // The part of the face opened so far steps aside; texts drawn with it are laid out again.
    for (auto f = l.faces.begin(); f != l.faces.end();) {
        // Keys are "file#index" in the caller's own spelling, so the index is cut off and the case
        // dropped. All opened faces of a collection step aside together.
        if (lower(f->first.substr(0, f->first.rfind('#'))) == name) {
            l.retired.push_back(std::move(f->second));
            f = l.faces.erase(f);
        } else {
            ++f;
        }
    }
    // A file that was missing so far may now open, so its remembered failures are forgotten.
    for (auto u = l.unavailable.begin(); u != l.unavailable.end();)
        u = lower(u->substr(0, u->rfind('#'))) == name ? l.unavailable.erase(u) : std::next(u);
    l.choice.clear();
    ++l.generation;
    Log::info("text: {} arrived", it->second.fileName);
}

void Fonts::faceFailed(const std::string& fileName, std::string_view why) {
    auto it = lib().fetchable.find(lower(fileName));
    // A failure reported after the file has arrived changes nothing.
    if (it == lib().fetchable.end() || it->second.state != Fetchable::State::Pending) return;
    it->second.state = Fetchable::State::Failed;
    Log::warn("text: the font {} could not be fetched ({}); texts use the faces here until it is asked for "
              "again",
              it->second.fileName, why);
}

// True while a fetch is under way that would bring this character, so a fallback or missing glyph
// may be temporary.
bool Fonts::awaited(uint32_t codePoint) {
    for (auto& [name, f] : lib().fetchable)
        if (f.state == Fetchable::State::Pending && f.draws(codePoint)) return true;
    return false;
}

int Fonts::fetchesPending() {
    int n = 0;
    for (auto& [name, f] : lib().fetchable) n += f.state == Fetchable::State::Pending;
    return n;
}

} // namespace engine::text
