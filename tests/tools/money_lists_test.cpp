// The shipped currency lists against the cash-out amount their wallet sentence names: each list
// climbs towards its amount and never reaches it within the 300 levels, and no level pays 0.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "progress/money_list.h"

namespace {

// The cash-out amount of each language number 1 to 60, in the currency of its list.
constexpr double kCashOut[60] = {
    5000,  50000, 50,   5000,  250,    750000, 2500, 1500,  1000, 1000000, 50,   50,   750,    750, 4000,
    10000, 5000,  1000, 25000, 250000, 10000,  150,  150,   2500, 5000,    500,  50,   50,     50,  200,
    50,    200,   500,  150,   50,     50,     50,   50,    500,  50,      250,  50,   50,     150, 50,
    200,   40000, 1000, 15000, 1500,   500000, 2500, 15000, 1500, 500,     5000, 1500, 250000, 300, 2500,
};

TEST(MoneyLists, EveryListCreepsTowardsItsCashOutAmountWithoutReachingIt) {
    std::map<std::string, double> amountOf; // a list read by several languages names one amount
    for (int language = 1; language <= 60; ++language) {
        std::string name(progress::moneyListNames()[static_cast<std::size_t>(language - 1)]);
        double cashOut = kCashOut[language - 1];
        auto [it, fresh] = amountOf.emplace(name, cashOut);
        EXPECT_EQ(it->second, cashOut) << name << " is read by languages with different cash-out amounts";
        if (!fresh) continue;
        std::ifstream in(std::filesystem::path(QUILLORY_DATA_DIR) / "MoneyList" / (name + ".txt"),
                         std::ios::binary);
        ASSERT_TRUE(in) << name;
        std::stringstream text;
        text << in.rdbuf();
        std::vector<std::string> entries = progress::splitMoneyList(text.str());
        ASSERT_EQ(entries.size(), 300u) << name;
        // In hundredths, so that the sum is exact.
        long long balance = 0, atThirty = 0;
        for (std::size_t level = 1; level <= entries.size(); ++level) {
            auto amount = progress::parseMoneyAmount(entries[level - 1]);
            ASSERT_TRUE(amount) << name << " level " << level << ": \"" << entries[level - 1] << "\"";
            long long cents = std::llround(*amount * 100);
            EXPECT_GE(cents, 1) << name << " pays nothing for level " << level;
            balance += cents;
            if (level == 30) atThirty = balance;
        }
        const long long sum = std::llround(cashOut * 100);
        EXPECT_LT(balance, sum) << name << " reaches its cash-out amount by level 300";
        EXPECT_GE(balance * 100, sum * 95) << name << " stays far below its cash-out amount";
        // Fast at first, then a creep: the first tenth of the levels pays most of it.
        EXPECT_GE(atThirty * 10, sum * 6) << name;
        EXPECT_LE(atThirty * 10, sum * 9) << name;
    }
    EXPECT_EQ(amountOf.size(), 52u);
}

} // namespace
