/*
 * Loads the app-wide progress from the settings store, keeps it in static and per-scene fields,
 * and writes the lives and timer back when a scene is left or the app is paused. awake reads the
 * stored values first, since the level label and the logo depend on them. Lives changes are saved
 * at once through storeLives. update checks the logo again each frame so that a language change
 * shows. The report at the end uses the same fields, or the store for the per-scene ones when no
 * holder exists.
 */
#include "progress/menu_star.h"
#include "progress/counters.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/report.h"
#include "engine/core/scene.h"
#include "engine/locale/dates.h"
#include "engine/store/settings_store.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "progress/init_script.h"
#include "progress/keys.h"
#include "progress/money_list.h"
#include "progress/wallet.h"

namespace progress {

namespace {
engine::SettingsStore& store() {
    return engine::SettingsStore::instance();
}
constexpr int kDailyAdAllowance = 20;
constexpr const char* kOneLogo = "logo";
} // namespace

// The order is the contract: entry i receives the list named by moneyListNames()[i] and serves
// language i + 1, so language 3 reads index 2, englishList. Moving an entry gives a language
// another currency's amounts.
const std::array<std::vector<std::string> MenuStar::*, 60> MenuStar::kMoneyListFields{
    &MenuStar::jepeneseList,
    &MenuStar::koreanList,
    &MenuStar::englishList,
    &MenuStar::russiaList,
    &MenuStar::brazilList,
    &MenuStar::indonesiaList,
    &MenuStar::philippinesList,
    &MenuStar::thailandList,
    &MenuStar::mexicoList,
    &MenuStar::vietnamList,
    &MenuStar::franceList,
    &MenuStar::germanyList,
    &MenuStar::turkeyList,
    &MenuStar::egyptList,
    &MenuStar::indiaList,
    &MenuStar::pakistanList,
    &MenuStar::bengalList,
    &MenuStar::southafricaList,
    &MenuStar::nigeriaList,
    &MenuStar::colombiaList,
    &MenuStar::argentinaList,
    &MenuStar::saudiarabiaList,
    &MenuStar::unitedarabemiratesList,
    &MenuStar::ethiopiaList,
    &MenuStar::kenyaList,
    &MenuStar::ghanaList,
    &MenuStar::spainList,
    &MenuStar::italyList,
    &MenuStar::netherlandsList,
    &MenuStar::romaniaList,
    &MenuStar::greeceList,
    &MenuStar::polandList,
    &MenuStar::swedenList,
    &MenuStar::qatarList,
    &MenuStar::kuwaitList,
    &MenuStar::austriaList,
    &MenuStar::switzerlandList,
    &MenuStar::belgiumList,
    &MenuStar::norwayList,
    &MenuStar::irelandList,
    &MenuStar::denmarkList,
    &MenuStar::finlandList,
    &MenuStar::portugalList,
    &MenuStar::peruList,
    &MenuStar::ecuadorList,
    &MenuStar::malaysiaList,
    &MenuStar::chileList,
    &MenuStar::czechRepublicList,
    &MenuStar::hungaryList,
    &MenuStar::venezuelaList,
    &MenuStar::uzbekistanList,
    &MenuStar::kyrgyzstanList,
    &MenuStar::kazakhstanList,
    &MenuStar::ukraineList,
    &MenuStar::moroccoList,
    &MenuStar::algeriaList,
    &MenuStar::uruguayList,
    &MenuStar::paraguayList,
    &MenuStar::boliviaList,
    &MenuStar::taiwanList,
};

std::string dayText(DateTime t) {
    engine::LocalDateTime d = engine::toLocal(t);
    // Month and day have no leading zeros (2024-3-7). resetDailyAllowance compares this text with
    // the stored one, so a changed format makes a stored date count as another day.
    return fmt::format("{}-{}-{}", d.year, d.month, d.day);
}

void MenuStar::saveLanguage(int index) {
    languageIndex = index;
    store().setInt(keys::Language, index);
    store().save();
}

void MenuStar::AddLife(int count) {
    // The cap applies after the addition: 4 lives plus 3 with a cap of 5 gives 5.
    storeLives(Lifes, std::min(addCounter(Lifes, count), CapOfLife));
}

void MenuStar::SpendLife(int count) {
    if (Lifes <= 0) return;
    storeLives(Lifes, std::max(0, addCounter(Lifes, -int64_t{count})));
}

void MenuStar::RestoreLifes() {
    storeLives(Lifes, CapOfLife);
}

void MenuStar::SpendAdCount() {
    surplusAdCount = addCounter(surplusAdCount, -1);
    // Set without a save() here; a later one, such as that in storeOnLeave, covers it.
    store().setInt(keys::surplusAdCount, surplusAdCount);
}

void MenuStar::loadStored() {
    auto& s = store();
    Gems = readInt(keys::Gems);
    Lifes = readInt(keys::Lifes);
    languageIndex = readInt(keys::Language);
    showScore = readInt(keys::showScore);
    // The flag set below keeps later starts from handing out the 20 lives again. Music and sound
    // begin switched on.
    if (readInt(keys::Lauched) == 0) {
        FirstTime = true;
        Lifes = 20;
        s.setInt(keys::Gems, Gems);
        s.setInt(keys::Lifes, 20);
        s.setInt(keys::Lauched, 1);
        s.setInt(keys::Music, 1);
        s.setInt(keys::Sound, 1);
        s.save();
    }
    if (readInt(keys::guideShowL1) == 0) guideShowL1 = true; // never cleared here
    RestLifeTimer = readFloat(keys::RestLifeTimer);
    DateOfExit = readString(keys::DateOfExit);
}

void MenuStar::resetDailyAllowance() {
    surplusAdCount = readInt(keys::surplusAdCount);
    surplusAdDate = readString(keys::surplusAdDate);
    std::string today = dayText(Clock::now());
    // With 4 left and the stored date 2024-3-6, a start on 2024-3-7 gives 20 again; another start
    // on the same day keeps the 4.
    if (surplusAdDate == "0000" || surplusAdDate != today) surplusAdCount = kDailyAdAllowance;
    surplusAdDate = today;
    store().setString(keys::surplusAdDate, today);
    store().setInt(keys::surplusAdCount, surplusAdCount);
}

void MenuStar::readMoneyLists() {
    const auto& names = moneyListNames();
    // The index runs over both tables, so moneyListNames() must not hold more than the 60 fields.
    for (std::size_t i = 0; i < names.size(); ++i) this->*kMoneyListFields[i] = readMoneyList(names[i]);
}

const std::vector<std::string>* MenuStar::moneyList(int language) const {
    // Numbers above 100 share the list of their last two digits: 103 uses list 3. Remainders of 0
    // or 61 to 99, and negative ones, have no list.
    int l = language % 100;
    if (l < 1 || l > 60) return nullptr;
    return &(this->*kMoneyListFields[l - 1]);
}

double MenuStar::moneyOfLevel(int level) const {
    const std::vector<std::string>* list = moneyList(languageIndex);
    // The lower bound matters as much as the upper one: level 0 would pass the size test and then
    // index entry -1.
    if (!list || level < 1 || static_cast<std::size_t>(level) > list->size()) {
        engine::Log::warn("no money amount for level {} in the currency of language {}; it counts as 0",
                          level, languageIndex);
        return 0;
    }
    const std::string& entry = (*list)[level - 1];
    auto v = parseMoneyAmount(entry);
    if (!v) {
        engine::Log::warn("the money amount \"{}\" of level {} (language {}) is not a number; it counts as 0",
                          entry, level, languageIndex);
        return 0;
    }
    return *v;
}

void MenuStar::refreshLogo() {
    engine::ui::Image* image = logoImage.get();
    if (!image) return;
    std::string picture = kOneLogo;
    if (auto* source = dynamic_cast<const LogoSource*>(wait.get())) {
        const auto& logos = source->androidLogos();
        // Language 1 takes logo 0, and so does anything lower; languages above 100 take logo 2,
        // the one of language 3. An index beyond the list leaves the default picture.
        std::size_t i = languageIndex <= 100 ? static_cast<std::size_t>(std::max(languageIndex, 1) - 1) : 2;
        if (i < logos.size()) picture = logos[i];
    }
    // update calls this every frame, so the sprite is set only when the name differs.
    if (image->sprite() != picture) image->setSprite(picture);
}

void MenuStar::storeOnLeave(bool paused, bool includeExitTime) {
    auto& s = store();
    // Going to the background keeps a stopped timer out of the store; leaving writes it.
    if (!paused || RestLifeTimer > 0) s.setFloat(keys::RestLifeTimer, RestLifeTimer);
    s.setInt(keys::Lifes, Lifes);
    if (includeExitTime) {
        // The static is renewed together with the key, so an inventory created later copies the
        // same exit time.
        DateOfExit = dateTimeText(Clock::now());
        s.setString(keys::DateOfExit, DateOfExit);
    }
    s.save();
}

void MenuStar::resetStatics() {
    Instance = nullptr;
    Gems = Lifes = 0;
    // This cap is separate from InitScript::CapOfLife, which resets to 20.
    CapOfLife = 5;
    RestLifeTimer = 0;
    DateOfExit.clear();
    DateOfRestLife.reset();
    timeForReps.clear();
    FirstTime = false;
    languageIndex = 3;
    shouMoney = false;
    guideShowL1 = guideShowL2 = false;
    guideShowL2Step = 1;
    showScore = 0;
    showScoreMark = 0;
    hasShowAgreement = isATTUser = false;
    loadingPolicyAgree = true;
    loadingPolicyShow = 0;
}

void resetProcessState() {
    MenuStar::resetStatics();
    InitScript::resetStatics();
    resetRangeWarnings();
    InitScript::applyBoost = nullptr;
}

void MenuStar::awake() {
    engine::Log::debug("MenuStar");
    Instance = this;
    loadStored();
    allMoney = readFloat(keys::allMoney);
    maxLevel = readInt(keys::maxLevel);
    showMenuLevel();
    resetDailyAllowance();
    readMoneyLists();
    refreshLogo();
}

void MenuStar::showMenuLevel() {
    if (auto* label = menuLevelText.get()) {
        std::string word = translate ? translate("level") : std::string("Level");
        // maxLevel is the highest level won, so the label names the next one: 6 won shows 7.
        label->setText(word + std::to_string(maxLevel + 1));
    }
}

// The effects follow the one sound switch of the settings window. The scene wires the label
// and the logo after creating the holder, so both are shown again here.
void MenuStar::start() {
    showMenuLevel();
    refreshLogo();
    engine::GameObject* bank = gameObject().scene().find("SoundBase");
    if (auto* source = bank ? bank->getComponent<engine::AudioSource>() : nullptr)
        source->setVolume(static_cast<float>(readInt(keys::Music)));
}

void MenuStar::update() {
    refreshLogo();
}

// Leaving a scene: the exit time is kept only outside the game scene, whose regeneration
// counter is not running.
void MenuStar::onDisable() {
    storeOnLeave(false, gameObject().scene().name() != "game");
}

void MenuStar::onDestroy() {
    // A newer holder may already have registered itself in awake; destroying the old one must not
    // clear it.
    if (Instance == this) Instance = nullptr;
}

void MenuStar::onApplicationPause(bool paused) {
    // Coming back to the foreground stores nothing.
    if (paused) storeOnLeave(true, true);
}

std::string appReport() {
    MenuStar* m = MenuStar::Instance;
    // Outside a scene with a holder the stored values stand in for the per-scene ones.
    int32_t maxLevel = m ? m->maxLevel : readInt(keys::maxLevel);
    float allMoney = m ? m->allMoney : readFloat(keys::allMoney);
    int32_t adCount = m ? m->surplusAdCount : readInt(keys::surplusAdCount);
    std::string adDate = m ? m->surplusAdDate : readString(keys::surplusAdDate);
    // Doubled braces print as single ones. The date goes through jsonString because it is text;
    // the other values are numbers or true/false and go in bare.
    return fmt::format("{{\"gems\": {}, \"lifes\": {}, \"languageIndex\": {}, \"shouMoney\": {}, "
                       "\"allMoney\": {}, \"maxLevel\": {}, \"surplusAdCount\": {}, \"surplusAdDate\": {}}}",
                       MenuStar::Gems, MenuStar::Lifes, MenuStar::languageIndex,
                       MenuStar::shouMoney ? "true" : "false", fmt::format("{:.2f}", allMoney), maxLevel,
                       adCount, engine::jsonString(adDate));
}

} // namespace progress
