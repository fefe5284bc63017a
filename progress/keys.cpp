/*
 * Reads the stored settings through one table that gives each key its type, default and sane
 * range. A typed read looks its key up, by exact name or by the pattern of the per-level keys,
 * then asks the store with the table's default and brings a damaged number back into range. The
 * store itself is not changed here; the set of warnings already given is process-wide and lasts
 * until resetRangeWarnings().
 */
#include "progress/keys.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <set>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/store/settings_store.h"

namespace progress {

std::string keys::starsCount(int level) {
    return fmt::format("Level.{:03d}.StarsCount", level);
}
std::string keys::score(int level) {
    return fmt::format("Score{}", level);
}

namespace {

// findKey() returns entries 8 and 9 by position for the per-level keys, so a row added or removed
// above them needs those indices changed too.
constexpr std::array<KeyInfo, 23> kTable{{
    {keys::Lauched, KeyType::Int},
    {keys::Gems, KeyType::Int},
    {keys::Lifes, KeyType::Int, 0, 0, {}, 0},
    {keys::RestLifeTimer, KeyType::Float, 0, 0, {}, INT32_MIN, INT32_MAX, 0, kSecondsPerLife},
    {keys::DateOfExit, KeyType::String},
    {keys::allMoney, KeyType::Float},
    {keys::maxLevel, KeyType::Int, 0, 0, {}, 0, kLevelCount},
    {keys::OpenLevel, KeyType::Int},
    {"Level.{0:000}.StarsCount", KeyType::Int},
    {"Score{n}", KeyType::Int},
    {keys::surplusAdCount, KeyType::Int, 20},
    {keys::surplusAdDate, KeyType::String, 0, 0, "0000"},
    {keys::Language, KeyType::Int, 3},
    {keys::rewardStr, KeyType::String},
    {keys::showScore, KeyType::Int},
    {keys::guideShowL1, KeyType::Int},
    {keys::Music, KeyType::Int},
    {keys::Sound, KeyType::Int},
    {keys::noSound, KeyType::Int},
    {keys::FiveBallsBoost, KeyType::Int},
    {keys::ColorBallBoost, KeyType::Int},
    {keys::FireBallBoost, KeyType::Int},
    {keys::loadingPolicyShow, KeyType::Int},
}};

bool allDigits(std::string_view s) {
    // An empty rest must fail here: for the bare key "Score" the caller would otherwise look at
    // the first character of nothing.
    if (s.empty()) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

const KeyInfo* checked(std::string_view key, KeyType type) {
    const KeyInfo* k = findKey(key);
    if (!k) {
        engine::Log::warn("the stored setting \"{}\" is not one the game uses", key);
        return nullptr;
    }
    if (k->type != type) {
        engine::Log::warn("the stored setting \"{}\" is read with the wrong type", key);
        return nullptr;
    }
    return k;
}

} // namespace

std::span<const KeyInfo> keyTable() {
    return kTable;
}

const KeyInfo* findKey(std::string_view key) {
    for (const KeyInfo& k : kTable)
        if (k.key == key) return &k;
    // Level.NNN.StarsCount with three or more digits; ScoreN in plain decimal.
    constexpr std::string_view pre = "Level.", post = ".StarsCount";
    // The strict length test leaves at least one character between prefix and suffix.
    // Level.007.StarsCount passes with 007; Level.7.StarsCount fails on the three-digit rule.
    if (key.size() > pre.size() + post.size() && key.starts_with(pre) && key.ends_with(post)) {
        std::string_view n = key.substr(pre.size(), key.size() - pre.size() - post.size());
        if (n.size() >= 3 && allDigits(n)) return &kTable[8];
    }
    if (key.starts_with("Score")) {
        std::string_view n = key.substr(5);
        // Score0 and Score10 match, Score07 does not, as score() writes no leading zeros.
        if (allDigits(n) && (n.size() == 1 || n.front() != '0')) return &kTable[9];
    }
    return nullptr;
}

namespace {

std::set<std::string, std::less<>>& rangeWarnings() {
    static std::set<std::string, std::less<>> warned;
    return warned;
}

// One line per damaged key and value, however often the key is read.
template <class T> void warnOutOfRange(std::string_view key, T stored, T used) {
    // The value is part of the id, so a key that later holds another damaged value is logged
    // again.
    std::string id = fmt::format("{}={}", key, stored);
    if (!rangeWarnings().insert(id).second) return;
    engine::Log::warn("the stored setting \"{}\" holds {}, which the game cannot use; it reads as {}", key,
                      stored, used);
}

// The interface languages are 1 to 60 and 115 (English with rupee amounts).
bool isLanguageNumber(int32_t n) {
    return (n >= 1 && n <= 60) || n == 115;
}

} // namespace

void resetRangeWarnings() {
    rangeWarnings().clear();
}

int32_t readInt(std::string_view key) {
    const KeyInfo* k = checked(key, KeyType::Int);
    int32_t v = engine::SettingsStore::instance().getInt(key, k ? k->intDefault : 0);
    if (!k) return v;
    int32_t sane = std::clamp(v, k->intLowest, k->intHighest);
    // One pair of bounds cannot express the gap between 60 and 115, so the language is tested
    // apart: 0 or 70 reads as 3, while 115 stays.
    if (key == keys::Language && !isLanguageNumber(v)) sane = k->intDefault;
    if (sane != v) warnOutOfRange(key, v, sane);
    return sane;
}

float readFloat(std::string_view key) {
    const KeyInfo* k = checked(key, KeyType::Float);
    float v = engine::SettingsStore::instance().getFloat(key, k ? k->floatDefault : 0.f);
    if (!k) return v;
    // NaN and infinity become the default, as clamp cannot order a NaN. A lives timer of 5000
    // reads as 3600. A NaN differs from any value, so the next line logs it too.
    float sane = std::isfinite(v) ? std::clamp(v, k->floatLowest, k->floatHighest) : k->floatDefault;
    if (sane != v) warnOutOfRange(key, v, sane);
    return sane;
}

std::string readString(std::string_view key) {
    const KeyInfo* k = checked(key, KeyType::String);
    return engine::SettingsStore::instance().getString(key, k ? k->stringDefault : std::string_view{});
}

int32_t openLevel() {
    int32_t level = engine::SettingsStore::instance().getInt(keys::OpenLevel);
    if (level < 0) engine::Log::warn("the stored level number {} is not a level; level 1 is played", level);
    return level > 0 ? level : 1;
}

} // namespace progress
