#include "backend/DatabaseManager.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <unistd.h>
#include <algorithm>
#include <limits>
#include <type_traits>

#include "common/NxCommon.h"
#include "common/NxTranslator.h"
#include "runtime/DataFolder.h"
#include "runtime/FileIo.h"
#include "runtime/Log.h"
#include "runtime/MainLoop.h"
#include "runtime/Preferences.h"
#include "runtime/services/PlatformServices.h"

namespace vexaquz {
namespace {

using NxSdk::NxCommon;

constexpr const char* TAG = "store";

DatabaseManager* gInstance = nullptr;

// Clears a buffer that held a password before it goes back to the heap.
void Wipe(std::string& secret) {
    if (!secret.empty()) OPENSSL_cleanse(secret.data(), secret.size());
    secret.clear();
}

// The data folder's file `name` is a picture of the cache: PNG or JPEG, which is all the picture
// cache writes and none of the game's own files (settings, player caches, keys) ever is.
bool HoldsCachedPicture(const vx::DataFolder& folder, std::string_view name) {
    auto path = folder.PathOf(name);
    if (!path) return false;
    int fd = vx::OpenRegularFile(*path, O_RDONLY);
    if (fd < 0) return false;
    char head[8] = {};
    ssize_t got = ::read(fd, head, sizeof head);
    ::close(fd);
    std::string_view bytes(head, static_cast<size_t>(std::max<ssize_t>(got, 0)));
    return bytes.starts_with("\x89PNG\r\n\x1a\n") || bytes.starts_with("\xFF\xD8\xFF");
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
    if (legacyPassword_) Wipe(*legacyPassword_);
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

    // A password from an earlier version (plain Base64) is protected now, in memory: the next
    // save writes the protected form. Without a way to protect it, it serves this run from
    // memory and is never written back as it was.
    if (_setting.password.empty()) return;
    auto key = PasswordKey();
    std::optional<std::string> legacy;
    if (key) {
        auto revealed = PasswordCipher::Reveal(_setting.password, *key);
        if (!revealed) return;
        if (revealed->form == PasswordCipher::Form::Protected) {
            Wipe(revealed->password);
            return;
        }
        legacy = std::move(revealed->password);
        if (auto protectedForm = PasswordCipher::Protect(*legacy, *key)) {
            _setting.password = std::move(*protectedForm);
            Wipe(*legacy);
            return;
        }
    } else {
        legacy = PasswordCipher::RevealLegacy(_setting.password);
        if (!legacy) return;  // protected with a key out of reach for now: kept as it is
    }
    vx::LogWarning(TAG, "no key to protect the remembered password with; it is kept for this run only");
    legacyPassword_ = std::move(legacy);
    _setting.password.clear();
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

    if (!_user.avatar_link.empty() && NxCommon::Contains(_user.avatar_link, "http")) {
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
    // An address from the backend may end in any name: only a cached picture is ever deleted.
    if (name.empty() || !vx::DataFolder::IsValidName(name) || !HoldsCachedPicture(services_.dataFolder, name))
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
    if (!NxCommon::Contains(imgId, "default") || !_userCache) return;
    _userCache->board = imgId;
    SaveLocalData();
}

void DatabaseManager::UpdateUserBackground(const std::string& imgId) {
    if (!NxCommon::Contains(imgId, "default") || !_userCache) return;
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
    ForgetLegacyPassword();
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
    ForgetLegacyPassword();
    _setting.signinType = ToInt(SigninType::NONE);
    SaveLocalData();
}

std::optional<std::string> DatabaseManager::GetSavedPassword() {
    if (legacyPassword_) return legacyPassword_;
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

void DatabaseManager::ForgetLegacyPassword() {
    if (legacyPassword_) Wipe(*legacyPassword_);
    legacyPassword_.reset();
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
