/*
 * Gives back lives over time and keeps the two label texts of a lives display. It works on
 * MenuStar's shared lives, timer and exit time. Whenever startTimer is false and lives are
 * missing, update() first settles the time spent away through CheckPassedTime(), then counts down
 * frame by frame; enabling and resuming clear the flag so that this happens again.
 */
#include "progress/lifes_add_counter.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "progress/clock.h"
#include "progress/menu_star.h"

namespace progress {

std::string LIFESAddCounter::remainingText(float seconds) {
    // A damaged timer shows as at most a day, never as a wrapped-around number.
    if (!(seconds > 0)) seconds = 0;
    seconds = std::min(seconds, 24.f * kSecondsPerLife);
    double m = std::floor(seconds / 60.0);
    // 125.5 seconds give 2 minutes and 5 seconds, shown as 02:05; a full hour shows as 60:00,
    // since hours are not split off.
    double s = std::floor(seconds - 60.0 * m);
    return fmt::format("{:02d}:{:02d}", static_cast<int>(m), static_cast<int>(s));
}

void LIFESAddCounter::ResetTimer() {
    MenuStar::RestLifeTimer = TotalTimeForRestLife;
}

void LIFESAddCounter::TimeCount(float tick) {
    if (MenuStar::RestLifeTimer <= 0) ResetTimer();
    MenuStar::RestLifeTimer -= tick;
    // The life comes when a second or less is left, and a new period starts. At the cap no life is
    // added, and the timer begins again once it has run out.
    if (MenuStar::RestLifeTimer <= 1 && MenuStar::Lifes < MenuStar::CapOfLife) {
        MenuStar::AddLife(1);
        ResetTimer();
    }
}

bool LIFESAddCounter::CheckPassedTime() {
    DateTime now = Clock::now();
    if (MenuStar::DateOfExit.empty() || MenuStar::DateOfExit == zeroDateTimeText())
        MenuStar::DateOfExit = dateTimeText(now);
    double elapsed = 0;
    if (auto exit = parseDateTimeText(MenuStar::DateOfExit)) {
        elapsed = std::chrono::duration<double>(now - *exit).count();
        // A clock set back while away gives no time back.
        if (elapsed < 0) elapsed = 0;
    } else {
        // A text from another date format: the counter goes on from now.
        engine::Log::warn("the stored exit time \"{}\" cannot be read; the lives timer goes on from now",
                          MenuStar::DateOfExit);
        MenuStar::DateOfExit = dateTimeText(now);
    }
    // With 2 of 5 lives and 3600 seconds a life, an absence above 10800 seconds refills them all.
    // The false result keeps the countdown off.
    if (elapsed > static_cast<double>(TotalTimeForRestLife) * (MenuStar::CapOfLife - MenuStar::Lifes)) {
        MenuStar::RestoreLifes();
        MenuStar::RestLifeTimer = 0;
        return false;
    }
    TimeCount(static_cast<float>(elapsed));
    return true;
}

void LIFESAddCounter::update() {
    if (!startTimer) {
        MenuStar::DateOfRestLife = Clock::now();
        if (MenuStar::Lifes < MenuStar::CapOfLife && CheckPassedTime()) startTimer = true;
    }
    if (startTimer) TimeCount(engine::Time::deltaTime);
    lifeNumText = std::to_string(MenuStar::Lifes);
    if (MenuStar::Lifes < MenuStar::CapOfLife) {
        textEnabled = true;
        text = remainingText(MenuStar::RestLifeTimer);
        MenuStar::timeForReps = text;
    } else {
        text = "FULL";
    }
}

void LIFESAddCounter::onEnable() {
    startTimer = false;
}

void LIFESAddCounter::onDisable() {
    MenuStar::DateOfExit = dateTimeText(Clock::now());
}

void LIFESAddCounter::onApplicationPause(bool paused) {
    if (paused)
        MenuStar::DateOfExit = dateTimeText(Clock::now());
    else
        startTimer = false;
}

} // namespace progress
