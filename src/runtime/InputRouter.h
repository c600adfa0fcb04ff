#pragma once

#include <optional>
#include <unordered_map>
#include <vector>

#include <string_view>

#include "runtime/Clipboard.h"
#include "runtime/KeyEvent.h"
#include "runtime/Lifetime.h"
#include "runtime/PointerEvent.h"
#include "runtime/Signal.h"
#include "runtime/Stage.h"

namespace vx {

// Routes raw pointer input (mouse and touch, in screen pixels) to the stage's receivers.
// A press goes to the top-most receiver under it that is active in the hierarchy and
// input-enabled (a receiver blocks what lies below it even when it ignores the event).
// The release goes to the pressed receiver; a click follows when the release is still over it
// and no drag began. Moving more than the drag threshold begins a drag at the nearest receiver,
// from the pressed one up, whose HandlesDrag() is true; a drag cancels the click.
// Receivers are held weakly: one destroyed mid-press simply gets nothing more.
//
// Keyboard: one node at a time has the focus (a text field); keys, typed text and IME
// composition go to it. A press anywhere but on the focused node takes the focus away (the
// pressed node may take it in its OnPointerDown). Keys the focused node leaves unhandled, and
// every key while nothing has the focus, reach onUnhandledKey. The focus is dropped once its
// node is gone or inactive.
class InputRouter {
public:
    explicit InputRouter(Stage& stage) : stage_(stage) {}

    void PointerDown(int pointerId, Vec2 screen);
    void PointerMove(int pointerId, Vec2 screen);
    void PointerUp(int pointerId, Vec2 screen);
    // Forgets every press without events (focus lost, app paused).
    void CancelAll();

    // Keyboard.
    void SetFocus(Node* node);
    Node* Focused();
    void KeyDown(KeyEvent& e);
    void TextInput(std::string_view utf8);
    void TextEditing(std::string_view utf8, int cursor);
    Signal<KeyEvent&> onUnhandledKey;
    // Whether the platform should collect text (a node has the focus).
    bool WantsText() { return Focused() != nullptr; }
    // Where the focused field is on screen (pixels), so the IME puts its candidates beside it.
    void SetTextArea(const Rect& pixels) { textArea_ = pixels; }
    const Rect& TextArea() const { return textArea_; }

    // The wheel over a point: offered to the receiver there and its ancestors until handled.
    void Wheel(Vec2 screen, Vec2 delta);

    // Non-owning; null goes back to the router's own memory clipboard.
    void SetClipboard(Clipboard* clipboard) { clipboard_ = clipboard ? clipboard : &memoryClipboard_; }
    Clipboard& GetClipboard() { return *clipboard_; }

    // The receiver a point would hit now, or null.
    Node* HitTest(Vec2 screen);

    // Drag threshold in screen pixels.
    void SetDragThreshold(float pixels) { dragThreshold_ = pixels; }
    float DragThreshold() const { return dragThreshold_; }

private:
    struct Press {
        Node* pressed = nullptr;
        Lifetime::Weak pressedAlive;
        Node* dragger = nullptr;
        Lifetime::Weak draggerAlive;
        Vec2 start;
        Vec2 last;
        bool dragging = false;
    };
    PointerEvent MakeEvent(const Press& p, int id, Vec2 screen, Node* target) const;

    Stage& stage_;
    std::unordered_map<int, Press> presses_;
    std::vector<Stage::Receiver> receivers_;
    float dragThreshold_ = 12;
    Node* focus_ = nullptr;
    Rect textArea_;
    Lifetime::Weak focusAlive_;
    MemoryClipboard memoryClipboard_;
    Clipboard* clipboard_ = &memoryClipboard_;
};

}  // namespace vx
