#include "backend/DatabaseManager.h"

#include <openssl/crypto.h>
#include <algorithm>
#include <limits>
#include <type_traits>

#include "common/NxTranslator.h"
#include "runtime/DataFolder.h"
#include "runtime/Log.h"
#include "runtime/MainLoop.h"
#include "runtime/Preferences.h"
#include "runtime/services/PlatformServices.h"

namespace vexaquz {
namespace {

constexpr const char* TAG = "store";
constexpr const char* CARD_PREFIX = "quz.vexa.";

DatabaseManager* gInstance = nullptr;

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

std::string_view Trim(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    while (true) {
        size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) break;
        text.remove_prefix(at + 1);
    }
    return parts;
}

bool IsPictureName(std::string_view name) {
    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    std::string ext(name.substr(dot + 1));
    for (char& c : ext)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return ext == "png" || ext == "jpg" || ext == "jpeg" || ext == "gif" || ext == "webp";
}

}  // namespace

DatabaseManager::Resources DatabaseManager::LoadResources(const std::filesystem::path& dataRoot) {
    Resources resources;
    auto read = [&](const char* name, std::string& out) {
        auto file = vx::ReadFile(dataRoot / "Config" / name, std::size_t{1} << 20);
        if (file) {
            out = std::move(*file.data);
        } else {
            vx::LogWarning(TAG, std::string("built-in resource ") + name + " unavailable: " + file.error);
        }
    };
    read("GameConfig.json", resources.gameConfigAsset);
    read("LevelConfig.json", resources.levelConfigAsset);
    return resources;
}

DatabaseManager::DatabaseManager(Services services, const Resources& resources)
    : services_(std::move(services)) {
    if (!gInstance) {
        gInstance = this;
    } else {
        vx::LogWarning(TAG, "a second player store was created; Instance() keeps the first");
    }

    // Step 1: nobody is signed in.
    _signinType = SigninType::NONE;
    // Step 2: the stored settings document.
    LoadSetting();
    // Step 3: the built-in game configuration (start-up replaces it with the remote one).
    if (!resources.gameConfigAsset.empty()) {
        auto config = vx::ParseRecord<SGameConfig>(resources.gameConfigAsset);
        if (config) {
            _gameConfig = std::move(*config);
        } else {
            vx::LogError(TAG, "built-in game configuration unreadable: " + config.error);
        }
    }
    // Step 4: the level thresholds.
    LoadLevelConfigs(resources.levelConfigAsset);
}

DatabaseManager::~DatabaseManager() {
    if (gInstance == this) gInstance = nullptr;
    if (passwordKey_) OPENSSL_cleanse(passwordKey_->data(), passwordKey_->size());
}

DatabaseManager* DatabaseManager::Instance() {
    return gInstance;
}

void DatabaseManager::Start() {
    OnMusicOnChanged.Emit(_setting.musicOn);
    OnSoundOnChanged.Emit(_setting.soundOn);
}

void DatabaseManager::FollowLifecycle(vx::MainLoop& loop) {
    pauseConnection_ = loop.onPause.Connect([this] { SaveLocalData(); });
    quitConnection_ = loop.onQuit.Connect([this] { SaveLocalData(); });
}

vx::Connection DatabaseManager::AddListener(std::function<void(const DUserInfoShort&)> action) {
    return OnUserUpdateEvent.Connect(std::move(action));
}

DatabaseManager::LocalTime DatabaseManager::LocalNow() const {
    return services_.localClock ? services_.localClock() : std::chrono::system_clock::now();
}

std::string DatabaseManager::Translate(std::string_view key) const {
    return services_.translator ? services_.translator->GetLanguageTranslation(key) : std::string(key);
}

std::optional<PasswordCipher::Key> DatabaseManager::PasswordKey() {
    static_assert(std::is_same_v<vx::CredentialKey, PasswordCipher::Key>);
    if (!passwordKey_ && services_.credentials) passwordKey_ = services_.credentials->Key();
    return passwordKey_;
}

// ---------------------------------------------------------------------------------------------
// Creation

void DatabaseManager::LoadSetting() {
    _setting = SSetting{};
    std::string text = services_.preferences.GetString(SETTING_KEY);
    if (text.empty()) return;
    auto parsed = vx::ParseRecord<SSetting>(text);
    if (!parsed) {
        // Keep the unreadable document for inspection and go on with defaults: the player
        // keeps playing and signs in again by hand.
        vx::LogWarning(TAG,
                       "settings document unreadable, set aside and replaced by defaults: " + parsed.error);
        services_.preferences.SetString(SETTING_CORRUPT_KEY, text);
        services_.preferences.DeleteKey(SETTING_KEY);
        return;
    }
    _setting = std::move(*parsed);

    // A password from an earlier version (plain Base64) is protected in memory now; the next
    // save writes the protected form.
    if (!_setting.password.empty()) {
        auto key = PasswordKey();
        if (!key) return;
        auto revealed = PasswordCipher::Reveal(_setting.password, *key);
        if (revealed && revealed->form == PasswordCipher::Form::Legacy) {
            auto protectedForm = PasswordCipher::Protect(revealed->password, *key);
            OPENSSL_cleanse(revealed->password.data(), revealed->password.size());
            if (protectedForm) _setting.password = std::move(*protectedForm);
        }
    }
}

void DatabaseManager::LoadLevelConfigs(std::string_view asset) {
    _levelConfigs.clear();
    auto values = vx::ParseRecord<std::vector<std::int64_t>>(asset);
    bool valid = values && values->size() >= 2 &&
                 std::all_of(values->begin(), values->end(), [](std::int64_t v) { return v >= 0; });
    if (!valid) {
        vx::LogError(TAG, "level table unreadable or shorter than two levels; using a minimal one");
        _levelConfigs = {0, 100};
        return;
    }
    // Entry k is the sum of the first k + 1 values; sums saturate at the 32-bit limit.
    std::int64_t sum = 0;
    for (std::int64_t v : *values) {
        sum =
            std::min<std::int64_t>(sum + std::min<std::int64_t>(v, std::numeric_limits<std::int32_t>::max()),
                                   std::numeric_limits<std::int32_t>::max());
        _levelConfigs.push_back(static_cast<std::int32_t>(sum));
    }
}

// ---------------------------------------------------------------------------------------------
// Sign-in and account

std::string DatabaseManager::CacheFileName(std::string_view userid) {
    // The id comes from the backend: anything but plain name characters is escaped so the
    // name stays one file inside the data folder. Ordinary ids are unchanged.
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string name = "user_";
    for (char c : userid) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '_' || c == '.';
        if (plain) {
            name += c;
        } else {
            auto b = static_cast<unsigned char>(c);
            name += '%';
            name += HEX[b >> 4];
            name += HEX[b & 15];
        }
    }
    return name + ".vexaquz";
}

void DatabaseManager::SetUserInfo(const DUserInfo& user, SigninType signinType) {
    _signinType = signinType;
    _user = user;
    LoadUserCache();

    if (!_user.avatar_link.empty() && Contains(_user.avatar_link, "http")) {
        if (!_userCache->avatarLocal.empty() && _userCache->avatarLocal != _user.avatar_link)
            RemoveCachedPicture(_userCache->avatarLocal);
        _userCache->avatarLocal = _user.avatar_link;
    }
}

void DatabaseManager::LoadUserCache() {
    const std::string name = CacheFileName(_user.userid);
    auto file = services_.dataFolder.Read(name, std::size_t{4} << 20);
    std::optional<SUserCache> cache;
    if (file && !file.data->empty()) {
        auto parsed = vx::ParseRecord<SUserCache>(*file.data);
        if (parsed) {
            cache = std::move(*parsed);
            if (cache->board.empty()) cache->board = "default1";
        } else {
            vx::LogWarning(TAG, "player cache unreadable, starting a fresh one: " + parsed.error);
        }
    } else if (!file && !file.missing) {
        vx::LogWarning(TAG, "player cache unreadable, starting a fresh one: " + file.error);
    }
    if (!cache) cache.emplace();
    // The file is named after the account: its owner is the account, whatever the text says,
    // so the next save goes back to the same file.
    cache->userId = _user.userid;
    _userCache = std::move(cache);
}

void DatabaseManager::RemoveCachedPicture(std::string_view address) {
    size_t slash = address.rfind('/');
    std::string_view name = slash == std::string_view::npos ? address : address.substr(slash + 1);
    // Only a picture file of the data folder's top level: an address can never name the
    // preferences, a player cache or a key.
    if (name.empty() || Contains(name, "/") || !vx::DataFolder::IsValidName(name) || !IsPictureName(name))
        return;
    services_.dataFolder.Remove(name);  // a failure to delete is ignored
}

void DatabaseManager::RaiseUserUpdate(bool stamped) {
    DUserInfoShort info = _user.GetInfoShort();
    if (stamped) info.lastTimeUpdate = LocalNow();
    OnUserUpdateEvent.Emit(info);
}

void DatabaseManager::UpdateUserGold(std::int64_t gold) {
    if (gold < 0) return;
    _user.gold_money = gold;
    RaiseUserUpdate(true);
}

void DatabaseManager::UpdateUserExp(std::int64_t exp) {
    if (exp < 0) return;
    _user.exp = exp;
    RaiseUserUpdate(true);
}

void DatabaseManager::UpdateUserAvatar(const std::string& imgId) {
    _user.avatar = imgId;
    RaiseUserUpdate(false);
}

void DatabaseManager::UpdateUserBorder(const std::string& imgId) {
    _user.border = imgId;
    RaiseUserUpdate(false);
}

void DatabaseManager::UpdateUserDisplayname(const std::string& displayname) {
    _user.display_name = displayname;
    RaiseUserUpdate(false);
}

void DatabaseManager::UpdateUserAvatarLink(const std::string& avatarLink) {
    _user.avatar_link = avatarLink;
}

void DatabaseManager::UpdateUserBoard(const std::string& imgId) {
    if (!Contains(imgId, "default") || !_userCache) return;
    _userCache->board = imgId;
    SaveLocalData();
}

void DatabaseManager::UpdateUserBackground(const std::string& imgId) {
    if (!Contains(imgId, "default") || !_userCache) return;
    _userCache->background = imgId;
    SaveLocalData();
}

void DatabaseManager::UpdateUserLinkOlvaren(bool isOK) {
    _user.pass = isOK;
}
void DatabaseManager::UpdateUserLinkQuz(const std::string& id) {
    _user.pid = id;
}
void DatabaseManager::UpdateUserLinkFacebook(const std::string& id) {
    _user.fb_id = id;
}
void DatabaseManager::UpdateUserLinkPlayNow(const std::string& id) {
    _user.deviceid = id;
}

// ---------------------------------------------------------------------------------------------
// Bag

void DatabaseManager::SetUserItem(const DBagList& dbagList) {
    _items = dbagList;
    _items.LoadData(LocalNow());
    for (const auto& defaults :
         {GetBoardDefaults(), GetAvatarDefaults(), GetBorderDefaults(), GetBackgroundDefaults()})
        _items.data.insert(_items.data.end(), defaults.begin(), defaults.end());
}

std::vector<DBagItem> DatabaseManager::BuildDefaults(const std::vector<std::string>& imgIds,
                                                     ProductType type) const {
    const SUserCache fallback;
    const SUserCache& cache = _userCache ? *_userCache : fallback;
    bool boughtInUse = std::any_of(_items.data.begin(), _items.data.end(), [&](const DBagItem& item) {
        return !item.isDefault && item.productType == ToInt(type) && item.IsActive();
    });
    const std::string label = Translate("5_Shops/BORDER_DEFAULT");

    std::vector<DBagItem> items;
    int n = 0;
    for (const std::string& imgId : imgIds) {
        DBagItem item;
        item.img_id = imgId;
        item.product_type_id = std::to_string(ToInt(type));
        item.productType = ToInt(type);
        item.product_type = std::string(ToName(type));
        item.produc_name = label + " " + std::to_string(++n);
        item.isDefault = true;
        bool active = false;
        switch (type) {
            case ProductType::BOARD:
                active = !boughtInUse && imgId == cache.board;
                break;
            case ProductType::BACKGROUND:
                active = !boughtInUse && imgId == cache.background;
                break;
            case ProductType::AVATAR:
                active = imgId == _user.avatar;
                break;
            case ProductType::BORDER:
                active = imgId == _user.border;
                break;
            default:
                break;
        }
        item.active = active ? "1" : "0";
        items.push_back(std::move(item));
    }
    return items;
}

std::vector<DBagItem> DatabaseManager::GetBoardDefaults() const {
    return BuildDefaults(_gameConfig.defaultBoards, ProductType::BOARD);
}
std::vector<DBagItem> DatabaseManager::GetAvatarDefaults() const {
    return BuildDefaults(_gameConfig.defaultAvatars, ProductType::AVATAR);
}
std::vector<DBagItem> DatabaseManager::GetBorderDefaults() const {
    return BuildDefaults(_gameConfig.defaultBorders, ProductType::BORDER);
}
std::vector<DBagItem> DatabaseManager::GetBackgroundDefaults() const {
    return BuildDefaults(_gameConfig.defaultBachgrounds, ProductType::BACKGROUND);
}

DBagItem DatabaseManager::NewBagItem(ProductType type, const std::string& imgId,
                                     const DShopItem* shop) const {
    DBagItem item;
    item.userid = _user.userid;
    item.shopid = shop ? shop->shopid : std::string();
    item.active = "0";
    item.product_type = std::string(ToName(type));
    item.product_type_id = std::to_string(ToInt(type));
    item.productType = ToInt(type);
    item.img_id = imgId;
    return item;
}

void DatabaseManager::AddUserItem(ProductType type, std::string imgId, std::int64_t day,
                                  const DShopItem* dShopItem) {
    if (type == ProductType::CARD && !Contains(imgId, CARD_PREFIX)) imgId = CARD_PREFIX + imgId;

    if (DBagItem* owned = GetBagItem(type, imgId)) {
        if (type == ProductType::PUZZLE) {
            // Counts saturate instead of wrapping: a huge reward cannot turn into a debt.
            std::int64_t count = std::clamp<std::int64_t>(
                std::int64_t{owned->GetNumber()} + std::clamp<std::int64_t>(day, INT32_MIN, INT32_MAX), 0,
                std::numeric_limits<std::int32_t>::max());
            owned->time_expire = std::to_string(count);
        } else if (day <= 0) {
            owned->time_expire = "0";
        } else {
            _items.UpdateServerTime(LocalNow());
            owned->time_expire = FormatDateTime(AddDays(_items.timeServer, day));
        }
        return;
    }

    _items.UpdateServerTime(LocalNow());
    const DShopItem* shop = dShopItem ? dShopItem : GetShopItemByImgId(type, imgId);
    DBagItem item = NewBagItem(type, imgId, shop);
    if (type == ProductType::PUZZLE) {
        item.time_expire =
            std::to_string(std::clamp<std::int64_t>(day, 0, std::numeric_limits<std::int32_t>::max()));
        item.is_expire = "0";
    } else if (day <= 0) {
        item.time_expire = "0";
        item.is_expire = "0";
    } else {
        item.time_expire = FormatDateTime(AddDays(_items.timeServer, day));
        item.is_expire = "1";
    }
    _items.data.push_back(std::move(item));
}

void DatabaseManager::ReplateUserNunberItem(ProductType ptype, const std::string& imgId, std::int64_t num) {
    std::string count =
        std::to_string(std::clamp<std::int64_t>(num, 0, std::numeric_limits<std::int32_t>::max()));
    if (DBagItem* owned = GetBagItemContain(ptype, imgId)) {
        owned->time_expire = count;
        return;
    }
    const DShopItem* shop = GetShopItemByImgId(ptype, imgId);
    if (!shop) return;
    DBagItem item = NewBagItem(ptype, imgId, shop);
    item.time_expire = count;
    item.is_expire = "0";
    _items.data.push_back(std::move(item));
}

std::vector<DRewardItem> DatabaseManager::AddUserItemFromReward(std::string_view items) {
    std::vector<DRewardItem> result;
    bool energyChanged = false;
    for (std::string_view raw : Split(items, ',')) {
        std::string_view entry = Trim(raw);
        if (entry.empty()) continue;  // a stray comma grants nothing

        if (Contains(entry, "-")) {
            std::vector<std::string_view> parts = Split(entry, '-');
            DShopItem* shop = GetShopItemsById(Trim(parts[0]));
            if (!shop) continue;
            std::string_view amountText = Trim(parts[1]);
            auto amount = vx::ParseIntegerText<std::int32_t>(amountText);
            if (!amount) {
                // Entries before this one stay applied; the rest of the string is not trusted.
                vx::LogWarning(TAG, "reward entry with an amount that is not a whole number; rest ignored");
                break;
            }
            DRewardItem reward;
            reward.id = shop->shopid;
            reward.shopid = shop->shopid;
            reward.time_expire = std::string(amountText);
            reward.produc_name = shop->produc_name;
            reward.img_id = shop->img_id;
            reward.productType = shop->GetProductType();
            result.push_back(reward);

            // Copy: AddUserItem may look the catalogue up again, and the entry must not change.
            const DShopItem shopEntry = *shop;
            auto type = ProductTypeFromInt(shopEntry.GetProductType());
            if (!type) {
                vx::LogWarning(
                    TAG, "reward names a shop item of unknown product type " + shopEntry.product_type_id);
                continue;
            }
            AddUserItem(*type, shopEntry.img_id, *amount, &shopEntry);
            if (*type == ProductType::PUZZLE && shopEntry.img_id == ShopImgID::PUZZLE_ENERGINE)
                energyChanged = true;
        } else {
            DRewardItem gold;
            gold.img_id = "gold3";
            gold.time_expire = "0";
            gold.productType = ToInt(ProductType::GOLD);
            gold.produc_name = Translate("GOLD");
            gold.value = std::to_string(vx::IntegerTextOr<std::int64_t>(entry, 0));
            result.push_back(std::move(gold));
        }
    }
    if (energyChanged) OnPuzzleCountersChanged.Emit();
    return result;
}

DBagItem* DatabaseManager::GetBagItem(ProductType type, std::string_view imgId) {
    for (DBagItem& item : _items.data)
        if (item.productType == ToInt(type) && item.img_id == imgId) return &item;
    return nullptr;
}

DBagItem* DatabaseManager::GetBagItemContain(ProductType type, std::string_view imgId) {
    for (DBagItem& item : _items.data)
        if (item.productType == ToInt(type) && Contains(item.img_id, imgId)) return &item;
    return nullptr;
}

std::vector<DBagItem*> DatabaseManager::GetBagItemByType(ProductType type) {
    std::vector<DBagItem*> found;
    for (DBagItem& item : _items.data)
        if (item.productType == ToInt(type)) found.push_back(&item);
    std::stable_sort(found.begin(), found.end(),
                     [](const DBagItem* a, const DBagItem* b) { return a->img_id < b->img_id; });
    return found;
}

std::vector<DBagItem*> DatabaseManager::GetBagItemUsedByType(ProductType type) {
    std::vector<DBagItem*> found = GetBagItemByType(type);
    std::erase_if(found, [](const DBagItem* item) { return !item->IsActive(); });
    return found;
}

bool DatabaseManager::CheckShopBuyedForever(std::string_view img_id, ProductType type) const {
    return std::any_of(_items.data.begin(), _items.data.end(), [&](const DBagItem& item) {
        return item.productType == ToInt(type) && item.img_id == img_id &&
               (item.time_expire.empty() || item.time_expire == "0");
    });
}

std::string DatabaseManager::GetBoardUsing() const {
    for (const DBagItem& item : _items.data)
        if (item.productType == ToInt(ProductType::BOARD) && item.IsActive()) return item.img_id;
    return _userCache ? _userCache->board : SUserCache{}.board;
}

std::string DatabaseManager::GetBackgroundUsing() const {
    for (const DBagItem& item : _items.data)
        if (item.productType == ToInt(ProductType::BACKGROUND) && item.IsActive()) return item.img_id;
    return _userCache ? _userCache->background : SUserCache{}.background;
}

// ---------------------------------------------------------------------------------------------
// Shop

void DatabaseManager::SetShopItems(std::vector<DShopItem> sItems) {
    _shopItems = std::move(sItems);
}

std::vector<DShopItem*> DatabaseManager::GetShopItemsByType(ProductType type) {
    std::vector<DShopItem*> found;
    if (!_shopItems) return found;
    for (DShopItem& item : *_shopItems)
        if (item.IsProductType(type)) found.push_back(&item);
    return found;
}

DShopItem* DatabaseManager::GetShopItemByImgId(ProductType type, std::string_view imgId) {
    if (!_shopItems) return nullptr;
    for (DShopItem& item : *_shopItems)
        if (item.IsProductType(type) && item.img_id == imgId) return &item;
    return nullptr;
}

DShopItem* DatabaseManager::GetShopItemsById(std::string_view id) {
    if (!_shopItems) return nullptr;
    for (DShopItem& item : *_shopItems)
        if (item.shopid == id) return &item;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Events and levels

void DatabaseManager::SetEvent(DEventList dEventList) {
    _events = std::move(dEventList);
    DEventItem levelGifts;
    levelGifts.type = std::string(GameEventType::LEVELUP_REWARD);
    levelGifts.even_name = "LEVELUP_REWARD";
    levelGifts.img = "levelup.jpg";
    _events.events.push_back(std::move(levelGifts));

    if (!_userCache) return;
    const auto& cached = _userCache->events;
    auto firstPay = std::find_if(cached.begin(), cached.end(), [](const SUserCacheEvent& e) {
        return e.eventType == GameEventType::FIRST_PAY;
    });
    // A first-purchase gift claimed once is gone for good, on any day.
    if (firstPay != cached.end() && firstPay->IsReceived(_items.timeServer, false))
        std::erase_if(_events.events, [](const DEventItem& e) { return e.type == GameEventType::FIRST_PAY; });
}

bool DatabaseManager::SetLevelReward(std::string_view data) {
    auto rewards = vx::ParseRecord<std::vector<DLevelUpRewardItem>>(data);
    if (!rewards) {
        vx::LogWarning(TAG, "level rewards unreadable: " + rewards.error);
        return false;
    }
    _levelReward.rewards = std::move(*rewards);
    _levelReward.LoadILevel();
    return true;
}

DUserlevel DatabaseManager::GetLevel() {
    _userLevel = GetLevel(_user.exp);
    return _userLevel;
}

DUserlevel DatabaseManager::GetLevel(std::int64_t exp64) const {
    // The table reads the low 32 bits of the experience; a value whose low half reads negative
    // counts as none rather than as a debt.
    std::int64_t exp =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(exp64)));
    if (exp < 0) exp = 0;
    const auto& t = _levelConfigs;
    const auto n = static_cast<std::int32_t>(t.size());
    if (exp >= t[n - 1]) return {n, static_cast<std::int32_t>(exp), MAX_LEVEL_EXP};
    if (exp == 0) return {1, 0, t[1]};
    for (std::int32_t k = 1; k < n; ++k) {
        // A table whose first threshold is above 0 leaves low amounts below level 1's start.
        if (exp < t[k])
            return {k, static_cast<std::int32_t>(std::max<std::int64_t>(exp - t[k - 1], 0)), t[k] - t[k - 1]};
    }
    return {n, static_cast<std::int32_t>(exp), MAX_LEVEL_EXP};  // not reached: exp < t[n - 1]
}

// ---------------------------------------------------------------------------------------------
// Settings

void DatabaseManager::SavePassword(const std::string& username, const std::string& password,
                                   SigninType signinType) {
    _setting.username = username;
    _setting.signinType = ToInt(signinType);
    _setting.password.clear();
    if (_setting.savePasswordOn && !password.empty()) {
        auto key = PasswordKey();
        auto protectedForm = key ? PasswordCipher::Protect(password, *key) : std::nullopt;
        if (protectedForm) {
            _setting.password = std::move(*protectedForm);
        } else {
            vx::LogWarning(TAG, "no key to protect the password with; it is not remembered");
        }
    }
    SaveLocalData();
}

void DatabaseManager::ClearPassword() {
    _setting.password.clear();
    _setting.signinType = ToInt(SigninType::NONE);
    SaveLocalData();
}

std::optional<std::string> DatabaseManager::GetSavedPassword() {
    if (_setting.password.empty()) return std::nullopt;
    auto key = PasswordKey();
    if (!key) return std::nullopt;
    auto revealed = PasswordCipher::Reveal(_setting.password, *key);
    if (!revealed) return std::nullopt;
    if (revealed->form == PasswordCipher::Form::Legacy) {
        if (auto protectedForm = PasswordCipher::Protect(revealed->password, *key))
            _setting.password = std::move(*protectedForm);
    }
    return std::move(revealed->password);
}

void DatabaseManager::UpdateSoundOn(bool isOn) {
    _setting.soundOn = isOn;
    OnSoundOnChanged.Emit(isOn);
    SaveLocalData();
}

void DatabaseManager::UpdateMusicOn(bool isOn) {
    _setting.musicOn = isOn;
    OnMusicOnChanged.Emit(isOn);
    SaveLocalData();
}

bool DatabaseManager::SaveLocalData() {
    bool ok = services_.preferences.SetString(SETTING_KEY, vx::WriteRecord(_setting));
    if (!ok) vx::LogWarning(TAG, "settings document not saved");
    if (_userCache) {
        std::string error;
        if (!services_.dataFolder.Write(CacheFileName(_userCache->userId), vx::WriteRecord(*_userCache),
                                        &error)) {
            vx::LogWarning(TAG, "player cache not saved: " + error);
            ok = false;
        }
    }
    return ok;
}

}  // namespace vexaquz
