#pragma once
// The analytics event names. The bridge sends "quillory" immediately followed by the value; the
// value's own leading "_" separates the two.
#include <string_view>

namespace bridge {

struct PointStr {
    static constexpr std::string_view _interstitial_show_reward = "_interstitial_show_reward";
    static constexpr std::string_view _video_show_reward = "_video_show_reward";
    static constexpr std::string_view _video_show_addgold = "_video_show_addgold";
    static constexpr std::string_view _video_show_addpower = "_video_show_addpower";
    static constexpr std::string_view _interstitial_show_closemenu = "_interstitial_show_closemenu";
    static constexpr std::string_view _interstitial_show_closewallet = "_interstitial_show_closewallet";
    // The field names have "_" where the sent values have a point.
    static constexpr std::string_view _levelplay_14_5start_0001 = "_levelplay_14.5start_0001";
    static constexpr std::string_view _levelplay_14_5win_0001 = "_levelplay_14.5win_0001";
    static constexpr std::string_view _levelplay_start_0002 = "_levelplay_start_0002";
    static constexpr std::string_view _levelplay_win_0002 = "_levelplay_win_0002";
    static constexpr std::string_view _loading_finish = "_loading_finish";
    static constexpr std::string_view _balance_display = "_balance_display";
    static constexpr std::string_view _loading_timeout = "_loading_timeout";

    // The levels whose end is reported: 1 to 5, 7, 10, 15, 20, 30, 50, 100, 150, 200, 250, 300.
    static bool levelCanManagement(int level);
};

// The prefix put before every event name.
inline constexpr std::string_view kGameName = "quillory";

} // namespace bridge
