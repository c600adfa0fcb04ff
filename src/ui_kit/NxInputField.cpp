/*
 * A single-line text box holding its text as code points, with a caret and an anchor that bound
 * the selection. Typing, pasting, deleting and SetText all change the text through
 * ReplaceSelection, which applies the length limit, and then Refresh lays out text, selection,
 * underline and caret from the current state. Text still being composed by an input method is kept
 * apart and only drawn at the caret until it is committed. Focus comes from the input router
 * through OnFocusChanged, which also starts and stops the caret's blinking.
 */
#include "ui_kit/NxInputField.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "common/NxUtf8.h"
#include "runtime/InputRouter.h"
#include "runtime/PointerEvent.h"
#include "runtime/Stage.h"
#include "runtime/TextEngine.h"
#include "ui_kit/NxLayer.h"
#include "ui_kit/NxUiTheme.h"

namespace NxSdk {
namespace {

constexpr float PADDING_X = 24;
constexpr float PADDING_Y = 8;
constexpr float CARET_WIDTH = 3;
constexpr float UNDERLINE_HEIGHT = 3;

// One line of text: control characters go, line breaks and tabs become spaces.
std::u32string OneLine(std::string_view utf8) {
    std::u32string out;
    for (char32_t c : NxUtf8::Decode(utf8)) {
        // Tested before the control range, which contains these three. Each is replaced on its
        // own, so a carriage return plus line feed gives two spaces.
        if (c == U'\n' || c == U'\r' || c == U'\t')
            out += U' ';
        else if (c >= 0x20 && c != 0x7F)
            out += c;
    }
    return out;
}

// Length as the character limit counts it: a character outside the basic plane, such as an emoji,
// takes two units.
size_t Utf16Units(const std::u32string& text) {
    size_t n = 0;
    for (char32_t c : text)
        n += NxUtf8::Utf16Length(c);
    return n;
}

}  // namespace

NxInputField::NxInputField(NxUiContext& ui, std::string name)
    : vx::Node(std::move(name)), ui_(ui), painter_(NxTheme::InputBox()) {
    SetInputEnabled(true);
    SetSize({520, NxTheme::TOUCH_MIN});

    auto& area = Add<vx::Node>("textArea");
    area.SetStretch(true, {PADDING_X, PADDING_Y, PADDING_X, PADDING_Y});
    area.SetClipChildren(true);
    area_ = &area;

    // Pins a child to the left middle of the text area, so its x is simply a distance from the
    // left edge.
    auto place = [](vx::Node& n) {
        n.SetAnchor({0, 0.5f});
        n.SetPivot({0, 0.5f});
    };
    auto& selection = area.Add<vx::ImageNode>("selection");
    place(selection);
    selection.SetTint(NxTheme::INPUT_SELECTION);
    selection.SetActive(false);
    selection_ = &selection;

    auto& placeholder = area.Add<NxText>("txtPlaceholder");
    place(placeholder);
    // Markup characters in the text appear as typed instead of being interpreted.
    placeholder.SetRichText(false);
    placeholder.SetVAlign(vx::TextVAlign::Middle);
    placeholder.SetColor(NxTheme::INPUT_PLACEHOLDER);
    txtPlaceholder_ = &placeholder;

    auto& value = area.Add<NxText>("txtValue");
    place(value);
    value.SetRichText(false);
    value.SetVAlign(vx::TextVAlign::Middle);
    value.SetColor(NxTheme::INK);
    txtValue_ = &value;

    auto& underline = area.Add<vx::ImageNode>("composition");
    place(underline);
    underline.SetTint(NxTheme::INK);
    underline.SetActive(false);
    underline_ = &underline;

    auto& caret = area.Add<vx::ImageNode>("caret");
    place(caret);
    caret.SetTint(NxTheme::INK);
    caret.SetActive(false);
    caretNode_ = &caret;

    // Comes last because it runs Refresh, which uses all the child pointers set above.
    SetFontSize(NxTheme::TEXT_BODY);
}

// Replaces everything without emitting onChanged. The limit still applies, and the caret ends up
// behind the text.
void NxInputField::SetText(std::string_view utf8) {
    text_.clear();
    caret_ = anchor_ = 0;
    composition_.clear();
    std::u32string add = OneLine(utf8);
    ReplaceSelection(add, false);
}

std::string NxInputField::Text() const {
    return NxUtf8::Encode(text_);
}

std::u32string NxInputField::Shown() const {
    // One mask character per code point keeps caret and selection indexes valid in the masked text
    // as well.
    std::u32string shown = password_ ? std::u32string(text_.size(), MASK) : text_;
    if (!composition_.empty()) {
        std::u32string comp = NxUtf8::Decode(composition_);
        if (password_) comp.assign(comp.size(), MASK);
        shown.insert(std::min(caret_, shown.size()), comp);
    }
    return shown;
}

std::string NxInputField::DisplayText() const {
    return NxUtf8::Encode(Shown());
}

// The limit is in UTF-16 units, and 0 means none. Text already too long is cut through SetText, so
// this sends no onChanged.
void NxInputField::SetCharacterLimit(size_t units) {
    limit_ = units;
    if (limit_ == 0 || Utf16Units(text_) <= limit_) return;
    SetText(NxUtf8::Utf16Prefix(Text(), limit_));
}

void NxInputField::SetPlaceholderKey(std::string key) {
    placeholderKey_ = std::move(key);
    txtPlaceholder_->SetText(placeholderKey_.empty() ? std::string() : ui_.Translate(placeholderKey_));
    Refresh();
}

void NxInputField::SetPassword(bool password) {
    password_ = password;
    Refresh();
}

void NxInputField::SetFontSize(float units) {
    txtValue_->SetFontSize(units);
    txtPlaceholder_->SetFontSize(units);
    Refresh();
}

void NxInputField::SetInteractable(bool interactable) {
    interactable_ = interactable;
    if (!interactable_) Blur();
}

// Indexes count code points and are clamped to the text. The caret goes to the second one, so from
// may be larger than to.
void NxInputField::Select(size_t from, size_t to) {
    anchor_ = std::min(from, text_.size());
    caret_ = std::min(to, text_.size());
    RestartBlink();
    Refresh();
}

std::string NxInputField::SelectedText() const {
    return NxUtf8::Encode(
        std::u32string_view(text_).substr(SelectionStart(), SelectionEnd() - SelectionStart()));
}

// Puts the new text in place of the selection, or at the caret when there is none, and leaves the
// caret behind it.
void NxInputField::ReplaceSelection(const std::u32string& with, bool notify) {
    const size_t from = SelectionStart(), to = SelectionEnd();
    std::u32string add = with;
    if (limit_ > 0) {
        // Room left once the selection is gone; a character that does not fit whole is left out.
        size_t used = Utf16Units(text_) - Utf16Units(text_.substr(from, to - from));
        // With a limit of 10, 8 units in use and 3 of them selected, 5 are free. The loop stops at
        // the first character that does not fit, so whatever follows it is dropped too.
        size_t room = used < limit_ ? limit_ - used : 0, take = 0, units = 0;
        while (take < add.size() && units + NxUtf8::Utf16Length(add[take]) <= room)
            units += NxUtf8::Utf16Length(add[take++]);
        add.resize(take);
    }
    const bool changed = to > from || !add.empty();
    text_.replace(from, to - from, add);
    caret_ = anchor_ = from + add.size();
    RestartBlink();
    Refresh();
    // Sent after caret and display are up to date, so a listener sees the finished edit. Removing
    // nothing and adding nothing sends no signal.
    if (changed && notify) onChanged.Emit(Text());
}

void NxInputField::Insert(std::string_view utf8) {
    ReplaceSelection(OneLine(utf8), true);
}

bool NxInputField::Copy() {
    // A password never reaches the clipboard, and because Cut depends on this result, it cannot be
    // cut either.
    if (password_ || !HasSelection()) return false;
    return ui_.Loop().Input().GetClipboard().SetText(SelectedText());
}

bool NxInputField::Cut() {
    // The text is removed only once the clipboard has accepted it.
    if (!Copy()) return false;
    ReplaceSelection({}, true);
    return true;
}

void NxInputField::Paste() {
    std::string text = ui_.Loop().Input().GetClipboard().GetText();
    if (!text.empty()) Insert(text);
}

void NxInputField::Focus() {
    if (!interactable_ || !ActiveInHierarchy()) return;
    ui_.Loop().Input().SetFocus(this);
}

void NxInputField::Blur() {
    // The router lets go first; if that has not already reset this field, the next line does.
    // OnFocusChanged ignores a repeated state, so the order does no harm.
    if (ui_.Loop().Input().Focused() == this) ui_.Loop().Input().SetFocus(nullptr);
    if (focused_) OnFocusChanged(false);
}

void NxInputField::OnFocusChanged(bool focused) {
    if (focused_ == focused) return;
    focused_ = focused;
    NxPanelStyle style = NxTheme::InputBox();
    if (focused_) style.borderColor = NxTheme::INPUT_FOCUS_RIM;
    painter_.SetStyle(style);
    // Leaving the field discards an unfinished composition, collapses the selection to the caret
    // and stops the blink timer.
    if (!focused_) {
        composition_.clear();
        anchor_ = caret_;
        ui_.GetScheduler().Cancel(blink_);
        blink_ = 0;
    }
    RestartBlink();
    Refresh();
}

void NxInputField::OnActiveChanged(bool active) {
    // A field hidden while focused would otherwise keep its blink timer and composition.
    if (!active && focused_) OnFocusChanged(false);
}

// Shows the caret at once and starts a new interval, so it stays solid while the user types or
// moves. The old timer is cancelled first to leave just one running.
void NxInputField::RestartBlink() {
    if (!focused_) {
        caretNode_->SetActive(false);
        return;
    }
    caretNode_->SetActive(true);
    ui_.GetScheduler().Cancel(blink_);
    blink_ = ui_.GetScheduler().Every(Life(), BLINK_SECONDS, [this] {
        caretNode_->SetActive(!caretNode_->ActiveSelf());
        Refresh();  // also follows a change of the on-screen scale
    });
}

void NxInputField::MoveCaret(size_t to, bool extend) {
    // Clamping here lets callers pass caret_ + 1 without checking for the end of the text.
    caret_ = std::min(to, text_.size());
    if (!extend) anchor_ = caret_;
    RestartBlink();
    Refresh();
}

// Width of the first count characters in this node's units. Text is measured at its on-screen
// pixel size and scaled back: size 30 at scale 1.5 is measured at 45 pixels, and a result of 90
// pixels becomes 60 units.
float NxInputField::ShownWidth(const std::u32string& shown, size_t count) const {
    count = std::min(count, shown.size());
    if (count == 0) return 0;
    vx::Stage* stage = GetStage();
    vx::TextEngine* engine = stage ? stage->Text() : nullptr;
    float size = txtValue_->FontSize();
    // Without a text engine, as before the field joins a stage, each character counts as half the
    // font size.
    if (!engine) return float(count) * size * 0.5f;
    float scale = txtValue_->WorldMatrix().ScaleFactor();
    // Written this way round so that a NaN scale is replaced as well as zero.
    if (!(scale > 0)) scale = 1;
    vx::FontStyle style;
    style.font = txtValue_->Font();
    style.pixelSize = std::max(1, int(std::lround(size * scale)));
    return engine->Measure(style, NxUtf8::Encode(shown.substr(0, count))) / scale;
}

// Finds the gap between characters nearest to a point. With gaps at 0, 20 and 40, x 29 gives index
// 1; a tie keeps the earlier gap. Adding scroll_ turns the visible position into one along the
// whole text.
size_t NxInputField::IndexAt(vx::Vec2 local) {
    vx::Vec2 inArea = area_->WorldToLocal(LocalToWorld(local));
    float x = inArea.x - area_->LocalRect().x + scroll_;
    std::u32string shown = password_ ? std::u32string(text_.size(), MASK) : text_;
    size_t best = 0;
    float bestDistance = std::fabs(x);
    for (size_t i = 1; i <= shown.size(); ++i) {
        float d = std::fabs(ShownWidth(shown, i) - x);
        if (d < bestDistance) best = i, bestDistance = d;
    }
    return best;
}

// Brings the child nodes in line with text, caret, composition and focus. Whatever changes one of
// these has to call it, directly or through MoveCaret or ReplaceSelection.
void NxInputField::Refresh() {
    const std::u32string shown = Shown();
    txtValue_->SetText(NxUtf8::Encode(shown));
    txtPlaceholder_->SetActive(shown.empty() && !placeholderKey_.empty());

    const vx::Vec2 area = area_->Size();
    const float lineHeight = txtValue_->FontSize() * 1.25f;
    const size_t compLength = NxUtf8::Decode(composition_).size();
    // While composing, the caret stands inside the composed text; the reported cursor is clamped
    // because it comes from outside.
    const size_t caretShown =
        caret_ + (compLength ? size_t(std::clamp(compositionCursor_, 0, int(compLength))) : 0);
    const float caretX = ShownWidth(shown, caretShown);
    const float total = ShownWidth(shown, shown.size());
    // Keep the caret inside the box; never scroll past the text's end.
    if (caretX - scroll_ > area.x - CARET_WIDTH) scroll_ = caretX - area.x + CARET_WIDTH;
    if (caretX < scroll_) scroll_ = caretX;
    // In an area 472 wide, a caret at 500 at the text's end scrolls by 31, its own width of 3
    // included. After a deletion the upper bound brings the text back, so no empty space is left
    // on the right.
    scroll_ = std::clamp(scroll_, 0.0f, std::max(0.0f, total + CARET_WIDTH - area.x));

    txtValue_->SetSize({std::max(area.x, total + CARET_WIDTH), area.y});
    txtValue_->SetPosition({-scroll_, 0});
    txtPlaceholder_->SetSize({area.x, area.y});

    // The highlight is off during composition, because the inserted text shifts the indexes it is
    // measured from.
    const bool selected = focused_ && HasSelection() && composition_.empty();
    selection_->SetActive(selected);
    if (selected) {
        float x0 = ShownWidth(shown, SelectionStart()), x1 = ShownWidth(shown, SelectionEnd());
        selection_->SetSize({x1 - x0, lineHeight});
        selection_->SetPosition({x0 - scroll_, 0});
    }
    underline_->SetActive(compLength > 0);
    if (compLength) {
        float x0 = ShownWidth(shown, caret_), x1 = ShownWidth(shown, caret_ + compLength);
        underline_->SetSize({x1 - x0, UNDERLINE_HEIGHT});
        underline_->SetPosition({x0 - scroll_, lineHeight / 2});
    }
    caretNode_->SetSize({CARET_WIDTH, lineHeight});
    caretNode_->SetPosition({caretX - scroll_, 0});
    if (focused_) {
        vx::Rect r = LocalRect();
        // Two opposite corners are converted and then sorted, so the rectangle has a positive size
        // even if the transform flips an axis.
        vx::Vec2 a = LocalToWorld({r.x, r.y}), b = LocalToWorld({r.x + r.w, r.y + r.h});
        ui_.Loop().Input().SetTextArea(
            {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)});
    }
}

void NxInputField::OnPointerDown(vx::PointerEvent& e) {
    if (!interactable_) return;
    // Focus comes before the caret move, since RestartBlink hides the caret of an unfocused field.
    Focus();
    size_t at = IndexAt(e.local);
    dragAnchor_ = at;
    MoveCaret(at, false);
}

void NxInputField::OnDragBegin(vx::PointerEvent& e) {
    OnDrag(e);
}

void NxInputField::OnDrag(vx::PointerEvent& e) {
    if (!focused_) return;
    // The anchor returns to where the press began, and the caret follows the pointer, so dragging
    // back past that point reverses the selection.
    anchor_ = dragAnchor_;
    MoveCaret(IndexAt(WorldToLocal(e.screen)), true);
}

void NxInputField::OnKeyDown(vx::KeyEvent& e) {
    if (!focused_ || !interactable_) return;
    using vx::Key;
    if (!composition_.empty()) {
        // The IME owns the keys while it composes.
        e.handled = e.key != Key::Escape;
        return;
    }
    // Taken as handled in advance, so the cases that return early need not say so; keys that break
    // out of the switch are decided again at the end.
    e.handled = true;
    switch (e.key) {
        case Key::Left:
            // With a selection, an unshifted arrow only collapses it to that side and does not
            // step further.
            if (HasSelection() && !e.shift) return MoveCaret(SelectionStart(), false);
            return MoveCaret(caret_ > 0 ? caret_ - 1 : 0, e.shift);
        case Key::Right:
            if (HasSelection() && !e.shift) return MoveCaret(SelectionEnd(), false);
            return MoveCaret(caret_ + 1, e.shift);
        case Key::Home:
            return MoveCaret(0, e.shift);
        case Key::End:
            return MoveCaret(text_.size(), e.shift);
        case Key::Backspace:
            // Selects the character before the caret and lets ReplaceSelection remove it. At the
            // start nothing is selected, so nothing changes and no signal goes out.
            if (!HasSelection() && caret_ > 0) anchor_ = caret_ - 1;
            return ReplaceSelection({}, true);
        case Key::Delete:
            if (!HasSelection() && caret_ < text_.size()) anchor_ = caret_ + 1;
            return ReplaceSelection({}, true);
        case Key::Enter:
            onSubmit.Emit(Text());
            return;
        case Key::Tab:
            return FocusNeighbour(!e.shift);
        case Key::A:
            if (e.ctrl) return SelectAll();
            break;
        case Key::C:
            if (e.ctrl) {
                Copy();
                return;
            }
            break;
        case Key::X:
            if (e.ctrl) {
                Cut();
                return;
            }
            break;
        case Key::V:
            if (e.ctrl) return Paste();
            break;
        default:
            break;
    }
    // Letters come as text input; Esc, Up and Down are the game's.
    e.handled = e.key == Key::A || e.key == Key::C || e.key == Key::V || e.key == Key::X;
}

void NxInputField::OnTextInput(std::string_view utf8) {
    if (!focused_ || !interactable_) return;
    // The committed text takes the place of the composition, which would otherwise be drawn beside
    // it.
    composition_.clear();
    Insert(utf8);
}

void NxInputField::OnTextEditing(std::string_view utf8, int cursor) {
    if (!focused_ || !interactable_) return;
    // A composition replaces the selection, as typing would.
    if (!utf8.empty() && composition_.empty() && HasSelection()) ReplaceSelection({}, true);
    // text_ is not touched, so Text does not include the composed part. An empty string ends the
    // composition.
    composition_ = std::string(utf8);
    compositionCursor_ = cursor;
    RestartBlink();
    Refresh();
}

// Moves focus to the next or previous field, wrapping round. The search covers the nearest
// enclosing NxLayer, or the whole tree if there is none, in child order, and skips inactive
// branches.
void NxInputField::FocusNeighbour(bool forward) {
    vx::Node* scope = this;
    while (scope->Parent() && !dynamic_cast<NxLayer*>(scope))
        scope = scope->Parent();
    std::vector<NxInputField*> fields;
    std::function<void(vx::Node&)> collect = [&](vx::Node& n) {
        if (!n.ActiveSelf()) return;
        // This field is collected even when not interactable, because its place in the list is the
        // starting point.
        if (auto* f = dynamic_cast<NxInputField*>(&n); f && (f == this || f->interactable_))
            fields.push_back(f);
        for (const auto& child : n.Children())
            collect(*child);
    };
    collect(*scope);
    auto self = std::find(fields.begin(), fields.end(), this);
    if (fields.size() < 2 || self == fields.end()) return;
    size_t i = size_t(self - fields.begin());
    // Adding the size before subtracting keeps the unsigned index from wrapping: from field 0 of
    // 3, going back gives 2.
    size_t next = forward ? (i + 1) % fields.size() : (i + fields.size() - 1) % fields.size();
    fields[next]->Focus();
    fields[next]->SelectAll();
}

void NxInputField::Draw(vx::DrawContext& ctx, const vx::Affine& world, float opacity) const {
    // A field that takes no input is tinted grey.
    painter_.Paint(ctx, world, LocalRect(), opacity,
                   interactable_ ? vx::Color::White() : vx::Color{200, 200, 200, 255});
}

}  // namespace NxSdk
