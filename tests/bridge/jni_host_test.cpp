// The JNI host end to end: a Java VM inside the test runs our own host class; the bridge finds
// it by name, calls it with typed arguments and receives the messages its threads send.
#include <gtest/gtest.h>

#include <thread>

#include "bridge/jni_host.h"
#include "bridge/point_str.h"
#include "tests/bridge/bridge_fixture.h"

using namespace bridge;
using progress::MenuStar;

// Under the address sanitizer: the VM handles its own segmentation faults (null checks,
// safepoints), and what it keeps until the process ends is not a leak of ours.
extern "C" const char* __asan_default_options() {
    return "handle_segv=0:detect_leaks=0";
}

namespace {

class JniBridge : public test::BridgeFixture {
  protected:
    void SetUp() override {
        BridgeFixture::SetUp();
        std::string error;
        vm = embeddedJavaVm(QUILLORY_JAVA_CLASSES, error);
        ASSERT_NE(vm, nullptr) << error;
        CrossAndroidObject::hostClassName = "org.quillory.testhost.HostActivity";
        auto host = std::make_unique<JniHost>(vm);
        jni = host.get();
        HostLink::install(std::move(host));
    }
    void TearDown() override {
        CrossAndroidObject::hostClassName = kDefaultClass;
        BridgeFixture::TearDown();
    }
    // What the Java side saw, one line a call.
    std::string javaJournal() {
        JNIEnv* env = nullptr;
        vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
        jclass cls = env->FindClass("org/quillory/testhost/HostActivity");
        jfieldID field = env->GetStaticFieldID(cls, "activity", "Lorg/quillory/testhost/HostActivity;");
        jobject activity = env->GetStaticObjectField(cls, field);
        jmethodID journal = env->GetMethodID(cls, "journal", "()Ljava/lang/String;");
        auto text = static_cast<jstring>(env->CallObjectMethod(activity, journal));
        const char* chars = env->GetStringUTFChars(text, nullptr);
        std::string out = chars;
        env->ReleaseStringUTFChars(text, chars);
        return out;
    }

    inline static const std::string kDefaultClass = CrossAndroidObject::hostClassName;
    JavaVM* vm = nullptr;
    JniHost* jni = nullptr;
};

TEST_F(JniBridge, SignaturesFollowTheArguments) {
    EXPECT_EQ(jniSignature("getAF", {}), "()Ljava/lang/String;");
    EXPECT_EQ(jniSignature("LogEventForTrackLuckBalance", {int32_t{50}, 1.5f}), "(IF)V");
    EXPECT_EQ(jniSignature("LogEvent", {std::string("a"), std::string("")}),
              "(Ljava/lang/String;Ljava/lang/String;)V");
}

TEST_F(JniBridge, StartUpFindsTheHostDetectsTheCountryAndTakesTheStatusFromAJavaThread) {
    CrossAndroidObject* b = test::BridgeFixture::open(true);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(CrossAndroidObject::activity, nullptr);
    EXPECT_EQ(MenuStar::languageIndex, 15); // LANG_IN on a device set to Hindi

    // The second poll makes the Java side send the status from a thread of its own; the
    // message waits in the mailbox until the frame hands it out on this thread.
    for (int i = 0; i < 400 && callTimes("getAF").size() < 2; ++i) step();
    ASSERT_EQ(callTimes("getAF").size(), 2u);
    EXPECT_NEAR(callTimes("getAF").back(), 3, 0.05);
    EXPECT_FALSE(MenuStar::shouMoney);
    step();
    EXPECT_TRUE(MenuStar::shouMoney);
    EXPECT_EQ(loading()->entered, 1);
    ASSERT_FALSE(HostLink::messages().empty());
    EXPECT_EQ(HostLink::messages().back().message, "OnAppsFlyerReturnStatus");
    EXPECT_EQ(javaJournal(), "getCountry\ngetLanguage\ngetAF\ngetAF");
}

TEST_F(JniBridge, CallsCarryTheirArgumentsAndVideosReportOnTheMainThread) {
    CrossAndroidObject* b = test::BridgeFixture::open();
    b->LogEventForTrackLuckBalance(50, 12.5f);
    b->LogEvent(PointStr::_video_show_addgold, "");
    b->LogEventWithVersionCode(PointStr::_loading_finish);
    b->LogEventForTrackLevel(300);
    b->showInterstitialAd(EShowInterstitialADLocation::GameEnd);
    b->webPageShow("https://quillory.games/terms.html");
    EXPECT_TRUE(b->canShowGDPR());

    std::vector<std::string> got;
    std::thread::id callbackThread;
    b->showRewardedVideo(EShowRewardADLocation::Btn_AddSpirit, [&](const std::string& r) {
        got.push_back(r);
        callbackThread = std::this_thread::get_id();
    });
    EXPECT_TRUE(got.empty()); // sent by Java threads, held until the frame
    step();
    EXPECT_EQ(got, std::vector<std::string>{"succeed"});
    EXPECT_EQ(callbackThread, std::this_thread::get_id());
    EXPECT_FALSE(b->isShowRewardAD);

    std::string journal = javaJournal();
    for (const char* line :
         {"LogEventForTrackLuckBalance 50 12.5", "LogEvent quillory_video_show_addgold []",
          "LogEventWithVersionCode quillory_loading_finish 2021", "LogEventForTrackLevel 300",
          "showInterstitialAd 2", "webPageShow https://quillory.games/terms.html", "showRewardedVideo 6"})
        EXPECT_NE(journal.find(line), std::string::npos) << line << "\n" << journal;
}

TEST_F(JniBridge, AMissingClassOrFieldIsTheInitialisationError) {
    for (const char* name : {"org.quillory.testhost.Missing", "org.quillory.testhost.NoActivity"}) {
        engine::Log::clearRecent();
        CrossAndroidObject::hostClassName = name;
        CrossAndroidObject* b = test::BridgeFixture::open(true);
        EXPECT_EQ(CrossAndroidObject::activity, nullptr) << name;
        bool logged = false;
        for (auto& line : engine::Log::recent())
            logged |= line.find("initialisation error") != std::string::npos &&
                      line.find(name) != std::string::npos;
        EXPECT_TRUE(logged) << name;
        b->LogEvent(PointStr::_loading_finish, "");
        runFor(5);
        EXPECT_TRUE(HostLink::calls().empty()) << name;
        EXPECT_EQ(MenuStar::languageIndex, 3);
        engine::Engine::get().shutdown();
    }
}

} // namespace
