#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "backend/DPaymentDone.h"
#include "backend/NxWebServiceRecords.h"
#include "backend/ServerDate.h"
#include "board/ChessTypes.h"
#include "puzzle/DPuzzleEnergie.h"
#include "runtime/Lifetime.h"
#include "runtime/Node.h"
#include "runtime/Scheduler.h"
#include "runtime/Signal.h"
#include "shell/GameLifecycle.h"
#include "shell/GameLinks.h"
#include "shell/SystemNotifyPlan.h"

namespace vx {
class MainLoop;
class SocialSignIn;
}  // namespace vx

namespace NxSdk {
class AssetManager;
class NxAdsManager;
class NxAudioController;
class NxCloudManager;
class NxLayerController;
class NxSystemNotifyManager;
namespace WebService {
class NxWebServiceController;
}
}  // namespace NxSdk

namespace vexaquz {

class DatabaseManager;

// The one object of the main scene that stays in charge for the whole run: it applies the
// backend answers that concern the whole game (bag, catalogue, energy, level rewards, the event
// checks), runs the post-sign-in sequence, handles pause, resume and quit (local notifications,
// idle sign-out, playtime statistics), acts on links and tapped notifications, and chooses the
// music. A child of the main scene; Instance() is it while it lives.
//
// The sequence has its own 30-second deadline from its start to step 4 and waits for answers
// to its own requests (an empty catalogue is an answer). A sign-out cancels it (each run has a
// generation number; a stale one does nothing), and sign-out forgets the previous player's bag,
// catalogue and gift timers. Absences are measured on the loop's monotonic clock.
class ThisGameManager : public vx::Node, public GameLifecycle {
public:
    static constexpr double SEQUENCE_DEADLINE_SECONDS = 30;
    static constexpr double IDLE_SIGN_OUT_SECONDS = 600;
    static constexpr double PLAYTIME_RESTART_SECONDS = 900;
    static constexpr double PLAYTIME_STEP_SECONDS = 900;
    static constexpr int PLAYTIME_STEPS = 30;
    static constexpr double DAILY_REWARD_WAIT_SECONDS = 0.5;

    static constexpr const char* KEY_MAIN_MENU = "LMainMenu";
    static constexpr const char* KEY_UPDATE_NAME = "LUpdateName";
    static constexpr const char* KEY_SHOP = "LShop";
    static constexpr const char* KEY_GAME_PUZZLE = "LGamePuzzle";
    static constexpr const char* KEY_EVENT_FIRST_PURCHASE = "LEventFirstPurchase";
    static constexpr const char* KEY_EVENT_DAILY_REWARD = "LEventDailyReward";

    // What the manager asks of the screens above the shell (the menu bar, the shop, the puzzle
    // screen). Each may be empty; the app wires them to MenuBarController and the screens.
    struct Screens {
        std::function<void()> hideMenu;
        // The energy counter and its time to full (LoadPuzzleInfo).
        std::function<void()> loadPuzzleInfo;
        std::function<void()> recountEventBadge;
        // Forget the gift timers of a player who signed out.
        std::function<void()> clearGiftTimers;
        // The shop on a tab; empty opens "LShop" by key.
        std::function<void(int)> openTabShop;
        // The puzzle screen reloads its item counts.
        std::function<void()> reloadPuzzleItems;
    };

    struct Deps {
        Deps(vx::MainLoop& l, NxSdk::WebService::NxWebServiceController& w, DatabaseManager& s)
            : loop(l), web(w), store(s) {}

        vx::MainLoop& loop;
        NxSdk::WebService::NxWebServiceController& web;
        DatabaseManager& store;
        NxSdk::NxLayerController* layers = nullptr;  // null: NxLayerController::Instance()
        NxSdk::NxSystemNotifyManager* notifications = nullptr;
        NxSdk::NxCloudManager* cloud = nullptr;
        NxSdk::NxAudioController* audio = nullptr;
        std::function<NxSdk::AssetManager*()> catalogue;
        vx::SocialSignIn* social = nullptr;
        NxSdk::NxAdsManager* ads = nullptr;  // rewarded-video results
        // Server now; the store's (its bag's server time moved on by the local clock) when empty.
        std::function<DateTime()> serverNow;
        Screens screens;
    };

    explicit ThisGameManager(Deps deps);
    ~ThisGameManager() override;
    ThisGameManager(const ThisGameManager&) = delete;
    ThisGameManager& operator=(const ThisGameManager&) = delete;

    static ThisGameManager* Instance();

    // --- GameLifecycle ---
    void StartWaitGoMainMenu() override;
    void GotoLogin(bool forgetCredentials) override;
    void ReloadPackageDone() override;
    void PlayMusicBackground() override;
    void PlayMusicBattle() override;

    // Local notifications for the current absence (once until the next resume).
    void ScheduleSystemNotify();
    // A rewarded advertisement ended: "freegold" / "freeheart" watched to the end claim the gift.
    void OnRewardedAdsResult(const std::string& code, bool rewarded);
    // A link or tapped notification asks for an action: done once the sequence has finished
    // (at once when it has), and only for a signed-in player.
    void RequestAction(const GameAction& action);

    // The times the "full" energy notification and the bar use, at server now: seconds until the
    // energy is full, from the last energy record and the bag's count.
    double SecondsUntilEnergyFull(DateTime now) const;

    // --- Shared helpers ---
    static std::vector<std::optional<DRewardItem>> GetRewardsFromString(std::string_view items);
    static std::optional<DRewardItem> GetRewardFromString(std::string_view strItem);
    static DRewardItem GetRewardGold(std::string_view gold, std::string_view imgId = "");
    static std::string GetRewardGoldImage(std::int64_t gold);
    static std::string GetRewardGoldImage(std::string_view gold);
    static std::string GetActionLink(std::string_view param, std::int32_t actionType);
    static std::string GetStorageLink(std::string_view folderName, std::string_view filename);
    static bool AllowRename(std::string_view curName) { return GameLinks::AllowRename(curName); }
    static ChessType GetChessType(std::string_view code) { return ChessTypeFromCode(code); }

    // --- State (read by tests and tools) ---
    bool isCreateSystemNotify = false;
    // Loop clock seconds of the last pause; none before the first.
    std::optional<double> lastTimePause;
    bool SequenceRunning() const { return sequenceRunning_; }
    // The last sequence reached its end (and no sign-out came after it).
    bool SequenceDone() const { return sequenceDone_; }
    std::uint64_t Generation() const { return generation_; }
    // Quarter hours counted by the running playtime task (0 when it is stopped or just started).
    int PlaytimeCount() const { return playtimeCount_; }
    bool PlaytimeRunning() const { return playtimeLife_ != nullptr; }
    const std::optional<GameAction>& PendingAction() const { return pendingAction_; }

private:
    // What the running sequence has heard back for its own requests.
    struct Awaited {
        bool bagSent = false, bag = false;
        bool shopSent = false, shop = false;
        bool freeGoldSent = false, freeGold = false;
    };

    vx::Steps IEWaitToGoMainMenu(std::uint64_t generation);
    void OnWebServiceResponse(const std::string& code, NxSdk::WebService::NxWebServiceStatus status,
                              const std::string& data);
    void OnPause();
    void OnResume();
    void OnQuit();
    void OnLinkReceived();
    void ReadLaunchNotification();
    void RunPendingAction();
    void SequenceFailed(std::uint64_t generation);
    void StopSequence();
    void ForgetPlayerData();
    void StartPlaytime();
    void StopPlaytime();
    void PlayMusic(bool battle);
    NxSdk::NxLayerController* Layers() const;
    DateTime ServerNow() const;
    bool SignedIn() const;
    void RecountEventBadge();

    Deps deps_;
    std::uint64_t generation_ = 0;
    std::unique_ptr<vx::Lifetime> sequenceLife_;  // the running sequence and its deadline
    vx::TaskId deadlineTask_ = 0;
    bool sequenceRunning_ = false;
    bool sequenceDone_ = false;
    Awaited awaited_;
    std::unique_ptr<vx::Lifetime> playtimeLife_;
    int playtimeCount_ = 0;
    std::optional<DPuzzleEnergie> energy_;
    DateTime energyAt_{};  // server now when the energy record arrived
    std::optional<GameAction> pendingAction_;
    bool launchNotificationRead_ = false;
    std::mt19937 random_{std::random_device{}()};
    vx::Connection webListener_, adsListener_, pauseConnection_, resumeConnection_, quitConnection_;
};

}  // namespace vexaquz
