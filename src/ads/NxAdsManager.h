#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "ads/NxAdsCustom.h"
#include "ads/NxAdsNetwork.h"
#include "ads/NxAdsType.h"
#include "ads/NxShowBannerType.h"
#include "runtime/Lifetime.h"
#include "runtime/Signal.h"

namespace vx {
class HttpClient;
class MainLoop;
class Preferences;
class Renderer;
}  // namespace vx

namespace NxSdk {

// The game's one advertising manager: the units of the platform's advertising service (banner,
// interstitial, rewarded video) and the house advertisements of the game's backend, which stand
// in when no unit has an ad. Screens ask for a rewarded video with a reward code and hear the
// outcome on OnAdsResponse (code, rewarded); the puzzle screen asks for an interstitial at the
// end of a game, within a daily cap, a minimum gap and a random draw.
//
// State: the units and house slots (owned), the code of the pending reward (cleared once
// reported, so one showing answers once), today's interstitial count with its date (stored in
// "NXADS_INTERS" and "NXADS_INTERS_DATE", day "ddMMyyyy"), the loop time of the last counted
// interstitial, and the player's no-banner-no-interstitial flag.
class NxAdsManager : private NxAdsNetwork::Host {
public:
    static constexpr const char* PREF_INTERS = "NXADS_INTERS";
    static constexpr const char* PREF_INTERS_DATE = "NXADS_INTERS_DATE";
    static constexpr double ALLOW_WAITING_SECONDS = 180;
    static constexpr float INTERS_WAIT = 5;   // seconds the house screen waits for a network interstitial
    static constexpr float REWARD_WAIT = 10;  // ... for a network video
    static constexpr float TALL_RATIO = 1.95F;
    static constexpr int TRACK_TIME_OUT = 20;
    // The service's test units, used in test mode.
    static constexpr const char* TEST_BANNER = "vexaquz-test-banner";
    static constexpr const char* TEST_INTERSTITIAL = "vexaquz-test-interstitial";
    static constexpr const char* TEST_REWARDED = "vexaquz-test-rewarded";
    static constexpr const char* TEST_NATIVE = "vexaquz-test-native";

    struct Deps {
        vx::MainLoop& loop;
        vx::Preferences& prefs;
        vx::AdvertisingSdk& sdk;
        vx::HttpClient& http;
        vx::Renderer& renderer;
        std::function<std::string()> token;  // the web service's access token, "" without one
        std::function<std::string()> today;  // the local date "ddMMyyyy"; the system's when empty
    };
    struct Settings {
        std::string linkAds = "ads/custom";  // relative to the API base
        std::string linkTrack = "ads/track";
        std::string dataAds;  // the unit list (NxAdsData JSON)
        int bannerPosition = 0;
        int maxInters = 0;  // per day; 0 or less: no cap
        int maxTimeInters = 0;
        bool testMode = false;
        NxShowBannerType showBannerType = NxShowBannerType::NORMAL;
        std::vector<NxAdsType> customTypes{NxAdsType::INTERSTITIAL, NxAdsType::VIDEO};
        std::optional<unsigned> seed;                        // of the interstitial draw; random when none
        double allowWaitingSeconds = ALLOW_WAITING_SECONDS;  // the house screen may wait for a network ad

        // The built-in configuration's values; its text is also the unit list.
        static Settings FromConfig(std::string_view configText);
    };

    NxAdsManager(Deps deps, Settings settings);
    ~NxAdsManager();
    NxAdsManager(const NxAdsManager&) = delete;
    NxAdsManager& operator=(const NxAdsManager&) = delete;

    // The first manager built and still alive; null when none.
    static NxAdsManager* Instance();

    // (code, rewarded) after every ShowAdReward that returned true, once.
    vx::Signal<const std::string&, bool> OnAdsResponse;
    [[nodiscard]] vx::Connection AddListener(std::function<void(const std::string&, bool)> action) {
        return OnAdsResponse.Connect(std::move(action));
    }

    // The day's counter, the 180-second waiting window, the units from the unit list, the service.
    void Start();
    // The API base the house-ad paths are joined to at each request; fetches every slot.
    void SettingLink(const std::string& api);

    // True when a rewarded video or a rewarded house ad is being shown; false while a house ad
    // is open or when none is ready (loads start for the next time).
    bool ShowAdReward(const std::string& code);
    // ShowAdReward, telling the player "0_Ads/ADNOT_LOAD_YET" when no video could be shown: what
    // every asking screen does with a false.
    bool ShowAdRewardOrNotice(const std::string& code);
    static void ShowNotLoadedNotice();
    static constexpr const char* NOT_LOADED_NOTICE = "0_Ads/ADNOT_LOAD_YET";
    // True when an interstitial is being shown and counted.
    bool ShowAdInterstitial(int rate);
    void ShowAdBanner();
    void HideAdBanner();
    void SetIgnoreIntersAds(bool ignore);
    bool IsIgnoreInterAds() const { return ignoreInterAds_; }
    // After a sign-in: banners and interstitials only when the remote switch is on and the
    // player has no VIP points and no VIP flag.
    void ApplySignInRule(bool remoteIsAds, long long vipPoints, const std::string& vipFlag);
    bool IsHaveVideoAds() const;
    bool IsHaveNativeAds() const { return false; }
    bool AllowShowNativePopup(int /*rate*/) const { return false; }
    // Shows the first loaded network unit of the type.
    bool ShowAdMobileWait(NxAdsType adsType);
    void ReloadCustomAds(NxAdsCustom& ads);
    // POST of (id, action) to the tracking path, with the player's token when there is one;
    // `answered` runs once the server answered or the request failed (at once when none is sent).
    void CustomTrackAction(const std::string& id, const std::string& action,
                           std::function<void()> answered = {});
    // Reports the pending reward code with isRewarded, then forgets the code.
    void SendRewardCallback(bool isRewarded);

    // --- State, for the screens and tests ---
    int CurInters() const { return curInters_; }
    const std::string& CurDate() const { return curDate_; }
    bool AllowWaiting() const { return allowWaiting_; }
    const std::string& RewardCode() const { return rewardCode_; }
    const std::string& ApiBase() const { return apiBase_; }
    const Settings& GetSettings() const { return settings_; }
    const std::vector<std::unique_ptr<NxAdsNetwork>>& Networks() const { return nxAdsNetworks_; }
    const std::vector<std::unique_ptr<NxAdsCustom>>& Customs() const { return nxAdsCustoms_; }
    NxAdsCustom* GetCustom(NxAdsType type) const;
    // base joined with a relative path ("http://h/api/" + "ads/custom"); an absolute path as it is.
    static std::string JoinLink(const std::string& base, const std::string& path);
    static std::string SystemToday();

private:
    // NxAdsNetwork::Host
    vx::AdvertisingSdk& Sdk() override { return deps_.sdk; }
    void ReloadLater(NxAdsNetwork& unit, double seconds) override;
    void ReportReward(bool rewarded) override { SendRewardCallback(rewarded); }
    vx::Vec2 ScreenPixels() const override;
    void SetBannerOffset(float x, float y, bool apply) override;

    NxAdsNetwork::Host& AsHost() { return *this; }
    void CreateUnits();
    void SaveCounter();
    void RollOverDate();
    std::string Today() const;
    NxAdsNetwork* FirstLoaded(NxAdsType type) const;
    void LoadUnits(NxAdsType type);
    void RefetchCustoms(NxAdsType type);
    NxAdsCustom* FirstLoadedCustom(NxAdsType type) const;

    Deps deps_;
    Settings settings_;
    std::vector<std::unique_ptr<NxAdsNetwork>> nxAdsNetworks_;
    std::vector<std::unique_ptr<NxAdsCustom>> nxAdsCustoms_;
    std::string rewardCode_;
    std::string curDate_;
    int curInters_ = 0;
    bool allowWaiting_ = true;
    bool ignoreInterAds_ = false;
    std::optional<double> lastTimeShowInterAds_;  // loop seconds
    std::string apiBase_;
    std::mt19937 random_;
    vx::Connection pause_, resume_, quit_;
    vx::Lifetime life_;  // delayed reloads, the waiting window and tracking calls
};

}  // namespace NxSdk
