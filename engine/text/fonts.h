#pragma once
// The font library: Noto faces found on the system (or under data/fonts), opened lazily the
// first time a character needs them, and picked per character by its script with a fallback
// chain. Han characters take the Japanese, Korean, traditional or simplified Chinese face of
// the text's language.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

typedef struct hb_font_t hb_font_t;
typedef struct FT_FaceRec_* FT_Face;

namespace engine::text {

enum class FontStyle { Regular, Bold };

// Which face of the CJK collection serves Han characters.
enum class CjkVariant {
    Japanese = 0,
    Korean = 1,
    SimplifiedChinese = 2,
    TraditionalChinese = 3,
    HongKong = 4
};

// One opened face. Metrics are in em units (1 = the font size).
struct Face {
    int id = 0;       // dense, in opening order
    std::string name; // file name, with "#index" for a collection face
    std::filesystem::path file;
    int index = 0;
    hb_font_t* hb = nullptr; // scaled to the face's units per em
    FT_Face ft = nullptr;
    int unitsPerEm = 1000;
    float ascender = 0.8f;
    float descender = -0.2f;
    float lineGap = 0;
    bool has(uint32_t codePoint) const;
};

class Fonts {
  public:
    // The face that sets line metrics (Noto Sans); null only when no font is found at all.
    static Face* primary(FontStyle style);
    // The face for a character of the given script (an ICU UScriptCode), following the
    // fallback chain until a face has the character; null when none has it.
    static Face* forCharacter(uint32_t codePoint, int script, FontStyle style, CjkVariant cjk);
    // The CJK face for a language tag, or by the text's own kana or hangul when the tag
    // names no CJK language.
    static CjkVariant cjkVariantFor(std::string_view language, bool hasKana, bool hasHangul);

    // The language texts are in unless a label says otherwise (BCP 47: "ja", "zh-Hant" …).
    // Changing it makes every label lay itself out again.
    static void setDefaultLanguage(std::string language);
    static const std::string& defaultLanguage();
    // Grows when anything that changes layouts changes (the default language, new folders).
    static uint64_t generation();

    // An extra folder searched before the system fonts.
    static void addSearchDirectory(std::filesystem::path dir);
    // Names of the faces opened so far ("NotoSans-Regular.ttf", "NotoSansCJK-Regular.ttc#3").
    static std::vector<std::string> openedFaces();
    static bool isOpened(std::string_view fileName);
    // Closes every face (tests; the next layout opens what it needs again).
    static void closeAll();

    // Faces that are not here yet but can be fetched (the web page keeps each script's faces in
    // files of their own). A list line is a file name and the characters the whole face draws, as
    // hexadecimal code points and ranges: "NotoSansThai-Regular.ttf e01-e3a e3f-e5b". A file of
    // that name may be here already as a part of the face (a few glyphs); the whole one replaces it.
    using FaceFetcher = std::function<void(const std::string& fileName)>;
    // Takes the list in place of any before (an empty one: nothing is fetched). A line that does
    // not read is named in the log and left out.
    static void setFetchable(std::string_view list, FaceFetcher fetcher);
    // Asks for the faces of a language's script (at start, and when the language changes): those
    // not here, not on their way, or that failed to arrive the last time.
    static void fetchFacesFor(std::string_view language);
    // The fetcher's answers: the whole face is in this file now (every label is laid out again), or
    // it could not be fetched (the next need asks again).
    static void faceArrived(const std::string& fileName, std::filesystem::path file);
    static void faceFailed(const std::string& fileName, std::string_view why);
    // Faces asked for and not yet answered.
    static int fetchesPending();
    // Whether a face asked for and not yet answered draws the character.
    static bool awaited(uint32_t codePoint);
};

} // namespace engine::text
