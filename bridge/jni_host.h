#pragma once
// The host activity through the Java VM: its class looked up by name, the running activity
// read from the class's static field "activity", methods called by name with their JNI
// signatures, and a native method "sendMessage(String message, String argument)" on the class
// through which the Java side sends its messages, from any of its threads.
#include <jni.h>

#include <string>

#include "bridge/host.h"

namespace bridge {

class JniHost : public Host {
  public:
    // On Android the VM is the app's; on the desktop see embeddedJavaVm.
    explicit JniHost(JavaVM* vm);
    ~JniHost() override;

    std::string_view kind() const override { return "jni"; }
    bool lookUp(std::string_view className, std::string& error) override;
    std::optional<std::string> call(std::string_view method, const HostArgs& args) override;

  private:
    JNIEnv* env();
    void release();
    JavaVM* vm_;
    jclass class_ = nullptr;     // global reference
    jobject activity_ = nullptr; // global reference
};

// The JNI signature of a method from its arguments and the contract's result type:
// ("LogEventForTrackLuckBalance", {int, float}) gives "(IF)V".
std::string jniSignature(std::string_view method, const HostArgs& args);

// A Java VM inside this process with `classPath` (a desktop run). A process has one VM: later
// calls return it again, and a different class path is refused. Null with the reason in `error`.
JavaVM* embeddedJavaVm(const std::string& classPath, std::string& error);

} // namespace bridge
