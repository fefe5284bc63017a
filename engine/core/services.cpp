#include "engine/core/services.h"

#include <algorithm>
#include <utility>

namespace engine {
namespace {

struct Entry {
    std::string name;
    ServiceStage stage;
    std::function<void()> teardown;
};

// Registration order, oldest first.
std::vector<Entry>& entries() {
    static auto* list = new std::vector<Entry>(); // lives to the end, like the services
    return *list;
}

// The next service to take down: the lowest stage, the newest within it.
std::size_t nextToTakeDown(const std::vector<Entry>& list) {
    std::size_t best = list.size() - 1;
    for (std::size_t i = list.size(); i-- > 0;)
        if (list[i].stage < list[best].stage) best = i;
    return best;
}

} // namespace

void Services::add(std::string_view name, ServiceStage stage, std::function<void()> teardown) {
    entries().push_back({std::string(name), stage, std::move(teardown)});
}

void Services::shutdown() {
    // One at a time: a teardown may make or use another service (the scene saves settings as it
    // goes), and each must find the ones after it intact.
    auto& list = entries();
    while (!list.empty()) {
        std::size_t i = nextToTakeDown(list);
        Entry e = std::move(list[i]);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        if (e.teardown) e.teardown();
    }
}

std::vector<std::string> Services::names() {
    std::vector<Entry> list = entries();
    std::vector<std::string> out;
    while (!list.empty()) {
        std::size_t i = nextToTakeDown(list);
        out.push_back(list[i].name);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return out;
}

} // namespace engine
