/*
 * Picks a quality preset and two frame rates from the device's memory and applies them once, in
 * the constructor, through the optional device hooks and the main loop. SetTargetFarmeRate later
 * switches the loop between the two stored rates. The loop is held by reference and has to outlive
 * this object.
 */
#include "shell/NxGameConfig.h"

#include "assets/NxLanguage.h"
#include "runtime/Log.h"
#include "runtime/MainLoop.h"

namespace NxSdk {
namespace {

NxGameConfig* g_instance = nullptr;

}  // namespace

NxGameConfig::NxGameConfig(vx::MainLoop& loop, Device device) : loop_(loop) {
    if (g_instance) {
        vx::LogWarning("config", "a second NxGameConfig was made; the first one stays in charge");
        return;
    }
    g_instance = this;
    if (device.runInBackground) device.runInBackground();
    if (device.keepScreenOn) device.keepScreenOn();
    NxFrameRates rates = FrameRatesFor(device.memoryMb);
    if (device.setQuality) device.setQuality(rates.qualityPreset);
    normalFrameRate = rates.normalFrameRate;
    gameFrameRate = rates.gameFrameRate;
    if (device.setVSync) device.setVSync(false);
    loop_.SetTargetFrameRate(normalFrameRate);
}

NxGameConfig::~NxGameConfig() {
    // The check keeps a second, unregistered object from clearing the first one's registration
    // when it is destroyed.
    if (g_instance == this) g_instance = nullptr;
}

NxGameConfig* NxGameConfig::Instance() {
    return g_instance;
}

NxFrameRates NxGameConfig::FrameRatesFor(int memoryMb) {
    // An unknown size is taken for a middle-class phone rather than the weakest one.
    if (memoryMb <= 0) memoryMb = 4096;
    // The bounds are tested from the highest down, so each line takes what the ones above left:
    // 6000 gets 30 and 45, 2400 gets 30 and 30.
    if (memoryMb >= 6001) return {2, 30, 60};
    if (memoryMb >= 2401) return {2, 30, 45};
    if (memoryMb >= 601) return {1, 30, 30};
    return {0, 20, 30};
}

std::string NxGameConfig::GetVersionGame() const {
    return NxLanguage::GetLanguageTranslation("VERSION") + " " + androidVersion;
}

std::string NxGameConfig::PlatformLogin() const {
    return androidBuildType == AndroidBuildType::WEBSITE ? "android-website" : "android-store";
}

void NxGameConfig::SetTargetFarmeRate(bool isGame) {
    loop_.SetTargetFrameRate(isGame ? gameFrameRate : normalFrameRate);
}

}  // namespace NxSdk
