/*
 * Drives the audio controller over a scripted device, with stepped frames moving the fades. For a
 * sound, the controller finds the clip, borrows a pooled player and takes it back once the device
 * reports the voice as ended. Music is one track whose volume takes a second to rise or fall, and
 * a switch waits for the old track's fade before changing the clip. The tests look at both
 * controller and device, since a clip can be set while nothing plays. The last test uses the
 * SDL_mixer backend with the shipped clips.
 */
#include "assets/NxAudioController.h"

#include <gtest/gtest.h>

#include <fstream>

#include "assets/SdlMixerAudioBackend.h"
#include "platform/HeadlessApp.h"
#include "support/TempDir.h"

namespace {

using NxSdk::NxAudioClip;
using NxSdk::NxAudioClipPtr;

// A device whose voices play until the test ends them.
struct ScriptedBackend : NxSdk::NxAudioBackend {
    // The index is the voice number and true means playing. Ended slots are reused but not
    // removed, so numbers already handed out stay valid.
    std::vector<bool> voices;
    // Not owned: whoever sets the clip has to keep it alive.
    const NxAudioClip* music = nullptr;
    bool musicPlaying = false;
    float volume = -1;
    int maxVoices = 8;

    // Takes the first free slot, else adds one, else returns -1 at the limit. With voices {true,
    // false, true} it marks slot 1 and returns 1: the assignment binds tighter than the comma, so
    // the index is the result.
    int PlaySound(const NxAudioClip&, bool) override {
        for (size_t i = 0; i < voices.size(); ++i)
            if (!voices[i]) return voices[i] = true, int(i);
        if (int(voices.size()) >= maxVoices) return -1;
        voices.push_back(true);
        return int(voices.size()) - 1;
    }
    // Numbers out of range count as not playing, including the -1 of a refused sound.
    bool IsVoicePlaying(int v) const override { return v >= 0 && v < int(voices.size()) && voices[v]; }
    // The tests also call this themselves to make a sound end.
    void StopVoice(int v) override {
        if (v >= 0 && v < int(voices.size())) voices[v] = false;
    }
    void SetMusic(const NxAudioClip* clip) override { music = clip; }
    // Without a clip this starts nothing, so a test sees a missing SetMusic() as silence.
    void PlayMusic(bool) override { musicPlaying = music != nullptr; }
    void StopMusic() override { musicPlaying = false; }
    void SetMusicVolume(float v) override { volume = v; }
    bool IsMusicPlaying() const override { return musicPlaying; }
};

// The data only begins like a WAV file. That is enough for the scripted device, which doesn't
// decode, and it serves as the undecodable clip in the SDL_mixer test.
NxAudioClipPtr Clip(const std::string& name) {
    auto c = std::make_shared<NxAudioClip>();
    c->name = name;
    c->data = std::make_shared<const std::string>("RIFF" + name);
    return c;
}

struct Rig {
    vx::HeadlessApp app{64, 64, 60};
    ScriptedBackend backend;
    vxtest::TempDir resources;
    // Declared last because it is built from the members above; it is therefore destroyed before
    // them.
    NxSdk::NxAudioController audio{{backend, app.GetScheduler(), app.GetTweens(), resources.Path()}};
};

TEST(NxAudioControllerTest, SoundsBorrowPooledPlayersAndGiveThemBackWhenDone) {
    Rig rig;
    auto click = Clip("buttonclick_1");
    // Clips placed in `audios` are found by name without a file.
    rig.audio.audios.push_back(click);

    NxSdk::NxAudioItem* a = rig.audio.PlaySound("buttonclick_1");
    NxSdk::NxAudioItem* b = rig.audio.PlaySound(click, true);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(rig.audio.PoolSize(), 2u);
    EXPECT_EQ(rig.audio.PlayersInUse(), 2u);

    // Ends the voice on the device only. The controller notices while frames run, hence the steps
    // before the player counts as free.
    rig.backend.StopVoice(a->voice);
    rig.app.Step(2);
    EXPECT_EQ(rig.audio.PlayersInUse(), 1u);
    EXPECT_FALSE(a->clip);
    // The free player is reused: the pool does not grow.
    EXPECT_EQ(rig.audio.PlaySound("buttonclick_1"), a);
    EXPECT_EQ(rig.audio.PoolSize(), 2u);

    // Missing clips are silent.
    EXPECT_EQ(rig.audio.PlaySound("no_such_sound"), nullptr);
    EXPECT_EQ(rig.audio.PlaySound(NxAudioClipPtr{}), nullptr);
}

TEST(NxAudioControllerTest, SoundOffTakesNoPlayer) {
    Rig rig;
    rig.audio.audios.push_back(Clip("done"));
    rig.audio.SetSoundOn(false);
    EXPECT_EQ(rig.audio.PlaySound("done"), nullptr);
    EXPECT_EQ(rig.audio.PlaySound(rig.audio.audios[0]), nullptr);
    // The switch is tested before a player is taken, so not even an idle one is created.
    EXPECT_EQ(rig.audio.PoolSize(), 0u);
    EXPECT_TRUE(rig.backend.voices.empty());
}

TEST(NxAudioControllerTest, ClipsComeFromTheSceneTheCacheThenTheResourceFolder) {
    Rig rig;
    std::filesystem::create_directories(rig.resources / "Sounds");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // lookup reads it.
    std::ofstream(rig.resources / "Sounds" / "level_up.wav") << "RIFF....WAVE";
    auto placed = Clip("move_place");
    rig.audio.audios.push_back(placed);
    EXPECT_EQ(rig.audio.GetAudioByName("move_place"), placed);
    NxAudioClipPtr loaded = rig.audio.GetAudioByName("level_up");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->name, "level_up");
    // Only the clip read from the folder is cached; "move_place" was found in `audios` and added
    // nothing.
    EXPECT_EQ(rig.audio.audioCaches.size(), 1u);
    EXPECT_EQ(rig.audio.GetAudioByName("level_up"), loaded);  // cached, not read again
    EXPECT_EQ(rig.audio.audioCaches.size(), 1u);
    // The path would lead to the existing file, so it is the form of the name that is refused.
    EXPECT_FALSE(rig.audio.GetAudioByName("../Sounds/level_up"));
    EXPECT_FALSE(rig.audio.GetAudioByName("missing"));
    rig.audio.ClearAudioCache();
    // `loaded` still holds the old clip, so the new one can't have the same address by chance; a
    // different pointer means the file was read again.
    EXPECT_NE(rig.audio.GetAudioByName("level_up"), loaded);
}

TEST(NxAudioControllerTest, SwitchingMusicFadesOutThenInOverOneSecondEach) {
    Rig rig;
    auto a = Clip("a"), b = Clip("b");
    rig.audio.PlayMusic(a);
    EXPECT_EQ(rig.audio.MusicClip(), a);
    EXPECT_TRUE(rig.backend.musicPlaying);
    rig.app.StepSeconds(0.5);
    EXPECT_NEAR(rig.audio.MusicVolume(), 0.5F, 0.05F);
    // 1.1 seconds in all, past the end of the fade, so the volume is exactly 1.
    rig.app.StepSeconds(0.6);
    EXPECT_FLOAT_EQ(rig.audio.MusicVolume(), 1.0F);

    // The same clip again changes nothing.
    rig.audio.PlayMusic(a);
    rig.app.Step();
    EXPECT_FLOAT_EQ(rig.audio.MusicVolume(), 1.0F);
    EXPECT_EQ(rig.audio.MusicClip(), a);

    rig.audio.PlayMusic(b);
    rig.app.StepSeconds(0.5);
    EXPECT_EQ(rig.audio.MusicClip(), a);  // still fading out
    EXPECT_NEAR(rig.audio.MusicVolume(), 0.5F, 0.05F);
    // At 1.05 seconds the fade-out is over and the new clip has been rising for about 0.05, hence
    // a volume well below 0.2.
    rig.app.StepSeconds(0.55);
    EXPECT_EQ(rig.audio.MusicClip(), b);
    EXPECT_EQ(rig.backend.music, b.get());
    EXPECT_TRUE(rig.backend.musicPlaying);
    EXPECT_LT(rig.audio.MusicVolume(), 0.2F);
    rig.app.StepSeconds(1.05);
    EXPECT_FLOAT_EQ(rig.audio.MusicVolume(), 1.0F);
}

TEST(NxAudioControllerTest, SwitchingBackAndForthClearsTheLastClip) {
    Rig rig;
    auto a = Clip("a"), b = Clip("b");
    rig.audio.PlayMusic(a);
    rig.app.StepSeconds(1.1);
    rig.audio.PlayMusic(b);
    // 2.2 seconds cover both fades, one second out and one in, with some room.
    rig.app.StepSeconds(2.2);
    EXPECT_EQ(rig.audio.lastMusicClip, a);
    rig.audio.PlayMusic(a);
    rig.app.StepSeconds(2.2);
    EXPECT_EQ(rig.audio.MusicClip(), a);
    // Going back to the remembered clip clears the memory instead of storing `b`.
    EXPECT_FALSE(rig.audio.lastMusicClip);

    // PlayMusicLast goes back to the remembered clip.
    rig.audio.PlayMusic(b);
    rig.app.StepSeconds(2.2);
    rig.audio.PlayMusicLast();
    rig.app.StepSeconds(2.2);
    EXPECT_EQ(rig.audio.MusicClip(), a);
}

TEST(NxAudioControllerTest, MissingTrackPlaysTheDefaultAndMusicOffOnlySetsTheClip) {
    Rig rig;
    auto def = Clip("background1");
    rig.audio.musicClipDefault = def;
    rig.audio.SetMusicOn(false);
    // The name isn't found, so the default clip takes its place. With music off it is only set,
    // not started.
    rig.audio.PlayMusic("nothing_here");
    EXPECT_EQ(rig.audio.MusicClip(), def);
    EXPECT_FALSE(rig.backend.musicPlaying);
    bool stopped = false;
    rig.audio.StopMusic([&] { stopped = true; });
    EXPECT_TRUE(stopped);  // at once when music is off

    rig.audio.SetMusicOn(true);
    // Starts the clip that was set while music was off.
    rig.audio.StartMusic();
    EXPECT_TRUE(rig.backend.musicPlaying);
    rig.app.StepSeconds(1.1);
    EXPECT_FLOAT_EQ(rig.audio.MusicVolume(), 1.0F);
    stopped = false;
    rig.audio.StopMusic([&] { stopped = true; });
    // With music on, the callback waits for the fade: not yet at 0.5 seconds, but done at 1.1.
    rig.app.StepSeconds(0.5);
    EXPECT_FALSE(stopped);
    rig.app.StepSeconds(0.6);
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(rig.backend.musicPlaying);
    EXPECT_FLOAT_EQ(rig.audio.MusicVolume(), 0.0F);
}

// The settings' switch: music off stops the track at once, on asks for the menu music again,
// which is most often the very clip that was stopped (or, started with music off, only set).
TEST(NxAudioControllerTest, MusicSwitchedBackOnPlaysTheSameClipAgain) {
    struct Case {
        const char* name;
        bool startedOn;
        bool stopWhileOn;  // a stop asked while music is on (a fade)
        // Only looked at when `startedOn` is true.
        bool switchOff;
    } cases[] = {{"playing, then off", true, false, true},
                 {"playing, stopped with a fade, then off", true, true, true},
                 {"asked again while fading out", true, true, false},
                 {"set while off", false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        auto menu = Clip("background1");
        rig.audio.SetMusicOn(c.startedOn);
        rig.audio.PlayMusic(menu);
        rig.app.StepSeconds(1.1);
        if (c.startedOn) {
            if (c.stopWhileOn) rig.audio.StopMusic();
            // In the fade cases this stops 0.4 seconds into a one-second fade, so the track is
            // still audible when the next step comes.
            rig.app.StepSeconds(c.stopWhileOn ? 0.4 : 0);
            if (c.switchOff) {
                rig.audio.SetMusicOn(false);
                rig.audio.StopMusic();
                rig.app.StepSeconds(1.1);
            }
        }
        // True only for the third case, where the track is still fading out.
        EXPECT_EQ(rig.audio.MusicPlaying(), !c.switchOff && c.startedOn);

        rig.audio.SetMusicOn(true);
        // An earlier test shows that asking for the current clip again changes nothing. Here the
        // clip is the same but stopped, fading or merely set, so the controller must not go by the
        // clip alone.
        rig.audio.PlayMusic(menu);
        rig.app.StepSeconds(1.1);
        EXPECT_EQ(rig.audio.MusicClip(), menu);
        EXPECT_TRUE(rig.backend.musicPlaying);
        EXPECT_TRUE(rig.audio.MusicPlaying());
        EXPECT_FLOAT_EQ(rig.audio.MusicVolume(), 1.0F);
    }
}

TEST(SdlMixerAudioBackendTest, PlaysShippedClipsOrStaysSilentWithoutADevice) {
    vx::HeadlessApp app(64, 64);
    NxSdk::SdlMixerAudioBackend backend;
    auto garbage = Clip("garbage");
    // Data that can't be decoded gives -1 with or without a device.
    EXPECT_EQ(backend.PlaySound(*garbage, false), -1);
    NxSdk::NxAudioController audio(
        {backend, app.GetScheduler(), app.GetTweens(), std::filesystem::path(VX_SOURCE_DATA_DIR) / "audio"});
    // Finding and loading the clips is required everywhere; only the playing depends on a device.
    for (const char* name : {"buttonclick_1", "tabclick_1", "done", "level_up", "move_slide", "move_place",
                             "capture", "checkmate", "ready", "start", "win", "lose", "draw"}) {
        NxAudioClipPtr clip = audio.GetAudioByName(name);
        ASSERT_TRUE(clip) << name;
        if (backend.Available()) {
            int voice = backend.PlaySound(*clip, false);
            EXPECT_GE(voice, 0) << name;
            // Frees the voice at once, so that the list can't use up the device's voices.
            backend.StopVoice(voice);
        }
    }
    for (const char* name : {"background1", "background2", "battle1", "battle2"}) {
        NxAudioClipPtr clip = audio.GetAudioByName(name);
        ASSERT_TRUE(clip) << name;
        backend.SetMusic(clip.get());
        backend.PlayMusic(true);
        if (backend.Available()) {
            EXPECT_TRUE(backend.IsMusicPlaying()) << name;
        }
        backend.StopMusic();
    }
}

}  // namespace
