#include "bridge/js_host.h"

#include <emscripten.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include <fmt/format.h>

#include "engine/core/report.h"

namespace {

// The JavaScript below is left as it is written.
// clang-format off
// Calls window.quilloryHost[method](...args); args is a JSON array. Returns a string from malloc
// (the caller frees it) or null for a null answer, a missing method or a method that threw.
EM_JS(char*, quillory_js_host_call, (const char* method, const char* argsJson), {
    const host = typeof window !== 'undefined' ? window.quilloryHost : undefined;
    const name = UTF8ToString(method);
    if (!host || typeof host[name] !== 'function') return 0;
    let answer;
    try {
        answer = host[name].apply(host, JSON.parse(UTF8ToString(argsJson)));
    } catch (e) {
        console.warn('quillory: quilloryHost.' + name + ' threw: ' + e);
        return 0;
    }
    if (answer === null || answer === undefined) return 0;
    return stringToNewUTF8(String(answer));
});

EM_JS(int, quillory_js_host_present, (), {
    return typeof window !== 'undefined' && window.quilloryHost !== null && typeof window.quilloryHost === 'object';
});
// clang-format on

std::string argsJson(const bridge::HostArgs& args) {
    std::string out = "[";
    for (const auto& a : args) {
        if (out.size() > 1) out += ',';
        if (auto* i = std::get_if<int32_t>(&a)) {
            out += std::to_string(*i);
        } else if (auto* f = std::get_if<float>(&a)) {
            // JSON has no NaN or infinity.
            out += std::isfinite(*f) ? fmt::format("{}", *f) : "null";
        } else {
            out += engine::jsonString(std::get<std::string>(a));
        }
    }
    return out + "]";
}

} // namespace

namespace bridge {

bool JsHost::pageHasHost() {
    return quillory_js_host_present() != 0;
}

bool JsHost::lookUp(std::string_view, std::string& error) {
    if (pageHasHost()) return true;
    error = "the page has no window.quilloryHost";
    return false;
}

std::optional<std::string> JsHost::call(std::string_view method, const HostArgs& args) {
    std::string name(method);
    char* answer = quillory_js_host_call(name.c_str(), argsJson(args).c_str());
    if (!answer) return std::nullopt;
    std::string text(answer);
    std::free(answer);
    if (!hostMethodReturnsString(method)) return std::nullopt;
    return text;
}

} // namespace bridge

extern "C" EMSCRIPTEN_KEEPALIVE void quillory_host_message(const char* name, const char* argument) {
    if (!name || !*name) return;
    bridge::HostMailbox::post(name, argument ? argument : "");
}
