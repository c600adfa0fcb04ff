#pragma once

namespace vexaquz {

// A main screen with pages that the menu bar opens on a given page (the shop's tabs, the
// statistics' ranking and list, the profile's statistics and inbox). The screens live above the
// menu and implement this; the bar reaches them by layer key and this interface only.
class MenuPageScreen {
public:
    // The page a screen was last on.
    static constexpr int PAGE_LAST = -1;
    // "LPuzzleStatistic"
    static constexpr int PAGE_STATISTIC_RANKING = 0;
    static constexpr int PAGE_STATISTIC_LIST = 1;
    // "LUserInfo"
    static constexpr int PAGE_USER_STATISTIC = 0;
    static constexpr int PAGE_USER_INBOX = 1;
    // The bag, on its sub-tab PAGE_USER_BAG + n (0 boards, 1 avatars, 2 borders, 3 backgrounds).
    static constexpr int PAGE_USER_BAG = 10;

    virtual void OpenMenuPage(int page) = 0;

protected:
    MenuPageScreen() = default;
    virtual ~MenuPageScreen() = default;
};

}  // namespace vexaquz
