/*
 * Checks which frame rates follow from the device memory, what building a configuration does to
 * the device and the loop, and which platform and version texts it gives. The rate table is static
 * and is tested alone; the other tests build a configuration on a loop from a fixture, with
 * recording callbacks or none at all. The first live configuration registers itself as the
 * instance, and a second one must leave that untouched.
 */
#include "shell/NxGameConfig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "assets/NxLanguage.h"
#include "assets/NxLocalization.h"
#include "runtime/LoopFixture.h"

namespace {

using NxSdk::NxFrameRates;
using NxSdk::NxGameConfig;

TEST(NxGameConfig, FrameRatesFollowTheDeviceMemory) {
    struct Case {
        int memoryMb;
        NxFrameRates rates;
    };
    // Each band includes its upper edge: 6000 still gets 45 and 6001 gets 60, 2400 gets 30 and
    // 2401 gets 45, 600 gets 20 and 601 gets 30. Zero does not fall into the lowest band but gets
    // the rates of the 2401 to 6000 band.
    for (const Case& c : {Case{16000, {2, 30, 60}}, Case{6001, {2, 30, 60}}, Case{6000, {2, 30, 45}},
                          Case{2401, {2, 30, 45}}, Case{2400, {1, 30, 30}}, Case{601, {1, 30, 30}},
                          Case{600, {0, 20, 30}}, Case{1, {0, 20, 30}}, Case{0, {2, 30, 45}}}) {
        SCOPED_TRACE(c.memoryMb);
        EXPECT_EQ(NxGameConfig::FrameRatesFor(c.memoryMb), c.rates);
    }
}

TEST(NxGameConfig, CreationPreparesTheDeviceAndTheFrameRate) {
    vxtest::LoopFixture f;
    std::vector<std::string> calls;
    NxGameConfig::Device device;
    device.memoryMb = 512;
    device.keepScreenOn = [&] { calls.push_back("awake"); };
    device.runInBackground = [&] { calls.push_back("background"); };
    device.setVSync = [&](bool on) { calls.push_back(on ? "vsync on" : "vsync off"); };
    device.setQuality = [&](int q) { calls.push_back("quality " + std::to_string(q)); };
    NxGameConfig config(f.loop, device);
    EXPECT_EQ(NxGameConfig::Instance(), &config);
    // 512 MB lies in the lowest band {0, 20, 30}, hence quality 0 and a target of 20. Comparing
    // whole vectors also fixes the order of the calls.
    EXPECT_EQ(calls, (std::vector<std::string>{"background", "awake", "quality 0", "vsync off"}));
    EXPECT_EQ(f.loop.TargetFrameRate(), 20);
    // True selects the third number of the band, 30, and false goes back to the second, 20.
    config.SetTargetFarmeRate(true);
    EXPECT_EQ(f.loop.TargetFrameRate(), 30);
    config.SetTargetFarmeRate(false);
    EXPECT_EQ(f.loop.TargetFrameRate(), 20);

    // A second configuration touches nothing and stays unregistered.
    calls.clear();
    // 50 appears in no band, so a second constructor that set the rate would be noticed.
    f.loop.SetTargetFrameRate(50);
    { NxGameConfig second(f.loop, device); }
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(f.loop.TargetFrameRate(), 50);
    // The second object is already destroyed here, so its destructor must not clear the
    // registration of the first.
    EXPECT_EQ(NxGameConfig::Instance(), &config);
}

TEST(NxGameConfig, PlatformTextsAndTheVersionText) {
    vxtest::LoopFixture f;
    NxGameConfig config(f.loop, {});
    EXPECT_EQ(NxGameConfig::Platform(), "android");
    EXPECT_EQ(NxGameConfig::PlatformDownloadAsset(), "android");
    EXPECT_EQ(config.PlatformLogin(), "android-store");
    config.androidBuildType = NxSdk::AndroidBuildType::WEBSITE;
    EXPECT_EQ(config.PlatformLogin(), "android-website");

    config.androidVersion = "1.2.3";
    EXPECT_EQ(config.GetVersionGame(), "VERSION 1.2.3");  // no translations: the key shows itself
    auto localization =
        NxSdk::NxLocalization::LoadFromFolder(std::filesystem::path(VX_SOURCE_DATA_DIR) / "lang");
    ASSERT_NE(localization, nullptr);
    NxSdk::NxLanguage::SetLocalization(localization.get());
    ASSERT_TRUE(NxSdk::NxLanguage::ChangeLanguage("English", "en"));
    EXPECT_EQ(config.GetVersionGame(), "Version 1.2.3");
    // The localization belongs to this test and dies with it, so the global pointer is cleared
    // first.
    NxSdk::NxLanguage::SetLocalization(nullptr);
}

}  // namespace
