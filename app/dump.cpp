#include "app/dump.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/report.h"

namespace app {
namespace {
std::string num(double v) {
    if (!std::isfinite(v)) return "null";
    if (std::fabs(v) < 5e-5) v = 0; // no "-0"
    std::string s = fmt::format("{:.4f}", v);
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}
} // namespace

std::string dumpJson() {
    using namespace engine;
    Engine& e = Engine::get();
    Scene& s = e.scene();
    std::string out = "{\n";
    out += "  \"scene\": " + jsonString(s.name()) + ",\n";
    out += "  \"frame\": " + std::to_string(Time::frameCount) + ",\n";
    out += "  \"time\": " + num(Time::time) + ",\n";
    out += "  \"objects\": [";
    bool first = true;
    for (auto& o : s.objects()) {
        if (o->pendingDestroy()) continue;
        Vec3 p = o->transform().position();
        Transform* parent = o->transform().parent();
        out += first ? "\n" : ",\n";
        first = false;
        out += "    {\"name\": " + jsonString(o->name()) + ", \"tag\": " + jsonString(o->tag()) +
               ", \"layer\": " + std::to_string(o->layer()) +
               ", \"active\": " + (o->activeInHierarchy() ? "true" : "false") + ", \"x\": " + num(p.x) +
               ", \"y\": " + num(p.y) +
               ", \"parent\": " + (parent ? jsonString(parent->gameObject().name()) : std::string("null")) +
               "}";
    }
    out += first ? "]" : "\n  ]";
    for (auto& [name, fn] : Report::sections()) {
        std::string v = fn ? fn() : "null";
        out += ",\n  " + jsonString(name) + ": " + (v.empty() ? "null" : v);
    }
    out += "\n}\n";
    return out;
}

} // namespace app
