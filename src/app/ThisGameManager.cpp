/*
 * Joins one-way requests to their answers: the sequence coroutine sends requests,
 * OnWebServiceResponse later writes the answers into the store and raises flags in awaited_, and
 * the coroutine wakes on those flags. Generation number, running and done flags and awaited
 * answers are shared by both sides, and StopSequence resets them together before a new start,
 * after a time-out and on sign-out. Links and tapped notifications are parked in pendingAction_
 * and run when the sequence ends. Pause and resume compare two clock readings to choose between
 * carrying on and signing out through GotoLogin.
 */
#include "app/ThisGameManager.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <exception>

#include "ads/AdsCode.h"
#include "ads/NxAdsManager.h"
#include "assets/AssetManager.h"
#include "assets/NxAudioController.h"
#include "backend/APICode.h"
#include "backend/DatabaseManager.h"
#include "backend/GameWebService.h"
#include "backend/NxWebServiceController.h"
#include "backend/StoreEnums.h"
#include "common/NxAnalytics.h"
#include "common/NxCloudManager.h"
#include "common/NxSystemNotifyManager.h"
#include "puzzle/PuzzleSelection.h"
#include "runtime/JsonRecord.h"
#include "runtime/Log.h"
#include "runtime/MainLoop.h"
#include "runtime/services/SocialSignIn.h"
#include "shell/EventPopupRecords.h"
#include "shell/RewardStrings.h"
#include "shell/SSystemNotifyData.h"
#include "ui_kit/NxLayerController.h"
#include "ui_kit/NxNotifyController.h"

namespace vexaquz {

namespace {

using NxSdk::WebService::NxWebServiceStatus;

constexpr const char* TAG = "lifecycle";
constexpr const char* NOTICE_SIGN_IN_FAILED = "50_PopupContents/SI_FAIL";
constexpr const char* NOTICE_DISCONNECTED = "50_PopupContents/SYS_ERROR_DISCONNECT";
// Looked for as a part of a bag item's img_id, not as the whole of it, to find the item that
// carries the energy count.
constexpr const char* ENERGY_IMG_ID = "energie";

// Not an owner: the first manager sets it and that manager's destructor clears it. The methods
// below compare it with this to tell the manager in charge from an inert one.
ThisGameManager* instance = nullptr;

// Without a notify controller the message is dropped, so callers need no check of their own.
void Notice(const char* key) {
    if (auto* toasts = NxSdk::NxNotifyController::Instance())
        toasts->AddNotify(key, NxSdk::TypeNotify::Error);
}

// Makes the action's value for analytics. The lambda takes unsigned char because std::tolower is
// undefined for negative values, which a plain char can hold.
std::string LowerName(AutoActionType type) {
    std::string name(ToName(type));
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name;
}

}  // namespace

ThisGameManager::ThisGameManager(Deps deps) : vx::Node("ThisGameManager"), deps_(std::move(deps)) {
    if (instance) {
        // A second manager of the scene stays inert; the first one is in charge.
        vx::LogWarning(TAG, "a second lifecycle manager was made; it does nothing");
        return;
    }
    // Set before the listeners below are connected, so a callback that asks for Instance() finds
    // this manager.
    instance = this;
    Become(this);

    webListener_ = deps_.web.AddListener(
        [this](const std::string& code, NxWebServiceStatus status, const std::string& data,
               const std::string&) { OnWebServiceResponse(code, status, data); });
    if (deps_.ads)
        adsListener_ = deps_.ads->AddListener(
            [this](const std::string& code, bool rewarded) { OnRewardedAdsResult(code, rewarded); });
    vx::MainLoop& loop = deps_.loop;
    pauseConnection_ = loop.onPause.Connect([this] { OnPause(); });
    resumeConnection_ = loop.onResume.Connect([this] { OnResume(); });
    quitConnection_ = loop.onQuit.Connect([this] { OnQuit(); });
    if (deps_.cloud) deps_.cloud->OnDynamicLinkRecieved = [this] { OnLinkReceived(); };
    // The link event of the push-link service is heard and needs nothing here.

    NxSdk::NxAnalytics::TrackVersionRunning();
    NxSdk::NxAnalytics::TrackPlatformRunning();
    isCreateSystemNotify = false;
    StartPlaytime();
}

// A second, inert manager leaves at once; otherwise its end would remove the link callback and the
// instance of the one in charge. The link callback is cleared by hand because it captures this and
// the cloud manager holds it.
ThisGameManager::~ThisGameManager() {
    if (instance != this) return;
    if (deps_.cloud) deps_.cloud->OnDynamicLinkRecieved = nullptr;
    Leave(this);
    instance = nullptr;
}

ThisGameManager* ThisGameManager::Instance() {
    return instance;
}

// Can return null when no controller was given and none exists yet, so callers test the result.
// They ask again after a wait instead of keeping the pointer.
NxSdk::NxLayerController* ThisGameManager::Layers() const {
    return deps_.layers ? deps_.layers : NxSdk::NxLayerController::Instance();
}

DateTime ThisGameManager::ServerNow() const {
    if (deps_.serverNow) return deps_.serverNow();
    return deps_.store.UpdateServerTime();
}

// Rests on the store's sign-in type alone. ForgetPlayerData sets it to NONE, and from then on
// answers are ignored and parked actions do not run.
bool ThisGameManager::SignedIn() const {
    return deps_.store._signinType != SigninType::NONE;
}

void ThisGameManager::RecountEventBadge() {
    if (deps_.screens.recountEventBadge) deps_.screens.recountEventBadge();
}

// --- The post-sign-in sequence ---

void ThisGameManager::StartWaitGoMainMenu() {
    if (instance != this) return;
    // Never two at once: a new sign-in replaces a sequence still running.
    StopSequence();
    // StopSequence has already raised the number, so a first start goes from 0 to 1 there and to 2
    // here. The deadline and the coroutine both carry the 2 and count as stale once the member
    // differs.
    const std::uint64_t generation = ++generation_;
    sequenceRunning_ = true;
    sequenceLife_ = std::make_unique<vx::Lifetime>();
    vx::Scheduler& scheduler = deps_.loop.GetScheduler();
    // Our own deadline: the loading indicator can be hidden by anyone (a failed request does it).
    deadlineTask_ = scheduler.After(*sequenceLife_, SEQUENCE_DEADLINE_SECONDS,
                                    [this, generation] { SequenceFailed(generation); });
    scheduler.Start(*sequenceLife_, [this, generation] { return IEWaitToGoMainMenu(generation); });
}

// Runs as a coroutine on the scheduler. Any wait can outlast a sign-out or a new sign-in, so the
// check of current() after a wait must stay: without it a stale run would send requests and open
// layers for the wrong player.
vx::Steps ThisGameManager::IEWaitToGoMainMenu(std::uint64_t generation) {
    auto current = [this, generation] { return generation == generation_ && sequenceRunning_; };
    DatabaseManager& store = deps_.store;

    // Step 1. The loading indicator (its own auto-hide no longer decides anything).
    if (auto* layers = Layers()) layers->ShowLoading(true);

    // Step 2. Bag and catalogue; wait for this sequence's bag answer.
    awaited_.bagSent = awaited_.shopSent = true;
    // The Sent flags go up before the requests, because OnWebServiceResponse counts an answer only
    // while its Sent flag is set. The two answers may come in either order: a catalogue that
    // arrives before the bag leaves awaited_.shop true, and the wait in step 3 then passes at
    // once.
    GameWebService::SendUserBagGetRequest();
    GameWebService::SendShopGetRequest(-1);
    co_await vx::WaitUntil{[this] { return awaited_.bag; }};
    if (!current()) co_return;

    // Step 3. The catalogue, then the gift timers.
    co_await vx::WaitUntil{[this] { return awaited_.shop; }};
    if (!current()) co_return;
    awaited_.freeGoldSent = true;
    GameWebService::SendGetFreeGoldCheckRequest();
    co_await vx::WaitUntil{[this] { return awaited_.freeGold; }};
    if (!current()) co_return;

    // Step 4. The deadline is met.
    deps_.loop.GetScheduler().Cancel(deadlineTask_);
    deadlineTask_ = 0;
    if (auto* layers = Layers()) layers->HideLoading();
    if (deps_.catalogue) {
        if (NxSdk::AssetManager* catalogue = deps_.catalogue())
            catalogue->LoadChessResource(store.GetBoardUsing(), {});
    }
    GameWebService::SendEventListRequest();
    // Yields until the frame ends, so the requests of steps 4 and 5 do not all go out in one
    // frame.
    co_await vx::WaitEndOfFrame{};
    if (!current()) co_return;

    // Step 5. The daily record and the energy.
    GameWebService::SendGetVexaDaily();
    GameWebService::SendGetVexaEnergie();
    co_await vx::WaitEndOfFrame{};
    if (!current()) co_return;

    // Step 6. A generated name is replaced first.
    if (GameLinks::AllowRename(store._user.display_name)) {
        NxSdk::NxLayerController* layers = Layers();
        if (layers && layers->ShowLayer(KEY_UPDATE_NAME)) {
            // Waits for the layer to go, however it was closed. The controller is looked up on
            // each test, and a missing one ends the wait too, so the sequence cannot hang here.
            co_await vx::WaitUntil{[this] {
                NxSdk::NxLayerController* l = Layers();
                return !l || !l->IsLayerExisted(KEY_UPDATE_NAME);
            }};
            if (!current()) co_return;
        }
    }

    // Step 7. First sign-in date of a guest (kept once written), then the link or notification
    // that opened the app.
    if (store._signinType == SigninType::GUEST && store._userCache &&
        store._userCache->firstSignInTime.empty())
        store._userCache->AddFirstSignInTime(ServerNow());
    // A waiting link goes before the launch notification, which is then left unread for this run
    // of the sequence. Either way the action is only parked for now, since sequenceDone_ is still
    // false; the end of step 9 carries it out.
    if (NxSdk::NxCloudManager::_dynamicAction.empty())
        ReadLaunchNotification();
    else
        OnLinkReceived();

    // Step 8. The daily reward, unless claimed or shown today.
    if (store._userCache && !store._userCache->GetEventByType(GameEventType::DAILY_REWARD)
                                 .IsReceivedOrShowPopuped(ServerNow(), true)) {
        GameWebService::SendEventDailyRewardCheckRequest();
        // A fixed pause, not a wait for the answer: it gives the daily reward popup time to open
        // before the next checks, and the sequence goes on even if no answer comes.
        co_await vx::WaitSeconds{DAILY_REWARD_WAIT_SECONDS};
        if (!current()) co_return;
    }
    co_await vx::WaitEndOfFrame{};
    if (!current()) co_return;

    // Step 9. Level gifts, then the first-purchase gift unless claimed or shown once.
    GameWebService::SendEventLevelUpCheckRequest();
    // With no user cache this is false and the check is sent, unlike the daily reward in step 8,
    // which is skipped without a cache.
    const bool firstPayDone = store._userCache && store._userCache->GetEventByType(GameEventType::FIRST_PAY)
                                                      .IsReceivedOrShowPopuped(ServerNow(), false);
    if (!firstPayDone) {
        co_await vx::WaitEndOfFrame{};
        if (!current()) co_return;
        GameWebService::SendEventFirstPayCheckRequest();
    }
    // Both flags must change before RunPendingAction, which returns without acting while
    // sequenceDone_ is false.
    sequenceRunning_ = false;
    sequenceDone_ = true;
    RunPendingAction();
}

// Called by the deadline task. The test at the top makes it harmless for a sequence that has ended
// or been replaced. Otherwise the player gets a notice and goes back to sign-in with the
// remembered password kept.
void ThisGameManager::SequenceFailed(std::uint64_t generation) {
    if (generation != generation_ || !sequenceRunning_) return;
    vx::LogWarning(TAG, "the post-sign-in sequence did not finish in time");
    Notice(NOTICE_SIGN_IN_FAILED);
    StopSequence();
    StopPlaytime();
    GotoLogin(false);
    // The run goes on at the sign-in screen: its playtime is counted again.
    StartPlaytime();
}

// Raising the number is what stops a coroutine that is still suspended: if it started as 2 and a
// sign-out makes the number 3, its next current() is false and it returns. Clearing sequenceDone_
// also makes new actions wait for the next sequence. Calling this twice, as a time-out does
// through GotoLogin, only raises the number again.
void ThisGameManager::StopSequence() {
    ++generation_;
    sequenceRunning_ = false;
    sequenceDone_ = false;
    // Clears the Sent flags as well, so an answer that arrives between two sequences may still
    // update the store but does not count for the next one.
    awaited_ = {};
    deadlineTask_ = 0;
    // Dropped, not run: the scheduler lets go of the sequence and its deadline on its next pass.
    sequenceLife_.reset();
}

// --- Answers ---

void ThisGameManager::OnWebServiceResponse(const std::string& code, NxWebServiceStatus status,
                                           const std::string& data) {
    // A failed request raises no awaited flag. If it was one the sequence waits for, the sequence
    // stays where it is until its deadline ends it.
    if (status != NxWebServiceStatus::OK) return;
    // A late answer for a player who signed out changes nothing and opens nothing.
    if (!SignedIn()) return;
    DatabaseManager& store = deps_.store;
    // Keeps a standard exception from one bad answer from passing into the web service that calls
    // this listener; it is logged with the answer's code instead.
    try {
        if (code == APICode::USER_BAG) {
            auto bag = vx::ParseRecord<DBagList>(data);
            if (!bag) {
                vx::LogWarning(TAG, "unreadable bag: " + bag.error);
                return;
            }
            store.SetUserItem(*bag);
            // Raised after the store holds the new bag, so the steps that follow can read it. An
            // unreadable bag returns earlier and leaves the flag down, which leads to the
            // deadline.
            if (awaited_.bagSent) awaited_.bag = true;
        } else if (code == APICode::SHOP_LIST) {
            // An empty catalogue is an answer too.
            std::vector<DShopItem> items;
            // A blank body or exactly "null" skips the parser and stores an empty list. Any other
            // text must parse, or the old catalogue stays and the flag is not raised.
            if (data.find_first_not_of(" \t\r\n") != std::string::npos && data != "null") {
                auto parsed = vx::ParseRecord<std::vector<DShopItem>>(data);
                if (!parsed) {
                    vx::LogWarning(TAG, "unreadable shop catalogue: " + parsed.error);
                    return;
                }
                items = std::move(*parsed);
            }
            store.SetShopItems(std::move(items));
            if (awaited_.shopSent) awaited_.shop = true;
        } else if (code == APICode::FREE_GOLD_CHECK) {
            // The menu bar stores the timers; the sequence only needs to know they came.
            if (awaited_.freeGoldSent) awaited_.freeGold = true;
        } else if (code == APICode::VEXA_ENERGIE) {
            auto energy = vx::ParseRecord<DPuzzleEnergie>(data);
            if (!energy) {
                vx::LogWarning(TAG, "unreadable energy record: " + energy.error);
                return;
            }
            // The game-wide puzzle state sets the count and the bar follows it; kept here is when
            // the next point comes, for the "full" notification.
            energy_ = *energy;
            // The record's countdown runs from its arrival, so SecondsUntilEnergyFull needs this
            // time to subtract what has passed since.
            energyAt_ = ServerNow();
        } else if (code == APICode::LEVELUPREWARD_CHECK) {
            if (!store.SetLevelReward(data)) vx::LogWarning(TAG, "unreadable level rewards");
            RecountEventBadge();
        } else if (code == APICode::LEVELUPREWARD_RECEIVE) {
            RecountEventBadge();
        } else if (code == APICode::EVENT_FIRSTPAY_CHECK) {
            auto record = vx::ParseRecord<DEventFisrtPurchase>(data);
            if (!record) return;
            // A gift already claimed is noted in the cache, where step 9 looks before it asks
            // again. An unclaimed one opens its popup only if the main menu is the current layer;
            // on another layer the answer is dropped, so it does not interrupt a game.
            if (record->isReceived) {
                if (store._userCache)
                    store._userCache->SetEventReceivedByType(GameEventType::FIRST_PAY, ServerNow());
            } else if (auto* layers = Layers(); layers && layers->IsCurrentLayer(KEY_MAIN_MENU)) {
                // The record is put in place before the layer is shown, so it is there from the
                // moment the popup opens. The daily reward below keeps the same order.
                EventPopupRecords::firstPurchase = *record;
                layers->ShowLayer(KEY_EVENT_FIRST_PURCHASE);
            }
        } else if (code == APICode::EVENT_DAILYREWARD_CHECK) {
            auto record = vx::ParseRecord<DEventDailyReward>(data);
            if (!record) return;
            if (record->received) {
                if (store._userCache)
                    store._userCache->SetEventReceivedByType(GameEventType::DAILY_REWARD, ServerNow());
            } else if (auto* layers = Layers(); layers && layers->IsCurrentLayer(KEY_MAIN_MENU)) {
                EventPopupRecords::dailyReward = *record;
                layers->ShowLayer(KEY_EVENT_DAILY_REWARD);
            }
        } else if (code == APICode::EVENT_FIRSTPAY_RECEIVED) {
            if (store._userCache)
                store._userCache->SetEventReceivedByType(GameEventType::FIRST_PAY, ServerNow());
            RecountEventBadge();
        } else if (code == APICode::EVENT_DAILYREWARD_RECEIVED) {
            if (store._userCache)
                store._userCache->SetEventReceivedByType(GameEventType::DAILY_REWARD, ServerNow());
            RecountEventBadge();
        }
    } catch (const std::exception& e) {
        vx::LogError(TAG, "answer '" + code + "' could not be applied: " + e.what());
    }
}

// An advertisement that was not watched to the end, or that belongs to another code, claims
// nothing. The loading indicator goes up before the request so that it covers the wait for the
// answer.
void ThisGameManager::OnRewardedAdsResult(const std::string& code, bool rewarded) {
    if (!rewarded) return;
    if (code != AdsCode::FREE_GOLD && code != AdsCode::FREE_HEART) return;
    if (auto* layers = Layers()) layers->ShowLoading();
    if (code == AdsCode::FREE_GOLD)
        GameWebService::SendGetFreeGoldRequest();
    else
        GameWebService::SendGetFreeHeartRequest();
}

// --- Sign-out ---

void ThisGameManager::GotoLogin(bool forgetCredentials) {
    // The sequence stops first, so it cannot go on with a store that is being emptied. The parked
    // action goes with it, or the next player would be taken to the previous one's shop or puzzle.
    StopSequence();
    pendingAction_.reset();
    if (deps_.screens.hideMenu) deps_.screens.hideMenu();
    deps_.web.SetToken("");
    // The idle sign-out and the sequence time-out pass false, which keeps the password for the
    // next sign-in.
    if (forgetCredentials) deps_.store.ClearPassword();
    if (deps_.social && deps_.social->IsSignedIn()) deps_.social->SignOut();
    ForgetPlayerData();
    if (auto* layers = Layers()) layers->GotoLogin();
}

void ThisGameManager::ForgetPlayerData() {
    DatabaseManager& store = deps_.store;
    store.SaveLocalData();  // the leaving player's cache reaches the disk first
    // Comes after the save above and before the clearing below. From here SignedIn() is false, so
    // a late answer cannot fill the lists again.
    store._signinType = SigninType::NONE;
    store._items.data.clear();
    store._shopItems.reset();
    store._freeGold = {};
    store._events = {};
    store._levelReward = {};
    // Otherwise the next player's time to full energy would be worked out from this player's
    // countdown until a new record arrives.
    energy_.reset();
    if (deps_.screens.clearGiftTimers) deps_.screens.clearGiftTimers();
}

// --- Pause, resume, quit ---

void ThisGameManager::OnPause() {
    lastTimePause = deps_.loop.GetClock().Now();
    ScheduleSystemNotify();
    // Saved here as well as on quit, because a mobile platform may end a paused app without a
    // quit.
    NxSdk::NxAnalytics::SaveTrackLog();
}

void ThisGameManager::OnResume() {
    // A resume with no pause before it does nothing. The time is cleared once read, so a second
    // resume in a row is ignored too.
    if (!lastTimePause) return;
    const double away = deps_.loop.GetClock().Now() - *lastTimePause;
    lastTimePause.reset();
    // The limits are strict and independent. After 600 seconds away the player stays signed in;
    // after 700 the player is signed out but the playtime count runs on; after 1000 both the
    // sign-out and the playtime restart happen.
    if (away > IDLE_SIGN_OUT_SECONDS && SignedIn()) {
        // Keeps the remembered credentials: the sign-in screen signs in again by itself.
        GotoLogin(false);
        Notice(NOTICE_DISCONNECTED);
    }
    if (away > PLAYTIME_RESTART_SECONDS) StartPlaytime();
    // Lowered so that the next pause plans notifications afresh. Those planned for this absence
    // are removed, as the player is back.
    isCreateSystemNotify = false;
    if (deps_.notifications) deps_.notifications->RemoveAllNotification();
}

void ThisGameManager::OnQuit() {
    // Does nothing if a pause has already planned the notifications and no resume came in between.
    ScheduleSystemNotify();
    NxSdk::NxAnalytics::SaveTrackLog();
    StopPlaytime();
}

// --- Local notifications ---

double ThisGameManager::SecondsUntilEnergyFull(DateTime now) const {
    // The count is read from the bag: the first item of product type PUZZLE whose img_id contains
    // "energie" carries it as text in time_expire. With no such item, or text that is not a
    // number, the count is 0.
    const SGameConfig& config = deps_.store._gameConfig;
    const std::int32_t max = config.maxHeart;
    std::int64_t n = 0;
    for (const DBagItem& item : deps_.store._items.data)
        if (item.productType == ToInt(ProductType::PUZZLE) &&
            item.img_id.find(ENERGY_IMG_ID) != std::string::npos) {
            n = vx::IntegerTextOr<std::int64_t>(item.time_expire, 0);
            break;
        }
    if (n >= max) return 0;
    // A negative period in the configuration counts as 0, so the result cannot fall below zero.
    const double perPoint = std::max<std::int32_t>(config.timeAddHeart, 0);
    const std::int64_t missing = max - n;
    // The next point comes at the record's countdown from when it arrived, then one a period.
    if (energy_) {
        const double countdown = energy_->GetCountDown();
        if (countdown > 0) {
            // With a maximum of 5, a count of 3, a period of 600 and a countdown of 200 that
            // arrived 50 seconds ago, the next point is 150 seconds away and the other one 600
            // more: 750 in all. If the countdown has run out, next turns negative and shortens the
            // rest; the outer max stops at 0.
            const double next = countdown - static_cast<double>(SecondsBetween(energyAt_, now));
            return std::max(0.0, next + perPoint * static_cast<double>(missing - 1));
        }
    }
    // Without a usable countdown a full period is assumed for every missing point: 2 missing at
    // 600 seconds give 1200.
    return perPoint * static_cast<double>(missing);
}

void ThisGameManager::ScheduleSystemNotify() {
    if (isCreateSystemNotify) return;
    // Raised even when there is no notification centre. Pause and quit both come here, and the
    // flag keeps one absence from being planned twice.
    isCreateSystemNotify = true;
    NxSdk::NxSystemNotifyManager* center = deps_.notifications;
    if (!center) return;

    SystemNotifyPlan::Timers timers;
    const DateTime now = ServerNow();
    const DFreeGold& gifts = deps_.store._freeGold;
    // Computed now from server time: the bar's own timers stop while a puzzle is played.
    timers.goldSeconds = static_cast<double>(gifts.CountdownGold(now));
    timers.heartSeconds = static_cast<double>(gifts.CountdownHeart(now));
    timers.fullSeconds = SecondsUntilEnergyFull(now);
    timers.secondsSinceOpen = center->GetSecondFromOpenApp();
    // The plan works out the entries from the configured notifications and the timers; the
    // function passed in only turns an entry into a notification of the centre.
    SystemNotifyPlan::Run(deps_.store._gameConfig.systemNotifies, timers,
                          [center](const SystemNotifyPlan::Entry& e) {
                              return center->CreateNotification(e.index, e.config->title, e.config->sub,
                                                                e.config->content, e.payload, e.seconds);
                          });
}

// --- Playtime ---

void ThisGameManager::StartPlaytime() {
    playtimeCount_ = 0;
    // Replacing the lifetime drops a task that is still running, so a restart does not leave two
    // tasks counting. The first report comes one full step later, not at once.
    playtimeLife_ = std::make_unique<vx::Lifetime>();
    deps_.loop.GetScheduler().Every(*playtimeLife_, PLAYTIME_STEP_SECONDS, [this] {
        // The count goes from 1 to 30 and then back to 1: the first step reports "15min", the
        // second "30min", the thirtieth "450min" and the one after it "15min" again. The 15 below
        // is PLAYTIME_STEP_SECONDS in minutes, so the two must change together.
        playtimeCount_ = playtimeCount_ >= PLAYTIME_STEPS ? 1 : playtimeCount_ + 1;
        NxSdk::NxAnalytics::TrackNoParam(std::to_string(playtimeCount_ * 15) + "min", "timeonline");
    });
}

void ThisGameManager::StopPlaytime() {
    // The null pointer is also what PlaytimeRunning() reads as stopped.
    playtimeLife_.reset();
    playtimeCount_ = 0;
}

// --- Links and notifications ---

void ThisGameManager::OnLinkReceived() {
    // Called by the cloud manager when a link comes in and by step 7 for one that was already
    // waiting. The text is copied and the shared one cleared before anything is done with it, so
    // the same link does not act again at the next sign-in; an unreadable link is used up as well.
    const std::string link = NxSdk::NxCloudManager::_dynamicAction;
    if (link.empty()) return;
    NxSdk::NxCloudManager::_dynamicAction.clear();
    if (std::optional<GameAction> action = GameLinks::ParseActionLink(link)) {
        // Tracked before RequestAction sorts the actions, so those it does not carry out are still
        // counted.
        if (action->action > 0)
            NxSdk::NxAnalytics::TrackStringParam("open_dynamiclink", "action",
                                                 LowerName(static_cast<AutoActionType>(action->action)));
        RequestAction(*action);
    }
}

void ThisGameManager::ReadLaunchNotification() {
    // The notification that opened the app counts once per run, not on every sign-in.
    if (launchNotificationRead_ || !deps_.notifications) return;
    // Set before the payload is read, so an empty or unreadable one is not tried again at a later
    // sign-in.
    launchNotificationRead_ = true;
    std::optional<std::string> payload = deps_.notifications->GetLastRespondedData();
    if (!payload || payload->empty()) return;
    auto data = vx::ParseRecord<SSystemNotifyData>(*payload);
    if (!data) return;  // an unreadable payload is ignored
    NxSdk::NxAnalytics::TrackStringParam("local_notification", "notify", data->key);
    if (data->action > 0) {
        NxSdk::NxAnalytics::TrackStringParam("open_dynamiclink", "action",
                                             LowerName(static_cast<AutoActionType>(data->action)));
        RequestAction(GameAction{data->action, data->param});
    }
}

void ThisGameManager::RequestAction(const GameAction& action) {
    if (action.action != static_cast<int>(AutoActionType::SHOP) &&
        action.action != static_cast<int>(AutoActionType::PUZZLE))
        return;  // the others only count in analytics
    // A puzzle action needs its parameter to know which puzzle to open; the shop needs none.
    if (action.action == static_cast<int>(AutoActionType::PUZZLE) && action.param.empty()) return;
    // There is one slot: a newer action replaces one still waiting.
    pendingAction_ = action;
    if (sequenceDone_) RunPendingAction();
}

void ThisGameManager::RunPendingAction() {
    if (!pendingAction_ || !sequenceDone_ || !SignedIn()) return;
    // Copied and cleared before anything opens, so a call that comes back here while a layer is
    // being shown finds nothing left to run.
    const GameAction action = *pendingAction_;
    pendingAction_.reset();
    NxSdk::NxLayerController* layers = Layers();
    if (action.action == static_cast<int>(AutoActionType::SHOP)) {
        if (deps_.screens.openTabShop)
            deps_.screens.openTabShop(0);
        else if (layers)
            layers->ShowLayer(KEY_SHOP);
    } else if (action.action == static_cast<int>(AutoActionType::PUZZLE)) {
        // The puzzle is chosen before its layer is shown, so the choice is in place when the
        // screen opens.
        PuzzleSelection::Select(action.param, false);
        if (layers) layers->ShowLayer(KEY_GAME_PUZZLE);
    }
}

// --- Menus and music ---

void ThisGameManager::ReloadPackageDone() {
    NxSdk::NxLayerController* layers = Layers();
    if (!layers) return;
    // Asks whether the layers exist, not which one is in front, so a main menu under the puzzle
    // screen is refreshed too and both branches can run in one call. The energy answer comes back
    // through OnWebServiceResponse and renews the countdown.
    if (layers->IsLayerExisted(KEY_MAIN_MENU)) {
        if (deps_.screens.loadPuzzleInfo) deps_.screens.loadPuzzleInfo();
        GameWebService::SendGetVexaEnergie();
    }
    if (layers->IsLayerExisted(KEY_GAME_PUZZLE) && deps_.screens.reloadPuzzleItems)
        deps_.screens.reloadPuzzleItems();
}

void ThisGameManager::PlayMusicBackground() {
    PlayMusic(false);
}

void ThisGameManager::PlayMusicBattle() {
    PlayMusic(true);
}

// A random clip of the catalogue goes first. With no catalogue, or none of the wanted kind in it,
// a track is chosen by name instead.
void ThisGameManager::PlayMusic(bool battle) {
    if (!deps_.audio) return;
    NxSdk::AssetManager* catalogue = deps_.catalogue ? deps_.catalogue() : nullptr;
    NxSdk::NxAudioClipPtr clip;
    if (catalogue) clip = battle ? catalogue->GetRandomMusicBattle() : catalogue->GetRandomMusicBackground();
    if (clip) {
        deps_.audio->PlayMusic(std::move(clip));
        return;
    }
    // Both ends of the range are included, so the name is "battle1" or "battle2", or "background1"
    // or "background2".
    const int which = std::uniform_int_distribution<int>(1, 2)(random_);
    deps_.audio->PlayMusic((battle ? "battle" : "background") + std::to_string(which));
}

// --- Shared helpers ---

std::vector<std::optional<DRewardItem>> ThisGameManager::GetRewardsFromString(std::string_view items) {
    // This helper and those after it are static and use no state of the manager, so they also work
    // while no manager exists.
    return RewardStrings::GetRewardsFromString(items);
}

std::optional<DRewardItem> ThisGameManager::GetRewardFromString(std::string_view strItem) {
    return RewardStrings::GetRewardFromString(strItem);
}

DRewardItem ThisGameManager::GetRewardGold(std::string_view gold, std::string_view imgId) {
    return RewardStrings::GetRewardGold(gold, imgId);
}

std::string ThisGameManager::GetRewardGoldImage(std::int64_t gold) {
    return RewardStrings::GetRewardGoldImage(gold);
}

std::string ThisGameManager::GetRewardGoldImage(std::string_view gold) {
    return RewardStrings::GetRewardGoldImage(gold);
}

std::string ThisGameManager::GetActionLink(std::string_view param, std::int32_t actionType) {
    return GameLinks::GetActionLink(param, actionType);
}

std::string ThisGameManager::GetStorageLink(std::string_view folderName, std::string_view filename) {
    return GameLinks::GetStorageLink(folderName, filename);
}

}  // namespace vexaquz
