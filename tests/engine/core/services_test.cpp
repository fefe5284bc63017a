#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/services.h"

using engine::Services;
using engine::ServiceStage;

namespace {

// Storage goes last and the scene first, whatever order the services were made in; within a
// stage the newest goes first, and a teardown still finds every service after it working.
TEST(Services, TearDownByStageThenNewestFirst) {
    Services::shutdown(); // whatever earlier tests registered
    std::vector<std::string> order;
    bool storeOpen = true;
    Services::add("store", ServiceStage::Storage, [&] {
        storeOpen = false;
        order.push_back("store");
    });
    Services::add("platform", ServiceStage::Media, [&] { order.push_back("platform"); });
    Services::add("audio", ServiceStage::Media, [&] { order.push_back("audio"); });
    Services::add("engine", ServiceStage::Scene, [&] {
        EXPECT_TRUE(storeOpen) << "the scene saves while it is torn down";
        order.push_back("engine");
    });
    EXPECT_EQ(Services::names(), (std::vector<std::string>{"engine", "audio", "platform", "store"}));
    Services::shutdown();
    EXPECT_EQ(order, (std::vector<std::string>{"engine", "audio", "platform", "store"}));
    EXPECT_TRUE(Services::names().empty());

    // A service made during a teardown is taken down in the same shutdown.
    order.clear();
    Services::add("engine", ServiceStage::Scene, [&] {
        order.push_back("engine");
        Services::add("late", ServiceStage::Storage, [&] { order.push_back("late"); });
    });
    Services::shutdown();
    EXPECT_EQ(order, (std::vector<std::string>{"engine", "late"}));
}

} // namespace
