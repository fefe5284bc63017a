/*
 * Keeps a table of named builder functions and turns a name into a placed object in the engine's
 * current scene; defining a name again replaces its builder.
 */
#include "engine/core/templates.h"

#include <map>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {
namespace {
std::map<std::string, Templates::Builder>& table() {
    // Made on first use, so define() also works from another file's static initialisers.
    static std::map<std::string, Templates::Builder> t;
    return t;
}
} // namespace

void Templates::define(const std::string& name, Builder b) {
    table()[name] = std::move(b);
}
bool Templates::has(const std::string& name) {
    return table().count(name) > 0;
}

GameObject* Templates::instantiate(const std::string& name, Vec3 position, GameObject* parent) {
    auto it = table().find(name);
    if (it == table().end()) {
        Log::error("no template named \"{}\"", name);
        return nullptr;
    }
    Scene& s = Engine::get().scene();
    GameObject* o = it->second(s);
    if (!o) return nullptr;
    if (parent) o->transform().setParent(&parent->transform(), false);
    // Set after the parent, since a later change of parent could move the object off this world
    // position.
    o->transform().setPosition(position);
    return o;
}

} // namespace engine
