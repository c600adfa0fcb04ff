#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "runtime/ImageNode.h"
#include "runtime/KeyEvent.h"
#include "runtime/Node.h"
#include "runtime/Signal.h"
#include "ui_kit/NxPanel.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxUiContext.h"

namespace NxSdk {

// A one-line text field: typed text through the platform's text input (IME composition shown
// underlined at the caret until the IME commits it), a caret, a selection (drag, shift+arrows,
// ctrl+A), copy, cut and paste through the input router's clipboard, password masking, a limit
// in UTF-16 units, a translated placeholder while empty. A tap gives it the focus; Enter emits
// onSubmit, Tab moves the focus to the next field of the same layer (shift+Tab: the previous).
//
// The text is kept as code points; caret and selection are code-point indexes into it
// (0..Length()). Invariant: the text is valid UTF-8 within the limit. Text set from code is cut
// to the limit too (a surrogate pair that would be split is left out whole).
class NxInputField : public vx::Node {
public:
    static constexpr char32_t MASK = U'\u2022';  // shown for each character of a password
    static constexpr double BLINK_SECONDS = 0.53;

    explicit NxInputField(NxUiContext& ui, std::string name = {});

    // --- Content ---
    // Replaces the text (no onChanged); the caret goes to its end.
    void SetText(std::string_view utf8);
    std::string Text() const;
    // The characters shown: the text (masked for a password) with the composition at the caret.
    std::string DisplayText() const;
    size_t Length() const { return text_.size(); }
    // Maximum length in UTF-16 units; 0 = none.
    void SetCharacterLimit(size_t units);
    size_t CharacterLimit() const { return limit_; }
    void SetPlaceholderKey(std::string key);
    const std::string& PlaceholderKey() const { return placeholderKey_; }
    void SetPassword(bool password);
    bool IsPassword() const { return password_; }
    void SetFontSize(float units);
    void SetInteractable(bool interactable);
    bool Interactable() const { return interactable_; }

    // --- Editing (what keys and typing do; also for code and tests) ---
    size_t Caret() const { return caret_; }
    size_t SelectionStart() const { return std::min(anchor_, caret_); }
    size_t SelectionEnd() const { return std::max(anchor_, caret_); }
    bool HasSelection() const { return anchor_ != caret_; }
    void Select(size_t from, size_t to);
    void SelectAll() { Select(0, text_.size()); }
    std::string SelectedText() const;
    // Replaces the selection with text (cut to the limit); emits onChanged when the text changed.
    void Insert(std::string_view utf8);
    // Copy and cut refuse (false) for a password, as every platform's fields do.
    bool Copy();
    bool Cut();
    void Paste();
    const std::string& Composition() const { return composition_; }

    // --- Focus ---
    void Focus();
    void Blur();
    bool Focused() const { return focused_; }

    // The text after each change by the player (typing, deleting, cutting, pasting).
    vx::Signal<const std::string&> onChanged;
    // Enter pressed while focused.
    vx::Signal<const std::string&> onSubmit;

    // Parts, for screens and tests.
    NxText& TextLabel() const { return *txtValue_; }
    NxText& PlaceholderLabel() const { return *txtPlaceholder_; }
    vx::Node& CaretNode() const { return *caretNode_; }
    vx::Node& UnderlineNode() const { return *underline_; }

    // --- Input ---
    void OnPointerDown(vx::PointerEvent& e) override;
    bool HandlesDrag() const override { return interactable_; }
    void OnDragBegin(vx::PointerEvent& e) override;
    void OnDrag(vx::PointerEvent& e) override;
    void OnKeyDown(vx::KeyEvent& e) override;
    void OnTextInput(std::string_view utf8) override;
    void OnTextEditing(std::string_view utf8, int cursor) override;
    void OnFocusChanged(bool focused) override;
    void Draw(vx::DrawContext& ctx, const vx::Affine& world, float opacity) const override;

protected:
    void OnActiveChanged(bool active) override;

private:
    void ReplaceSelection(const std::u32string& with, bool notify);
    void MoveCaret(size_t to, bool extend);
    void FocusNeighbour(bool forward);
    // Index of the character boundary nearest to a point in the field's units.
    size_t IndexAt(vx::Vec2 local);
    // Width in units of the first `count` shown characters (composition included).
    float ShownWidth(const std::u32string& shown, size_t count) const;
    std::u32string Shown() const;
    void Refresh();
    void RestartBlink();

    NxUiContext& ui_;
    NxPanelPainter painter_;
    vx::Node* area_ = nullptr;  // clips the text to the box
    vx::ImageNode* selection_ = nullptr;
    NxText* txtValue_ = nullptr;
    NxText* txtPlaceholder_ = nullptr;
    vx::ImageNode* underline_ = nullptr;
    vx::ImageNode* caretNode_ = nullptr;
    std::u32string text_;
    std::string composition_;
    int compositionCursor_ = 0;
    std::string placeholderKey_;
    size_t caret_ = 0;
    size_t anchor_ = 0;
    size_t dragAnchor_ = 0;
    size_t limit_ = 0;
    float scroll_ = 0;  // units the text is moved left so the caret stays in the box
    bool password_ = false;
    bool interactable_ = true;
    bool focused_ = false;
    vx::TaskId blink_ = 0;
};

}  // namespace NxSdk
