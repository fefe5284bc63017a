// The host bridge: the desktop path, the scripted host, rewarded videos with their overlay and
// time-out, the attribution poll, the privacy form, country detection and the event names.
#include <gtest/gtest.h>

#include <memory>

#include "bridge/country.h"
#include "bridge/cross_android_object.h"
#include "bridge/loading_script.h"
#include "bridge/point_str.h"
#include "bridge/scripted_host.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/store/settings_store.h"
#include "engine/ui/canvas.h"
#include "progress/menu_star.h"
#include "tests/bridge/bridge_fixture.h"
#include "tests/support/scoped_env.h"

using namespace bridge;
using progress::MenuStar;

namespace {

using Bridge = test::BridgeFixture;
using test::script;
using test::store;

// With no host set, the bridge answers by itself and at once: the video callback gets "succeed"
// and the form callback "1" before any frame runs. The calls that would go to a host leave no
// entry in the journal.
TEST_F(Bridge, WithoutAHostNothingLeavesTheGame) {
    CrossAndroidObject* b = open(true);
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(engine::Log::enabled()); // the bridge silences the diagnostic lines
    std::vector<std::string> got;
    b->showRewardedVideo(EShowRewardADLocation::Btn_Continue,
                         [&](const std::string& r) { got.push_back(r); });
    EXPECT_EQ(got, std::vector<std::string>{"succeed"});
    b->showPrivacyOptionsForm([&](const std::string& r) { got.push_back(r); });
    EXPECT_EQ(got.back(), "1");
    EXPECT_TRUE(b->canShowGDPR());
    b->LogEvent(PointStr::_video_show_reward, "");
    b->LogEventForTrackLevel(7);
    b->showInterstitialAd(EShowInterstitialADLocation::GameEnd);
    b->webPageShow("https://example.org/privacy.html");
    // 20 s is longer than the 15 s after which a hosted run gives up on the attribution status, so
    // this also shows that no such time-out enters the game here.
    runFor(20);
    EXPECT_TRUE(HostLink::calls().empty());
    EXPECT_EQ(loading()->entered, 0);
    EXPECT_EQ(HostLink::report(), "{\"kind\": \"none\", \"calls\": [], \"messages\": []}");
}

// One script with every kind of rule, plus a whole-line comment, a trailing comment, a CRLF ending
// and an empty line, none of which may end up in a value.
TEST_F(Bridge, HostFileRules) {
    HostScript s = script("# a comment line\n"
                          "answer getAF wait   # trailing comment\r\n"
                          "answer getAF null\n"
                          "answer getCountry LANG_BR\n"
                          "\n"
                          "at 2.5 send ReturnContry LANG_JP\n"
                          "at 1 send WatchRewardVideoFail\n"
                          "video never\n"
                          "video fail\n"
                          "form closed by the player\n");
    // The word null becomes an empty optional, while wait stays ordinary text. Rules for the same
    // method add up in written order.
    EXPECT_EQ(s.answers["getAF"], (std::vector<std::optional<std::string>>{"wait", std::nullopt}));
    ASSERT_EQ(s.timed.size(), 2u);
    // Timed messages keep the order of the file, not of their times: 2.5 s stays ahead of 1 s. A
    // message without an argument gets an empty one.
    EXPECT_EQ(s.timed[0].at, 2.5);
    EXPECT_EQ(s.timed[0].message, "ReturnContry");
    EXPECT_EQ(s.timed[0].argument, "LANG_JP");
    EXPECT_EQ(s.timed[1].argument, "");
    EXPECT_EQ(s.videos, (std::vector{HostScript::Video::Never, HostScript::Video::Fail}));
    EXPECT_EQ(s.forms, std::vector<std::string>{"closed by the player"});

    // Answers in turn, the last repeating; a method without a rule answers null.
    ScriptedHost host(std::move(s));
    // The script has been moved into the host, so from here on only the host may be asked. Two
    // rules and three calls show the last answer, null, being repeated.
    EXPECT_EQ(host.call("getAF", {}), "wait");
    EXPECT_EQ(host.call("getAF", {}), std::nullopt);
    EXPECT_EQ(host.call("getAF", {}), std::nullopt);
    EXPECT_EQ(host.call("getLanguage", {}), std::nullopt);

    struct Bad {
        const char* text;
        const char* error;
    } bad[] = {
        {"answer getAF", "line 1: answer needs a method and a value"},
        {"\n\nat soon send X", "line 3: \"soon\" is not a time in seconds"},
        {"at -1 send X", "line 1: \"-1\" is not a time in seconds"},
        {"at 1 post X", "line 1: write at SECONDS send MESSAGE [ARGUMENT]"},
        {"at 1 send", "line 1: write at SECONDS send MESSAGE [ARGUMENT]"},
        {"video maybe", "line 1: video is complete, fail or never"},
        {"reply getAF 1", "line 1: unknown rule \"reply\" (answer, at, video or form)"},
    };
    for (const Bad& b : bad) {
        auto parsed = parseHostScript(b.text);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << b.text;
        EXPECT_EQ(std::get<std::string>(parsed), b.error);
    }
}

// Each request takes the next video rule, here first complete and then fail. The result comes
// through messages in later frames, so the callback has not run when showRewardedVideo returns.
TEST_F(Bridge, RewardedVideoOutcomesWithTheOverlay) {
    useHost("video complete\nvideo fail\n");
    CrossAndroidObject* b = open();
    std::vector<std::string> got;
    b->showRewardedVideo(EShowRewardADLocation::GotReward, [&](const std::string& r) { got.push_back(r); });
    EXPECT_TRUE(got.empty());
    step(); // the host's loading window message arrives in the next frame
    EXPECT_TRUE(b->isShowRewardAD);
    EXPECT_TRUE(overlayUp());
    // The overlay has to be the last child of the canvas, because later siblings are drawn over
    // earlier ones.
    EXPECT_EQ(scene().find("Canvas")->transform().children().back()->name(), "UIWait");

    // A second request while the overlay is up is refused: its callback never runs.
    bool secondCalled = false;
    b->showRewardedVideo(EShowRewardADLocation::Btn_AddGold,
                         [&](const std::string&) { secondCalled = true; });
    runFor(1.1);
    EXPECT_EQ(got, std::vector<std::string>{"succeed"});
    EXPECT_FALSE(b->isShowRewardAD);
    EXPECT_FALSE(overlayUp());
    // The time-out is 15 s after the request, so 16 more seconds would bring a second result if it
    // were still running.
    runFor(16); // the cancelled time-out stays quiet
    EXPECT_FALSE(secondCalled);
    EXPECT_EQ(got.size(), 1u);

    b->showRewardedVideo(EShowRewardADLocation::GotReward, [&](const std::string& r) { got.push_back(r); });
    runFor(1.2);
    EXPECT_EQ(got.back(), "fail");
    ASSERT_EQ(callTimes("showRewardedVideo").size(), 2u);
    // The location travels to the host as a plain int32, 4 for GotReward, so the enum's numbers
    // are part of the agreement with the host.
    EXPECT_EQ(std::get<int32_t>(HostLink::calls().back().args.at(0)), 4);
}

// The bridge keeps one callback, that of the latest accepted request, but each request starts its
// own 15 s timer. The first timer is due at 15 s and the second at 20 s. When the first fires, it
// is the second request's callback that gets "fail".
TEST_F(Bridge, TimeOutFailsTheLatestRequestAndALateCompletionStillReports) {
    useHost("video never\n");
    CrossAndroidObject* b = open();
    std::vector<std::string> first, second;
    b->showRewardedVideo(EShowRewardADLocation::GotReward, [&](const std::string& r) { first.push_back(r); });
    // Dropping the waiting message keeps the overlay down. With the overlay up, the second request
    // would be refused and its callback never stored.
    HostMailbox::clear(); // the host is slow: no loading window yet
    runFor(5);
    // A second request before the overlay is up; now the host shows its loading window.
    b->showRewardedVideo(EShowRewardADLocation::GotReward,
                         [&](const std::string& r) { second.push_back(r); });
    step();
    ASSERT_TRUE(b->isShowRewardAD);
    // 5 s, one frame and 9.9 s make about 14.92 s since the first request, just short of its
    // time-out. The next 0.2 s crosses it.
    runFor(9.9);
    EXPECT_TRUE(second.empty());
    runFor(0.2); // the first request's timer fires with the overlay up
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, std::vector<std::string>{"fail"});
    EXPECT_EQ(calledMethods().back(), "hideLoadingRewardVideoWindow");
    step(); // the host answers that its window is hidden
    EXPECT_FALSE(b->isShowRewardAD);
    EXPECT_FALSE(overlayUp());
    // This runs to about 21 s, past the 20 s at which the second timer would have fired.
    runFor(6); // the second timer was cancelled with the overlay
    EXPECT_EQ(second.size(), 1u);

    // The callback is kept after a time-out, so a completion that comes late still reaches it. One
    // request can therefore report twice, first "fail" and then "succeed", and callers must cope
    // with that.
    HostMailbox::post("WatchRewardVideoComplete", "");
    step();
    EXPECT_EQ(second, (std::vector<std::string>{"fail", "succeed"}));
    EXPECT_TRUE(first.empty());
}

// The limit itself is excluded: 30 is not sent, 29.99 is.
TEST_F(Bridge, TrackedBalanceStopsAtThirty) {
    useHost("");
    CrossAndroidObject* b = open();
    // Counting from here keeps the test independent of the calls made while the scene opens.
    std::size_t before = HostLink::calls().size();
    b->LogEventForTrackLuckBalance(50, 30.f);
    EXPECT_EQ(HostLink::calls().size(), before);
    b->LogEventForTrackLuckBalance(50, 29.99f);
    ASSERT_EQ(HostLink::calls().size(), before + 1);
    const JournalCall& c = HostLink::calls().back();
    EXPECT_EQ(c.method, "LogEventForTrackLuckBalance");
    EXPECT_EQ(std::get<int32_t>(c.args.at(0)), 50);
    EXPECT_FLOAT_EQ(std::get<float>(c.args.at(1)), 29.99f);
}

// Status 1 turns the switch on, 0 turns it off, and 2 leaves it as it was, which is why 2 is tried
// from both starting values. In the first case the 0 at 2 s comes after the 1 and changes nothing.
TEST_F(Bridge, AttributionStatus) {
    struct Case {
        const char* messages;
        bool before, after;
    } cases[] = {
        {"at 1 send OnAppsFlyerReturnStatus 1\nat 2 send OnAppsFlyerReturnStatus 0\n", false, true},
        {"at 1 send OnAppsFlyerReturnStatus 0\n", true, false},
        {"at 1 send OnAppsFlyerReturnStatus 2\n", true, true},
        {"at 1 send OnAppsFlyerReturnStatus 2\n", false, false},
    };
    for (const Case& c : cases) {
        // The bridge accepts one status per process, so each case starts from a cleared process
        // state and ends by shutting the engine down.
        bridge::resetProcessState();
        useHost(std::string("answer getAF wait\n") + c.messages);
        CrossAndroidObject* b = open(true);
        // Set after opening and before the message at 1 s, so that the status decides what is read
        // at 3 s.
        MenuStar::shouMoney = c.before;
        runFor(3);
        EXPECT_EQ(MenuStar::shouMoney, c.after) << c.messages;
        EXPECT_TRUE(b->isGetAFOver);
        EXPECT_EQ(loading()->entered, 1) << c.messages; // a second status is ignored
        // This reaches 18 s, past the next poll at 3 s and the time-out at 15 s. Neither may
        // happen once a status has come, so the poll made on opening stays the only one.
        runFor(15);
        EXPECT_EQ(callTimes("getAF").size(), 1u) << "no poll after the status";
        EXPECT_EQ(loading()->entered, 1);
        engine::Engine::get().shutdown();
    }
}

TEST_F(Bridge, OnlyTheFirstStatusCounts) {
    useHost("answer getAF wait\nat 1 send OnAppsFlyerReturnStatus 1\nat 2 send OnAppsFlyerReturnStatus 1\n");
    open(true);
    runFor(1.5);
    EXPECT_TRUE(MenuStar::shouMoney);
    // The switch is turned off by hand between two equal statuses. Were the second one obeyed at 2
    // s, it would be on again.
    MenuStar::shouMoney = false;
    runFor(1);
    EXPECT_FALSE(MenuStar::shouMoney);
    EXPECT_EQ(loading()->entered, 1);
    // Both messages are in the journal, so the second did arrive and was passed over by the
    // bridge.
    EXPECT_EQ(HostLink::messages().size(), 2u);
}

// Polls fall at 0, 3, 6, 9 and 12 s, five in all. At 15 s the time-out comes in place of a sixth:
// it enters the game and logs one event.
TEST_F(Bridge, PollsEveryThreeSecondsThenTimesOutWithALoadingScreen) {
    useHost("answer getAF wait\n");
    open(true);
    runFor(14.9);
    std::vector<double> polls = callTimes("getAF");
    ASSERT_EQ(polls.size(), 5u);
    // The tolerance of 0.06 s is between three and four frames at 60 per second, since polls can
    // only fall on frames.
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(polls[i], 3.0 * i, 0.06) << i;
    EXPECT_EQ(loading()->entered, 0);
    runFor(0.2);
    EXPECT_EQ(loading()->entered, 1);
    const JournalCall& last = HostLink::calls().back();
    EXPECT_EQ(last.method, "LogEventWithVersionCode");
    EXPECT_EQ(std::get<std::string>(last.args.at(0)), "quillory_loading_timeout");
    EXPECT_NEAR(last.time, 15, 0.06);
    runFor(10);
    EXPECT_EQ(callTimes("getAF").size(), 5u);

    // A status after the time-out only sets the switch.
    HostMailbox::post("OnAppsFlyerReturnStatus", "1");
    step();
    EXPECT_TRUE(MenuStar::shouMoney);
}

// The time-out belongs to the loading screen. Without one, polls continue at 0, 3, up to 30 s,
// which makes eleven, and no time-out event is logged.
TEST_F(Bridge, WithoutALoadingScreenPollingGoesOn) {
    useHost("answer getAF wait\n");
    open(false);
    runFor(30.1);
    EXPECT_EQ(callTimes("getAF").size(), 11u);
    for (auto& c : HostLink::calls()) EXPECT_NE(c.method, "LogEventWithVersionCode");
}

// A null answer ends the polling at once, whereas "wait" keeps it going. It does not count as a
// status either, so the game is not entered from here.
TEST_F(Bridge, NullAttributionStopsThePoll) {
    useHost("answer getAF null\n");
    open(true);
    runFor(20);
    EXPECT_EQ(callTimes("getAF").size(), 1u);
    EXPECT_EQ(loading()->entered, 0); // the loading screen goes on by its own bar
}

// 13 s lies between the last poll at 12 s and the time-out at 15 s, so the status arrives with the
// time-out still pending. The run to 20 s shows a single entry and no time-out event.
TEST_F(Bridge, StatusBeforeTheTimeOutCancelsIt) {
    useHost("answer getAF wait\nat 13 send OnAppsFlyerReturnStatus 1\n");
    open(true);
    runFor(20);
    EXPECT_EQ(loading()->entered, 1);
    for (auto& c : HostLink::calls()) EXPECT_NE(c.method, "LogEventWithVersionCode");
}

// The country picks the language, and the device's language matters only for India: "hi" gives 15,
// while "en" or no answer gives 115. Codes are matched with their case, so "lang_br" falls back to
// 3 where "LANG_BR" gives 5.
TEST_F(Bridge, CountryDetectionOnTheFirstLaunch) {
    struct Case {
        const char* country;
        const char* language;
        int expected;
    } cases[] = {
        {"LANG_BR", "pt", 5}, {"LANG_PT", "pt", 43}, {"LANG_IN", "hi", 15}, {"LANG_IN", "en", 115},
        {"LANG_US", "en", 3}, {"LANG_GB", "en", 3},  {"lang_br", "pt", 3},  {"LANG_TW", "zh", 60},
        {"LANG_IN", "", 115}, {"LANG_DE", "de", 12}, {"LANG_JP", "ja", 1},
    };
    for (const Case& c : cases) {
        // A fresh store makes each case a first launch. Otherwise the language saved by the case
        // before would win over detection.
        engine::SettingsStore::useMemory();
        bridge::resetProcessState();
        MenuStar::resetStatics();
        // For an empty language the rule is left out altogether, so getLanguage answers null.
        useHost(fmt::format("answer getCountry {}\n{}", c.country,
                            *c.language ? fmt::format("answer getLanguage {}\n", c.language) : ""));
        open();
        EXPECT_EQ(MenuStar::languageIndex, c.expected) << c.country << " " << c.language;
        EXPECT_EQ(store().getInt("Language"), c.expected) << c.country;
        EXPECT_TRUE(CrossAndroidObject::hasGetCountry);
        engine::Engine::get().shutdown();
    }
    EXPECT_EQ(languageOfCountry(""), i18n::LanguageIndex::EnglishN);
}

TEST_F(Bridge, StoredLanguageWinsOnALaterLaunch) {
    useHost("answer getCountry LANG_JP\n");
    open();
    EXPECT_EQ(MenuStar::languageIndex, 1);

    // The next run of the app, with the device in France now.
    engine::Engine::get().shutdown();
    // Process state and statics are reset as a new process would have them, but the settings store
    // is kept, since it is what carries the language over.
    bridge::resetProcessState();
    MenuStar::resetStatics();
    // Starting from 3 proves that the 1 expected below was read from the store and not left in
    // memory.
    MenuStar::languageIndex = 3;
    useHost("answer getCountry LANG_FR\n");
    open();
    EXPECT_EQ(MenuStar::languageIndex, 1);
    EXPECT_EQ(store().getInt("Language"), 1);

    // Detection runs once per process: a second scene asks the host no more.
    open(false, "newMap");
    EXPECT_EQ(callTimes("getCountry").size(), 1u);

    // The host's own request overrides the stored choice, with its short table.
    for (auto [code, language] : {std::pair{"LANG_DE", 12}, {"LANG_BR", 3}, {"LANG_KR", 2}}) {
        // LANG_BR shows that the two tables differ: this message gives 3, while detection on a
        // first launch gives 5.
        HostMailbox::post("ReturnContry", code);
        step();
        EXPECT_EQ(MenuStar::languageIndex, language) << code;
        EXPECT_EQ(store().getInt("Language"), language) << code;
    }
}

// A host that is set but whose class can't be found is not the same as no host. The callbacks get
// "fail" and an empty string, not "succeed" and "1", and canShowGDPR is false. The journal stays
// empty in both.
TEST_F(Bridge, AMissingHostClassLeavesTheGameWithoutAHost) {
    ScriptedHost* host = useHost("answer getAF wait\nanswer getCountry LANG_JP\n");
    // This must be set before the scene opens, because the bridge looks for the class while it
    // starts.
    host->missingClass = true;
    CrossAndroidObject* b = open(true);
    bool logged = false;
    for (auto& line : engine::Log::recent())
        if (line.find("initialisation error") != std::string::npos &&
            line.find(CrossAndroidObject::hostClassName) != std::string::npos)
            logged = true;
    EXPECT_TRUE(logged);
    EXPECT_EQ(CrossAndroidObject::activity, nullptr);
    std::vector<std::string> got;
    b->showRewardedVideo(EShowRewardADLocation::Btn_AddSpirit,
                         [&](const std::string& r) { got.push_back(r); });
    b->showPrivacyOptionsForm([&](const std::string& r) { got.push_back(r); });
    EXPECT_FALSE(b->canShowGDPR());
    b->LogEvent(PointStr::_loading_finish, "");
    runFor(20);
    EXPECT_TRUE(HostLink::calls().empty());
    EXPECT_EQ(got, (std::vector<std::string>{"fail", ""}));
    // The script's LANG_JP would have given 1. The country was never asked for, so the language
    // stays at its default and detection is not marked as done.
    EXPECT_EQ(MenuStar::languageIndex, 3);
    EXPECT_FALSE(CrossAndroidObject::hasGetCountry);
    EXPECT_EQ(loading()->entered, 0);
}

// Form rules are used up in turn: a bare "form" reports an empty string, the next one its text.
// The answer is a message, so each callback runs a frame after its request.
TEST_F(Bridge, PrivacyOptionsFormAndEventNames) {
    useHost("answer canShowGDPR 1\nform\nform dismissed\n");
    CrossAndroidObject* b = open();
    EXPECT_TRUE(b->canShowGDPR());
    std::vector<std::string> got;
    b->showPrivacyOptionsForm([&](const std::string& r) { got.push_back(r); });
    EXPECT_TRUE(got.empty());
    step();
    b->showPrivacyOptionsForm([&](const std::string& r) { got.push_back(r); });
    step();
    EXPECT_EQ(got, (std::vector<std::string>{"", "dismissed"}));

    b->LogEvent(PointStr::_levelplay_14_5win_0001, "");
    b->LogEventWithVersionCode(PointStr::_balance_display);
    b->webPageShow("https://example.org/terms.html");
    auto& calls = HostLink::calls();
    ASSERT_GE(calls.size(), 3u);
    // Counted from the end, because opening the scene and the forms put calls of their own in the
    // journal. The last three are the two events and the web page.
    const JournalCall& logEvent = calls[calls.size() - 3];
    EXPECT_EQ(logEvent.method, "LogEvent");
    // The sent name is "quillory" followed directly by the constant, whose own underscore joins
    // the two. The constant holds "14.5", although its identifier has to spell it 14_5.
    EXPECT_EQ(std::get<std::string>(logEvent.args.at(0)), "quillory_levelplay_14.5win_0001");
    EXPECT_EQ(std::get<std::string>(logEvent.args.at(1)), "");
    EXPECT_EQ(std::get<std::string>(calls[calls.size() - 2].args.at(0)), "quillory_balance_display");
    EXPECT_EQ(calls.back().method, "webPageShow");

    std::string_view names[] = {PointStr::_interstitial_show_reward,
                                PointStr::_video_show_reward,
                                PointStr::_video_show_addgold,
                                PointStr::_video_show_addpower,
                                PointStr::_interstitial_show_closemenu,
                                PointStr::_interstitial_show_closewallet,
                                PointStr::_levelplay_14_5start_0001,
                                PointStr::_levelplay_14_5win_0001,
                                PointStr::_levelplay_start_0002,
                                PointStr::_levelplay_win_0002,
                                PointStr::_loading_finish,
                                PointStr::_balance_display,
                                PointStr::_loading_timeout};
    // An event name without its leading underscore would run into the prefix when it is sent.
    for (std::string_view n : names) EXPECT_EQ(n.front(), '_') << n;
    EXPECT_EQ(PointStr::_levelplay_14_5start_0001, "_levelplay_14.5start_0001");
}

// The range starts below zero and runs past 300, so the list also proves that zero, negative
// levels and those from 301 to 400 are not reported.
TEST_F(Bridge, LevelsWhoseEndIsReported) {
    std::vector<int> reported;
    for (int level = -2; level <= 400; ++level)
        if (PointStr::levelCanManagement(level)) reported.push_back(level);
    EXPECT_EQ(reported, (std::vector<int>{1, 2, 3, 4, 5, 7, 10, 15, 20, 30, 50, 100, 150, 200, 250, 300}));
}

// A message with an unknown name is logged and otherwise dropped. One that arrives while no bridge
// exists stays in the mailbox until the next bridge reads it.
TEST_F(Bridge, MessagesWaitForTheNextBridgeAndTheJournalShowsThem) {
    useHost("at 0.5 send ReturnContry LANG_KR\n");
    open();
    HostMailbox::post("NoSuchMessage", "x");
    step();
    bool warned = false;
    for (auto& line : engine::Log::recent()) warned |= line.find("NoSuchMessage") != std::string::npos;
    EXPECT_TRUE(warned);

    // Between scenes there is no bridge: the message waits for the next one.
    engine::Engine::get().shutdown();
    // The scripted message is due at 0.5 s, within this second, when no scene is open. The
    // language is still 3 afterwards, and becomes 2 only one frame after the new scene opens.
    runFor(1);
    EXPECT_EQ(MenuStar::languageIndex, 3);
    open(false, "newMap");
    step();
    EXPECT_EQ(MenuStar::languageIndex, 2);
    std::string report = HostLink::report();
    EXPECT_NE(report.find("\"kind\": \"scripted\""), std::string::npos);
    // 0.0167 is the first frame, 1/60 s, rounded to four decimals, so the country is asked for in
    // that frame.
    EXPECT_NE(report.find("{\"time\": 0.0167, \"method\": \"getCountry\", \"args\": []}"), std::string::npos)
        << report;
    EXPECT_NE(report.find("\"message\": \"ReturnContry\", \"argument\": \"LANG_KR\"}"), std::string::npos)
        << report;
}

} // namespace

// The desktop, without a host: the first launch takes the language from the system's locale,
// through the country table; a stored language wins.
TEST_F(Bridge, TheDesktopsFirstLaunchSpeaksTheLocalesLanguage) {
    // The part after the underscore selects the country, in either case, and an encoding after "."
    // or a modifier after "@" is ignored. The language part matters for India: hi_IN gives 15,
    // ta_IN 115. "de" alone names no country and gives 3, as do unknown and malformed locales.
    const std::pair<const char*, int> cases[] = {
        {"de_DE.UTF-8", 12},
        {"pt_BR", 5},
        {"ja_JP.eucJP", 1},
        {"hi_IN", 15},
        {"en_IN.UTF-8", 115},
        {"ta_IN", 115},
        {"fr_FR@euro", 11},
        {"en_US.UTF-8", 3},
        {"C.UTF-8", 3},
        {"POSIX", 3},
        {"", 3},
        {"de", 3},
        {"de_de", 12},
        {"xx_ZZZ", 3},
        {"zh_TW.Big5", 60},
        {"en_\x1b[", 3},
    };
    for (auto [locale, expected] : cases) {
        EXPECT_EQ(i18n::toInt(bridge::languageOfLocale(locale)), expected) << locale;
        // Without a new store, the first case's German would be kept for all the cases after it.
        engine::SettingsStore::useMemory();
        MenuStar::resetStatics();
        bridge::chooseLanguageFromLocale(locale);
        EXPECT_EQ(MenuStar::languageIndex, expected) << locale;
        EXPECT_EQ(store().getInt("Language"), expected) << locale;
    }
    // A later launch in another locale keeps the stored language.
    bridge::chooseLanguageFromLocale("ja_JP");
    // The last case in the table stored 3. ja_JP would give 1 if the locale were used again.
    EXPECT_EQ(store().getInt("Language"), 3);
    MenuStar::saveLanguage(28); // the player's own choice
    bridge::chooseLanguageFromLocale("de_DE");
    EXPECT_EQ(store().getInt("Language"), 28);
}

// The variables are set from the weakest to the strongest, so each new value has to displace the
// one before. With none of them set the result is an empty string, which the language choice turns
// into 3.
TEST(SystemLocale, TheMessagesLocaleComesFromLcAllThenLcMessagesThenLang) {
    test::ScopedEnv env;
    env.set("LC_ALL", nullptr);
    env.set("LC_MESSAGES", nullptr);
    env.set("LANG", nullptr);
    EXPECT_EQ(bridge::systemLocale(), "");
    env.set("LANG", "pt_BR.UTF-8");
    EXPECT_EQ(bridge::systemLocale(), "pt_BR.UTF-8");
    // A variable that is set but empty counts as not set, so LANG still decides.
    env.set("LC_MESSAGES", "");
    EXPECT_EQ(bridge::systemLocale(), "pt_BR.UTF-8");
    env.set("LC_MESSAGES", "ja_JP");
    EXPECT_EQ(bridge::systemLocale(), "ja_JP");
    env.set("LC_ALL", "de_DE");
    EXPECT_EQ(bridge::systemLocale(), "de_DE");
}
