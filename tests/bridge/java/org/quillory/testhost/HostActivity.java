package org.quillory.testhost;

import java.util.ArrayList;
import java.util.List;

// A host activity of our own for the desktop test of the JNI path: it answers like the real
// activity and sends its messages from threads of its own, as the advertising and attribution
// services do.
public class HostActivity {
    public static HostActivity activity = new HostActivity();

    // Messages to the game; the game registers this when it finds the class.
    static native void sendMessage(String message, String argument);

    private final List<String> calls = new ArrayList<>();
    private int polls = 0;

    private static void sendLater(String message, String argument) {
        Thread t = new Thread(() -> sendMessage(message, argument), "host-services");
        t.start();
        try {
            t.join();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }

    private synchronized void record(String call) {
        calls.add(call);
    }

    // What the game called, one line a call (the test reads it back).
    public synchronized String journal() {
        return String.join("\n", calls);
    }

    public String getCountry() {
        record("getCountry");
        return "LANG_IN";
    }

    public String getLanguage() {
        record("getLanguage");
        return "hi";
    }

    // The attribution status arrives from the service's thread after the second poll.
    public String getAF() {
        record("getAF");
        polls++;
        if (polls == 2) sendLater("OnAppsFlyerReturnStatus", "1");
        return "waiting";
    }

    public String canShowGDPR() {
        record("canShowGDPR");
        return "1";
    }

    public void showRewardedVideo(int location) {
        record("showRewardedVideo " + location);
        sendLater("ShowLoadingRewardVideoWindow", "");
        sendLater("HideLoadingRewardVideoWindow", "");
        sendLater("WatchRewardVideoComplete", "");
    }

    public void hideLoadingRewardVideoWindow() {
        record("hideLoadingRewardVideoWindow");
        sendLater("HideLoadingRewardVideoWindow", "");
    }

    public void showInterstitialAd(int location) {
        record("showInterstitialAd " + location);
    }

    public void LogEvent(String name, String content) {
        record("LogEvent " + name + " [" + content + "]");
    }

    public void LogEventWithVersionCode(String name) {
        record("LogEventWithVersionCode " + name + " 2021");
    }

    public void LogEventForTrackLevel(int level) {
        record("LogEventForTrackLevel " + level);
    }

    public void LogEventForTrackLuckBalance(int value, float balance) {
        record("LogEventForTrackLuckBalance " + value + " " + balance);
    }

    public void webPageShow(String address) {
        record("webPageShow " + address);
    }

    public void showPrivacyOptionsForm() {
        record("showPrivacyOptionsForm");
        sendLater("onPrivacyOptionsFormShowError", "");
    }
}
