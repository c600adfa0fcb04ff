/*
 * Chooses which advertisement to show: a loaded network unit first, then a loaded house slot, and
 * when neither is ready it starts loads and answers false. Start comes before the show calls,
 * because it restores the day's count and builds the units; SettingLink gives the base without
 * which no house slot is fetched. Service events enter through the listener set in the constructor
 * and go to the owning unit, which calls back through the host methods to plan a reload or report
 * a reward. The pending reward code ties a showing to its answer on OnAdsResponse.
 */
#include "ads/NxAdsManager.h"

#include <chrono>
#include <ctime>

#include "ads/LCustomAds.h"
#include "ads/NxAdsConfig.h"
#include "ads/NxAdsData.h"
#include "ads/NxAdsInterstitialRule.h"
#include "ads/NxAdsNetworkBanner.h"
#include "ads/NxAdsNetworkInterstitial.h"
#include "ads/NxAdsNetworkNative.h"
#include "ads/NxAdsNetworkVideo.h"
#include "common/NxAnalytics.h"
#include "runtime/HttpClient.h"
#include "runtime/Log.h"
#include "runtime/MainLoop.h"
#include "runtime/Preferences.h"
#include "ui_kit/LPopup.h"
#include "ui_kit/NxSafeArea.h"

namespace NxSdk {

namespace {
NxAdsManager* instance = nullptr;
}  // namespace

// settings_ is declared before random_, so the seed can be read from it here; a fixed seed makes
// the interstitial draws repeatable.
NxAdsManager::NxAdsManager(Deps deps, Settings settings)
    : deps_(std::move(deps)),
      settings_(std::move(settings)),
      random_(settings_.seed.value_or(std::random_device{}())) {
    if (!instance) instance = this;
    for (NxAdsType type : settings_.customTypes)
        nxAdsCustoms_.push_back(std::make_unique<NxAdsCustom>(deps_.http, deps_.renderer, type));
    // The loop does not stop at the first owner: two list entries with the same type and
    // identifier both get the event.
    deps_.sdk.SetListener([this](const vx::AdEvent& event) {
        for (auto& unit : nxAdsNetworks_)
            if (unit->Owns(event)) unit->OnAdEvent(event);
    });
    // The count is written on pause as well as on quit, since a mobile system may end a paused app
    // without a quit. Resume checks the date because midnight may have passed in the background.
    pause_ = deps_.loop.onPause.Connect([this] { SaveCounter(); });
    resume_ = deps_.loop.onResume.Connect([this] { RollOverDate(); });
    quit_ = deps_.loop.onQuit.Connect([this] { SaveCounter(); });
}

NxAdsManager::~NxAdsManager() {
    // The listener holds this pointer, so it is detached before the units go.
    deps_.sdk.SetListener(nullptr);
    if (instance == this) instance = nullptr;
}

// The same text is read twice: here for the settings, and again in CreateUnits for the unit list.
// Fields not set here, such as customTypes and the seed, keep their defaults.
NxAdsManager::Settings NxAdsManager::Settings::FromConfig(std::string_view configText) {
    const NxAdsConfig config = NxAdsConfig::Parse(configText);
    Settings s;
    s.linkAds = config.linkAds;
    s.linkTrack = config.linkTrack;
    s.dataAds = std::string(configText);
    s.bannerPosition = config.bannerPosition;
    s.maxInters = config.maxInters;
    s.maxTimeInters = config.maxTimeInters;
    s.testMode = config.testMode;
    const int shape = config.showBannerType;
    // The range check comes before the cast, so a number such as 7 becomes NORMAL and not an enum
    // value without a name.
    s.showBannerType =
        shape >= 1 && shape <= 3 ? static_cast<NxShowBannerType>(shape) : NxShowBannerType::NORMAL;
    return s;
}

NxAdsManager* NxAdsManager::Instance() {
    return instance;
}

std::string NxAdsManager::SystemToday() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%d%m%Y", &local);
    return text;
}

std::string NxAdsManager::Today() const {
    return deps_.today ? deps_.today() : SystemToday();
}

std::string NxAdsManager::JoinLink(const std::string& base, const std::string& path) {
    if (path.rfind("http://", 0) == 0 || path.rfind("https://", 0) == 0) return path;
    if (base.empty()) return path;
    const bool baseSlash = base.back() == '/';
    const bool pathSlash = !path.empty() && path.front() == '/';
    if (baseSlash && pathSlash) return base + path.substr(1);
    if (!baseSlash && !pathSlash) return base + "/" + path;
    return base + path;
}

// Also resets the no-interstitial flag and the gap timer, so a sign-in rule has to be applied
// after this call.
void NxAdsManager::Start() {
    ignoreInterAds_ = false;
    lastTimeShowInterAds_.reset();
    curDate_ = Today();
    const std::string stored = deps_.prefs.GetString(PREF_INTERS_DATE, "");
    curInters_ = deps_.prefs.GetInt(PREF_INTERS, 0);
    // A stored count holds only for its own date: 4 saved yesterday becomes 0 today, and is
    // written back at once so that count and date agree.
    if (stored.empty() || stored != curDate_) {
        curInters_ = 0;
        SaveCounter();
    }
    allowWaiting_ = true;
    // While this window is open, a house screen is given a positive wait (5 or 10 seconds);
    // afterwards it is given -1.
    deps_.loop.GetScheduler().After(life_, settings_.allowWaitingSeconds, [this] { allowWaiting_ = false; });
    CreateUnits();
    deps_.sdk.Initialize({});
    for (auto& unit : nxAdsNetworks_) {
        if (unit->adsType == NxAdsType::BANNER) {
            unit->SetTestMode(settings_.testMode);  // loads on its first show
        } else {
            unit->LoadAds(settings_.testMode);
        }
    }
}

// Rebuilds the unit list from nothing, so earlier unit pointers become invalid. Empty or
// unreadable data leaves no units, and house slots then do all the work. The list order matters:
// FirstLoaded and the banner calls take the first match.
void NxAdsManager::CreateUnits() {
    nxAdsNetworks_.clear();
    if (settings_.dataAds.empty()) return;
    auto data = vx::ParseRecord<NxAdsData>(settings_.dataAds);
    if (!data) {
        vx::LogWarning("ads", "unit list unreadable: " + data.error);
        return;
    }
    const vx::Vec2 screen = ScreenPixels();
    const float shortSide = std::min(screen.x, screen.y);
    // A screen of 1080 x 2400 gives 2.22, which is tall; 1080 x 1920 gives 1.78, which is not. A
    // screen without a size gives 0 and counts as not tall.
    const float ratio = shortSide > 0 ? std::max(screen.x, screen.y) / shortSide : 0;
    const NxShowBannerType shape = settings_.showBannerType;
    for (const NxAdsDataItem& item : data->admobAds) {
        switch (static_cast<NxAdsType>(item.adsType)) {
            case NxAdsType::BANNER:
                // With either of these shapes, a banner is made only for a tall screen.
                if ((shape == NxShowBannerType::ONLYHIGHTSCREEN ||
                     shape == NxShowBannerType::REPLATENATIVEHIGHTSCREEN) &&
                    ratio < TALL_RATIO)
                    break;
                nxAdsNetworks_.push_back(std::make_unique<NxAdsNetworkBanner>(
                    AsHost(), item.adsKeyIos, item.adsKeyAndroid, TEST_BANNER, settings_.bannerPosition));
                break;
            case NxAdsType::INTERSTITIAL:
                nxAdsNetworks_.push_back(std::make_unique<NxAdsNetworkInterstitial>(
                    AsHost(), NxAdsType::INTERSTITIAL, item.adsKeyIos, item.adsKeyAndroid,
                    TEST_INTERSTITIAL));
                break;
            case NxAdsType::VIDEO:
                nxAdsNetworks_.push_back(std::make_unique<NxAdsNetworkVideo>(
                    AsHost(), NxAdsType::VIDEO, item.adsKeyIos, item.adsKeyAndroid, TEST_REWARDED));
                break;
            case NxAdsType::NATIVE:
                // On a tall screen the banner takes the native slot's place.
                if (shape == NxShowBannerType::REPLATENATIVEHIGHTSCREEN && ratio > TALL_RATIO) break;
                nxAdsNetworks_.push_back(std::make_unique<NxAdsNetworkNative>(
                    AsHost(), NxAdsType::NATIVE, item.adsKeyIos, item.adsKeyAndroid, TEST_NATIVE));
                break;
            // An unknown kind in the data is skipped, and the remaining items are still read.
            default:
                break;
        }
    }
}

// Count and date are stored as a pair, because Start discards a count whose date does not match.
void NxAdsManager::SaveCounter() {
    deps_.prefs.SetInt(PREF_INTERS, curInters_);
    deps_.prefs.SetString(PREF_INTERS_DATE, curDate_);
}

void NxAdsManager::RollOverDate() {
    // No date is known before Start; going on would overwrite the stored count with 0.
    if (curDate_.empty()) return;
    const std::string today = Today();
    if (today == curDate_) return;
    curInters_ = 0;
    curDate_ = today;
    SaveCounter();
}

void NxAdsManager::SettingLink(const std::string& api) {
    apiBase_ = api;
    for (auto& custom : nxAdsCustoms_)
        ReloadCustomAds(*custom);
}

// The link is joined anew for each fetch, so a changed base takes effect at the next one.
void NxAdsManager::ReloadCustomAds(NxAdsCustom& ads) {
    if (apiBase_.empty()) return;  // no backend known yet
    ads.Fetch(JoinLink(apiBase_, settings_.linkAds));
}

// The response is ignored: answered means only that the request is over, not that the server
// accepted it. It also runs when there is no base or id, so a caller waiting for it is not left
// hanging.
void NxAdsManager::CustomTrackAction(const std::string& id, const std::string& action,
                                     std::function<void()> answered) {
    if (apiBase_.empty() || id.empty()) {
        if (answered) answered();
        return;
    }
    vx::HttpRequest request;
    request.method = vx::HttpMethod::Post;
    request.url = JoinLink(apiBase_, settings_.linkTrack);
    request.form = {{"id", id}, {"type", action}};
    request.timeout = std::chrono::seconds(TRACK_TIME_OUT);
    if (deps_.token)
        if (std::string token = deps_.token(); !token.empty()) request.headers = {{"Authorization", token}};
    deps_.http.Send(std::move(request), life_, [answered = std::move(answered)](const vx::HttpResponse&) {
        if (answered) answered();
    });
}

NxAdsCustom* NxAdsManager::GetCustom(NxAdsType type) const {
    for (auto& custom : nxAdsCustoms_)
        if (custom->adsType == type) return custom.get();
    return nullptr;
}

NxAdsNetwork* NxAdsManager::FirstLoaded(NxAdsType type) const {
    for (auto& unit : nxAdsNetworks_)
        if (unit->adsType == type && unit->IsAdsLoaded()) return unit.get();
    return nullptr;
}

NxAdsCustom* NxAdsManager::FirstLoadedCustom(NxAdsType type) const {
    for (auto& custom : nxAdsCustoms_)
        if (custom->adsType == type && custom->IsAdsLoaded()) return custom.get();
    return nullptr;
}

// Repeated calls are harmless for interstitial and video units, which ignore a load while one is
// under way or ready.
void NxAdsManager::LoadUnits(NxAdsType type) {
    for (auto& unit : nxAdsNetworks_)
        if (unit->adsType == type) unit->LoadAds(settings_.testMode);
}

// A slot that is still fetching is left alone, so its running request is not doubled.
void NxAdsManager::RefetchCustoms(NxAdsType type) {
    for (auto& custom : nxAdsCustoms_)
        if (custom->adsType == type && !custom->Fetching()) ReloadCustomAds(*custom);
}

bool NxAdsManager::ShowAdInterstitial(int rate) {
    // Done before the rule is filled in, so that yesterday's full count cannot refuse today's
    // first interstitial.
    RollOverDate();
    if (LCustomAds::IsOpen()) return false;
    NxAdsInterstitialRule rule;
    rule.ignoreInterAds = ignoreInterAds_;
    rule.maxInters = settings_.maxInters;
    rule.maxTimeInters = settings_.maxTimeInters;
    rule.curInters = curInters_;
    if (lastTimeShowInterAds_) rule.secondsSinceLast = deps_.loop.GetClock().Now() - *lastTimeShowInterAds_;
    // The distribution needs n of at least 1, which holds because Allows draws only for a positive
    // rate.
    if (!rule.Allows(rate, [this](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }))
        return false;
    if (NxAdsNetwork* unit = FirstLoaded(NxAdsType::INTERSTITIAL)) {
        unit->ShowAds();
    } else {
        // The network load is for a later call; this call goes on with a house slot if one is
        // ready.
        LoadUnits(NxAdsType::INTERSTITIAL);
        NxAdsCustom* custom = FirstLoadedCustom(NxAdsType::INTERSTITIAL);
        if (!custom) {
            RefetchCustoms(NxAdsType::INTERSTITIAL);
            return false;
        }
        if (!LCustomAds::ShowAds(*custom, allowWaiting_ ? INTERS_WAIT : -1, false)) return false;
    }
    // Reached only after a show was started, so a refusal uses up neither the daily cap nor the
    // minimum gap.
    ++curInters_;
    lastTimeShowInterAds_ = deps_.loop.GetClock().Now();
    SaveCounter();
    return true;
}

bool NxAdsManager::ShowAdReward(const std::string& code) {
    if (LCustomAds::IsOpen()) return false;  // the open one's code stays pending
    // Stored before the show, since the unit may report while ShowAds is still running and a
    // report without a code is dropped.
    rewardCode_ = code;
    if (NxAdsNetwork* unit = FirstLoaded(NxAdsType::VIDEO)) {
        unit->ShowAds();
        return true;
    }
    LoadUnits(NxAdsType::VIDEO);
    NxAdsCustom* custom = FirstLoadedCustom(NxAdsType::VIDEO);
    if (!custom) {
        RefetchCustoms(NxAdsType::VIDEO);
        // Nothing is showing, so the code is dropped; a later report must not answer a request
        // that already returned false.
        rewardCode_.clear();
        return false;
    }
    if (!LCustomAds::ShowAds(*custom, allowWaiting_ ? REWARD_WAIT : -1, true)) {
        rewardCode_.clear();
        return false;
    }
    return true;
}

bool NxAdsManager::ShowAdRewardOrNotice(const std::string& code) {
    if (ShowAdReward(code)) return true;
    ShowNotLoadedNotice();
    return false;
}

void NxAdsManager::ShowNotLoadedNotice() {
    LPopup::OpenPopup("NOTIFICATION", NOT_LOADED_NOTICE);
}

// The code is taken out of the member before the signal runs, so a listener can ask for another
// video at once without losing its new code.
void NxAdsManager::SendRewardCallback(bool isRewarded) {
    if (rewardCode_.empty()) return;  // nothing asked, or already answered
    const std::string code = std::move(rewardCode_);
    rewardCode_.clear();
    if (isRewarded) NxAnalytics::TrackStringParam("ads_reward", code, "rewarded");
    OnAdsResponse.Emit(code, isRewarded);
}

bool NxAdsManager::IsHaveVideoAds() const {
    return FirstLoaded(NxAdsType::VIDEO) != nullptr || FirstLoadedCustom(NxAdsType::VIDEO) != nullptr;
}

// Unlike the two methods above, this starts no load when nothing is ready, and an interstitial
// shown here is not counted.
bool NxAdsManager::ShowAdMobileWait(NxAdsType adsType) {
    NxAdsNetwork* unit = FirstLoaded(adsType);
    if (!unit) return false;
    unit->ShowAds();
    return true;
}

// Only the first banner unit is used. If it has no view yet, ShowAds starts the load, and the room
// it needs is set once the ad has loaded.
void NxAdsManager::ShowAdBanner() {
    if (ignoreInterAds_) return;
    for (auto& unit : nxAdsNetworks_)
        if (unit->adsType == NxAdsType::BANNER) {
            unit->ShowAds();
            break;
        }
    NxSafeArea::EnableOffset();
}

void NxAdsManager::HideAdBanner() {
    for (auto& unit : nxAdsNetworks_)
        if (unit->adsType == NxAdsType::BANNER) {
            unit->HideAds();
            break;
        }
    NxSafeArea::DisableOffset();
}

void NxAdsManager::SetIgnoreIntersAds(bool ignore) {
    ignoreInterAds_ = ignore;
    if (ignore) HideAdBanner();
}

// Any single condition is enough to stop the ads: with the switch on and no flag, 0 points keep
// them and 5 points remove them. Lifting the rule does not bring a hidden banner back;
// ShowAdBanner has to be called.
void NxAdsManager::ApplySignInRule(bool remoteIsAds, long long vipPoints, const std::string& vipFlag) {
    SetIgnoreIntersAds(!(remoteIsAds && vipPoints == 0 && vipFlag != "1"));
}

// The pointer is only compared until it is found in the current list, so a unit destroyed by
// CreateUnits during the delay is never dereferenced.
void NxAdsManager::ReloadLater(NxAdsNetwork& unit, double seconds) {
    NxAdsNetwork* target = &unit;
    deps_.loop.GetScheduler().After(life_, seconds, [this, target] {
        for (auto& u : nxAdsNetworks_)
            if (u.get() == target) target->LoadAds(settings_.testMode);
    });
}

vx::Vec2 NxAdsManager::ScreenPixels() const {
    return deps_.loop.GetStage().Screen().pixels;
}

void NxAdsManager::SetBannerOffset(float x, float y, bool apply) {
    NxSafeArea::SetOffset(x, y, apply);
}

}  // namespace NxSdk
