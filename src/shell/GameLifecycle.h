#pragma once

namespace vexaquz {

// What the screens ask of the game as a whole while the main scene runs. The lifecycle manager
// of the main scene (ThisGameManager, in the app) implements it and is the instance while it
// lives; screens below the app reach it only through here, so no include points upward.
//
// Instance() is null outside the main scene (start-up, tests of a lone screen): callers check.
class GameLifecycle {
public:
    static GameLifecycle* Instance() { return instance_; }

    // The post-sign-in sequence: bag, catalogue, gift timers, events, daily record and energy,
    // then the main menu. Called by a successful sign-in.
    virtual void StartWaitGoMainMenu() = 0;

    // Back to the sign-in screen: the menu bar hides, the token goes, every layer closes.
    // forgetCredentials: the player signed out on purpose, so the remembered sign-in is
    // forgotten too; a sign-out the game decided (idle, refused token) keeps it, so the next
    // start signs in again by itself.
    virtual void GotoLogin(bool forgetCredentials) = 0;

    // After a puzzle package was bought: the menu's puzzle counters and the puzzle screen's item
    // counts are refreshed.
    virtual void ReloadPackageDone() = 0;

    // Music of the menus and of a puzzle.
    virtual void PlayMusicBackground() = 0;
    virtual void PlayMusicBattle() = 0;

protected:
    GameLifecycle() = default;
    virtual ~GameLifecycle() = default;
    GameLifecycle(const GameLifecycle&) = delete;
    GameLifecycle& operator=(const GameLifecycle&) = delete;

    // The implementation calls these from its constructor and destructor.
    static void Become(GameLifecycle* self) { instance_ = self; }
    static void Leave(GameLifecycle* self) {
        if (instance_ == self) instance_ = nullptr;
    }

private:
    static inline GameLifecycle* instance_ = nullptr;
};

}  // namespace vexaquz
