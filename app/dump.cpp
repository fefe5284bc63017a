/*
 * Builds one JSON text from the live engine state: the current scene, the clock, the scene's
 * objects, then the sections registered with Report. Recorder::finish takes a checksum of this
 * text, so a change to its fields or spacing also changes the checksum stored in recordings.
 */
#include "app/dump.h"

#include "engine/core/engine.h"
#include "engine/core/json.h"
#include "engine/core/report.h"

namespace app {

std::string dumpJson() {
    using namespace engine;
    Engine& e = Engine::get();
    Scene& s = e.scene();
    JsonArray objects("    ");
    for (auto& o : s.objects()) {
        // Objects already marked for destruction are left out, though the scene still lists them.
        if (o->pendingDestroy()) continue;
        Vec3 p = o->transform().position();
        Transform* parent = o->transform().parent();
        JsonObject item;
        item.add("name", o->name()).add("tag", o->tag()).add("layer", o->layer());
        item.add("active", o->activeInHierarchy()).add("x", p.x).add("y", p.y);
        if (parent)
            item.add("parent", parent->gameObject().name());
        else
            item.add("parent", nullptr);
        objects.add(item);
    }
    // One field a line at the top level, so that a person can read the dump too.
    std::string out = "{\n";
    out += "  \"scene\": " + jsonString(s.name()) + ",\n";
    out += "  \"frame\": " + std::to_string(Time::frameCount) + ",\n";
    out += "  \"time\": " + json::number(Time::time) + ",\n";
    out += "  \"objects\": " + objects.str();
    for (auto& [name, fn] : Report::sections()) {
        // A section's text goes in unquoted, so it must be valid JSON itself; a missing function
        // or empty text becomes null.
        std::string v = fn ? fn() : "null";
        out += ",\n  " + jsonString(name) + ": " + (v.empty() ? "null" : v);
    }
    out += "\n}\n";
    return out;
}

} // namespace app
