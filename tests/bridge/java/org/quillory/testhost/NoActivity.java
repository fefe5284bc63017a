package org.quillory.testhost;

// A class without the static field "activity": the game must refuse it as its host.
public class NoActivity {
    public String getCountry() {
        return "LANG_JP";
    }
}
