#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/DBagList.h"
#include "backend/DEventList.h"
#include "backend/DFreeGold.h"
#include "backend/DLevelUpReward.h"
#include "backend/DPaymentDone.h"
#include "backend/DShopItem.h"
#include "backend/DUserInfo.h"
#include "backend/PasswordCipher.h"
#include "backend/SGameConfig.h"
#include "backend/SSetting.h"
#include "backend/SUserCache.h"
#include "backend/StoreEnums.h"
#include "runtime/Signal.h"

namespace vx {
class CredentialStore;
class DataFolder;
class MainLoop;
class Preferences;
}  // namespace vx

namespace NxSdk {
class NxTranslator;
}

namespace vexaquz {

// The player session store: everything the game knows about the signed-in player while the
// app runs (account, bag, shop catalogue, free-gift timers, events, level rewards, level
// table, game configuration, device settings and the per-player cache).
//
// Screens read the shared fields directly and change them only through the operations, which
// keep the bag, the shop and the caches consistent. The settings document lives in the
// preferences under "setting"; the cache in the data folder file "user_<userid>.vexaquz".
// Server now is `_items.timeServer`: every date test reads it, never the device clock.
// Main loop only. One per run: the first store constructed is the one Instance() returns.
class DatabaseManager {
public:
    using LocalTime = DBagList::LocalTime;

    static constexpr const char* SETTING_KEY = "setting";
    // Where an unreadable settings document is set aside before defaults replace it.
    static constexpr const char* SETTING_CORRUPT_KEY = "setting.corrupt";
    static constexpr std::int32_t MAX_LEVEL_EXP = 9999999;

    // Collaborators, owned by the app; they must outlive the store.
    struct Services {
        Services(vx::Preferences& prefs, const vx::DataFolder& folder)
            : preferences(prefs), dataFolder(folder) {}

        vx::Preferences& preferences;
        const vx::DataFolder& dataFolder;
        // Holds the key that protects the remembered password; without one (or when it cannot
        // give a key) no password is remembered.
        vx::CredentialStore* credentials = nullptr;
        // Translations of item names; without one a key shows itself.
        const NxSdk::NxTranslator* translator = nullptr;
        // Local clock for the server-time bookkeeping and update stamps; the system clock
        // when not given.
        std::function<LocalTime()> localClock;
    };

    // The built-in text resources placed with the store.
    struct Resources {
        std::string gameConfigAsset;   // an SGameConfig document
        std::string levelConfigAsset;  // JSON array of experience per level
    };

    // Reads data/Config/GameConfig.json and LevelConfig.json under `dataRoot`; a missing file
    // gives empty text (the store then keeps its defaults).
    static Resources LoadResources(const std::filesystem::path& dataRoot);

    DatabaseManager(Services services, const Resources& resources);
    ~DatabaseManager();
    DatabaseManager(const DatabaseManager&) = delete;
    DatabaseManager& operator=(const DatabaseManager&) = delete;

    // The store of the run, or null before one exists.
    static DatabaseManager* Instance();

    // Hands musicOn and soundOn to the audio listeners; call once the audio is wired.
    void Start();
    // Saves the local data whenever the app is paused and when it quits.
    void FollowLifecycle(vx::MainLoop& loop);

    // --- Events ---
    vx::Signal<const DUserInfoShort&> OnUserUpdateEvent;
    vx::Signal<bool> OnSoundOnChanged;
    vx::Signal<bool> OnMusicOnChanged;
    // A reward changed the puzzle energy: the menu bar refreshes its counters.
    vx::Signal<> OnPuzzleCountersChanged;

    [[nodiscard]] vx::Connection AddListener(std::function<void(const DUserInfoShort&)> action);
    static void RemoveListener(vx::Connection& connection) { connection.Disconnect(); }

    // --- Sign-in and account ---
    void SetUserInfo(const DUserInfo& user, SigninType signinType);
    void UpdateUserGold(std::int64_t gold);
    void UpdateUserExp(std::int64_t exp);
    void UpdateUserAvatar(const std::string& imgId);
    void UpdateUserBorder(const std::string& imgId);
    void UpdateUserDisplayname(const std::string& displayname);
    void UpdateUserAvatarLink(const std::string& avatarLink);
    void UpdateUserBoard(const std::string& imgId);
    void UpdateUserBackground(const std::string& imgId);
    void UpdateUserLinkOlvaren(bool isOK);
    void UpdateUserLinkQuz(const std::string& id);
    void UpdateUserLinkFacebook(const std::string& id);
    void UpdateUserLinkPlayNow(const std::string& id);

    // --- Bag ---
    void SetUserItem(const DBagList& dbagList);
    void ReplateUserNunberItem(ProductType ptype, const std::string& imgId, std::int64_t num);
    void AddUserItem(ProductType type, std::string imgId, std::int64_t day,
                     const DShopItem* dShopItem = nullptr);
    std::vector<DRewardItem> AddUserItemFromReward(std::string_view items);

    // Pointers into the bag stay valid until the bag next changes.
    DBagItem* GetBagItem(ProductType type, std::string_view imgId);
    DBagItem* GetBagItemContain(ProductType type, std::string_view imgId);
    std::vector<DBagItem*> GetBagItemByType(ProductType type);
    std::vector<DBagItem*> GetBagItemUsedByType(ProductType type);
    // Server now: the bag's server time moved on by the local time since it was last set.
    DateTime UpdateServerTime();
    bool CheckShopBuyedForever(std::string_view img_id, ProductType type) const;
    std::string GetBoardUsing() const;
    std::string GetBackgroundUsing() const;

    std::vector<DBagItem> GetBoardDefaults() const;
    std::vector<DBagItem> GetAvatarDefaults() const;
    std::vector<DBagItem> GetBorderDefaults() const;
    std::vector<DBagItem> GetBackgroundDefaults() const;

    // --- Shop ---
    void SetShopItems(std::vector<DShopItem> sItems);
    // Pointers into the catalogue stay valid until it is replaced.
    std::vector<DShopItem*> GetShopItemsByType(ProductType type);
    DShopItem* GetShopItemByImgId(ProductType type, std::string_view imgId);
    DShopItem* GetShopItemsById(std::string_view id);

    // --- Events and levels ---
    void SetEvent(DEventList dEventList);
    // The "levelupRewardCheck" payload (a JSON array of level gifts); false when unreadable,
    // leaving the previous rewards in place.
    bool SetLevelReward(std::string_view data);
    DUserlevel GetLevel();
    DUserlevel GetLevel(std::int64_t exp) const;

    // --- Settings ---
    void SavePassword(const std::string& username, const std::string& password, SigninType signinType);
    void ClearPassword();
    // The remembered password in clear, for automatic sign-in; nothing when none is kept or it
    // cannot be read.
    std::optional<std::string> GetSavedPassword();
    void UpdateSoundOn(bool isOn);
    void UpdateMusicOn(bool isOn);
    // Writes the settings document and the signed-in player's cache; false when either failed
    // to reach the disk.
    bool SaveLocalData();

    // Name of the cache file of an account.
    static std::string CacheFileName(std::string_view userid);

    // --- Shared state ---
    SigninType _signinType = SigninType::NONE;
    SSetting _setting;
    std::optional<SUserCache> _userCache;
    SGameConfig _gameConfig;
    DUserInfo _user;
    std::optional<std::vector<DShopItem>> _shopItems;
    DBagList _items;
    DFreeGold _freeGold;
    DEventList _events;
    DLevelUpReward _levelReward;
    DUserlevel _userLevel;
    std::vector<std::int32_t> _levelConfigs;

private:
    LocalTime LocalNow() const;
    std::string Translate(std::string_view key) const;
    std::optional<PasswordCipher::Key> PasswordKey();
    void LoadSetting();
    void LoadLevelConfigs(std::string_view asset);
    void LoadUserCache();
    void RemoveCachedPicture(std::string_view address);
    void RaiseUserUpdate(bool stamped);
    void ForgetLegacyPassword();
    std::vector<DBagItem> BuildDefaults(const std::vector<std::string>& imgIds, ProductType type) const;
    DBagItem NewBagItem(ProductType type, const std::string& imgId, const DShopItem* shop) const;

    Services services_;
    std::optional<PasswordCipher::Key> passwordKey_;
    // An old plain-Base64 password that could not be protected: used this run, never saved.
    std::optional<std::string> legacyPassword_;
    vx::Connection pauseConnection_;
    vx::Connection quitConnection_;
};

}  // namespace vexaquz
