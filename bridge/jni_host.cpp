/*
 * Reaches a Java activity through JNI. lookUp finds the class and the object in its static field,
 * holds both as global references and registers the native function for messages; call then finds
 * a method by name and signature and converts arguments and result. Java exceptions are turned
 * into text and cleared, so they end as a log line or an error string and not as a pending
 * exception. Incoming messages only go into the mailbox, whatever thread they come from.
 */
#include "bridge/jni_host.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "engine/core/log.h"

namespace bridge {

namespace {

// A null Java string gives an empty one. The characters are borrowed from the VM, so they are
// copied before being released.
std::string fromJava(JNIEnv* env, jstring s) {
    if (!s) return {};
    const char* chars = env->GetStringUTFChars(s, nullptr);
    std::string out = chars ? chars : "";
    if (chars) env->ReleaseStringUTFChars(s, chars);
    return out;
}

// The pending Java exception as text, cleared.
std::string takeException(JNIEnv* env) {
    jthrowable t = env->ExceptionOccurred();
    if (!t) return {};
    // Most JNI functions may not be called while an exception is pending, so it is cleared before
    // toString is looked up.
    env->ExceptionClear();
    std::string text = "a Java exception";
    jclass cls = env->GetObjectClass(t);
    jmethodID toString = env->GetMethodID(cls, "toString", "()Ljava/lang/String;");
    if (toString) {
        auto s = static_cast<jstring>(env->CallObjectMethod(t, toString));
        if (!env->ExceptionCheck()) text = fromJava(env, s);
        // toString can throw as well; its exception is dropped and the general text stays.
        env->ExceptionClear();
        env->DeleteLocalRef(s);
    }
    env->DeleteLocalRef(cls);
    env->DeleteLocalRef(t);
    return text;
}

// The Java side's messages, from whichever thread sends them.
void JNICALL sendMessage(JNIEnv* env, jclass, jstring message, jstring argument) {
    HostMailbox::post(fromJava(env, message), fromJava(env, argument));
}

// Process-wide, because JNI allows one VM per process; the class path is kept to tell whether a
// later request fits it.
struct EmbeddedVm {
    JavaVM* vm = nullptr;
    std::string classPath;
};
EmbeddedVm& embedded() {
    static EmbeddedVm e;
    return e;
}

} // namespace

// An int32_t argument to showRewardedVideo gives "(I)V", and getCountry without arguments gives
// "()Ljava/lang/String;".
std::string jniSignature(std::string_view method, const HostArgs& args) {
    std::string sig = "(";
    for (const HostArg& a : args) {
        if (std::holds_alternative<int32_t>(a)) sig += "I";
        if (std::holds_alternative<float>(a)) sig += "F";
        if (std::holds_alternative<std::string>(a)) sig += "Ljava/lang/String;";
    }
    return sig + (hostMethodReturnsString(method) ? ")Ljava/lang/String;" : ")V");
}

// A repeated request with the same class path gets the running VM. A different path gets null and
// an error, since the path is fixed when the VM starts.
JavaVM* embeddedJavaVm(const std::string& classPath, std::string& error) {
    EmbeddedVm& e = embedded();
    if (e.vm) {
        if (e.classPath == classPath) return e.vm;
        error = fmt::format("a Java VM with the class path {} is already running", e.classPath);
        return nullptr;
    }
    // The option structure only points at this text, so the string has to live until the VM has
    // been created.
    std::string option = "-Djava.class.path=" + classPath;
    std::vector<JavaVMOption> options(2);
    options[0].optionString = option.data();
    options[1].optionString = const_cast<char*>("-Xrs"); // the game keeps its own signal handlers
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(options.size());
    args.options = options.data();
    args.ignoreUnrecognized = JNI_FALSE;
    JNIEnv* env = nullptr;
    jint rc = JNI_CreateJavaVM(&e.vm, reinterpret_cast<void**>(&env), &args);
    if (rc != JNI_OK) {
        // Cleared so that the next request does not take a failed start for a running VM.
        e.vm = nullptr;
        error = fmt::format("the Java VM did not start (code {})", rc);
        return nullptr;
    }
    e.classPath = classPath;
    return e.vm;
}

JniHost::JniHost(JavaVM* vm) : vm_(vm) {}

JniHost::~JniHost() {
    release();
}

// JNIEnv belongs to a thread, so it is asked for on each use and the thread is attached if needed.
// Null means there is no VM or it could not be reached.
JNIEnv* JniHost::env() {
    if (!vm_) return nullptr;
    JNIEnv* env = nullptr;
    jint rc = vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (rc == JNI_EDETACHED && vm_->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK)
        return nullptr;
    return env;
}

void JniHost::release() {
    JNIEnv* e = env();
    if (!e) return;
    if (activity_) e->DeleteGlobalRef(activity_);
    if (class_) {
        // The native function is unregistered while the class reference is still valid. Clearing
        // both fields afterwards makes a second release harmless.
        e->UnregisterNatives(class_);
        e->DeleteGlobalRef(class_);
    }
    activity_ = nullptr;
    class_ = nullptr;
}

bool JniHost::lookUp(std::string_view className, std::string& error) {
    // References from an earlier lookup are given up first, so a failed lookup leaves no activity
    // and call returns null.
    release();
    JNIEnv* e = env();
    if (!e) {
        error = "no Java VM";
        return false;
    }
    std::string path(className);
    // FindClass wants slashes: "com.quillory.game.HostActivity" becomes
    // "com/quillory/game/HostActivity".
    std::replace(path.begin(), path.end(), '.', '/');
    jclass cls = e->FindClass(path.c_str());
    if (!cls) {
        error = takeException(e);
        return false;
    }
    std::string type = "L" + path + ";";
    jfieldID field = e->GetStaticFieldID(cls, "activity", type.c_str());
    if (!field) {
        // The failed lookup leaves an exception pending, which has to go before the second
        // attempt.
        e->ExceptionClear();
        field = e->GetStaticFieldID(cls, "activity", "Ljava/lang/Object;"); // an activity kept as Object
    }
    if (!field) {
        error = takeException(e);
        e->DeleteLocalRef(cls);
        return false;
    }
    jobject activity = e->GetStaticObjectField(cls, field);
    if (!activity) {
        error = "its field \"activity\" is null";
        e->DeleteLocalRef(cls);
        return false;
    }
    // Local references end with the current native frame and thread; global ones last until
    // release, so later calls can use them.
    class_ = static_cast<jclass>(e->NewGlobalRef(cls));
    activity_ = e->NewGlobalRef(activity);
    e->DeleteLocalRef(activity);
    e->DeleteLocalRef(cls);

    JNINativeMethod native{const_cast<char*>("sendMessage"),
                           const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;)V"),
                           reinterpret_cast<void*>(&sendMessage)};
    // Not fatal: without the native method the game can still call the host, but hears nothing
    // back.
    if (e->RegisterNatives(class_, &native, 1) != JNI_OK)
        engine::Log::warn("the host class {} has no native sendMessage(String, String): its messages cannot "
                          "reach the game ({})",
                          className, takeException(e));
    return true;
}

std::optional<std::string> JniHost::call(std::string_view method, const HostArgs& args) {
    JNIEnv* e = env();
    if (!e || !activity_) return std::nullopt;
    std::string name(method);
    std::string sig = jniSignature(method, args);
    // The method is looked up on the object's actual class, which also works when the field is
    // declared as Object or holds a subclass.
    jclass cls = e->GetObjectClass(activity_);
    jmethodID id = e->GetMethodID(cls, name.c_str(), sig.c_str());
    e->DeleteLocalRef(cls);
    if (!id) {
        engine::Log::warn("the host has no method {}{} ({})", name, sig, takeException(e));
        return std::nullopt;
    }
    std::vector<jvalue> values(args.size());
    std::vector<jobject> locals;
    // jvalue is a union, so the member filled in has to match the letter jniSignature wrote for
    // that argument.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (auto* n = std::get_if<int32_t>(&args[i])) values[i].i = *n;
        if (auto* f = std::get_if<float>(&args[i])) values[i].f = *f;
        if (auto* s = std::get_if<std::string>(&args[i])) {
            jstring js = e->NewStringUTF(s->c_str());
            values[i].l = js;
            // Kept for deletion after the call, because a long-lived attached thread would
            // otherwise gather local references.
            locals.push_back(js);
        }
    }
    std::optional<std::string> result;
    // The kind of call has to agree with the return type in the signature, so both ask the same
    // function.
    if (hostMethodReturnsString(method)) {
        auto s = static_cast<jstring>(e->CallObjectMethodA(activity_, id, values.data()));
        if (s && !e->ExceptionCheck()) result = fromJava(e, s);
        if (s) e->DeleteLocalRef(s);
    } else {
        e->CallVoidMethodA(activity_, id, values.data());
    }
    for (jobject l : locals) e->DeleteLocalRef(l);
    // Checked after the local references are deleted, which JNI permits with an exception pending.
    // A failed call gives null, the same as a null answer.
    if (e->ExceptionCheck()) {
        engine::Log::warn("the host's {} failed: {}", name, takeException(e));
        return std::nullopt;
    }
    return result;
}

} // namespace bridge
