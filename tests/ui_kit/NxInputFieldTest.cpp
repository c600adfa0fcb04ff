// The kit's text field on the headless app, fed through the input router exactly as the
// platform feeds it: taps, keys, committed text and IME composition events.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/NxUtf8.h"
#include "platform/HeadlessApp.h"
#include "runtime/InputRouter.h"
#include "ui_kit/NxInputField.h"
#include "ui_kit/NxLayerController.h"
#include "ui_kit/NxPanel.h"
#include "ui_kit/NxUiTheme.h"

namespace {

using namespace NxSdk;

// app has to stay the first member: ui and input are built from its loop, and members are
// initialised in the order they are declared.
struct InputFieldTest : ::testing::Test {
    vx::HeadlessApp app;
    NxUiContext ui{app.Loop()};
    vx::InputRouter& input = app.Loop().Input();
    NxInputField* field = nullptr;
    std::vector<std::string> changes;
    std::vector<std::string> submits;
    vx::Connection changed, submitted;

    // The stretched panel goes in before the field and lies behind it, giving taps outside the
    // field something to land on. One frame runs before the test body starts.
    InputFieldTest() {
        auto& bg = app.Scene().Add<NxPanel>("bg", NxTheme::Card());
        bg.SetStretch(true);
        field = &app.Scene().Add<NxInputField>(ui, "inputName");
        field->SetPosition({0, -200});
        changed = field->onChanged.Connect([this](const std::string& t) { changes.push_back(t); });
        submitted = field->onSubmit.Connect([this](const std::string& t) { submits.push_back(t); });
        app.Step();
    }
    // The extra field has no handlers connected, so changes and submits go on recording the first
    // field only.
    NxInputField& Second() {
        auto& f = app.Scene().Add<NxInputField>(ui, "inputPassword");
        f.SetPosition({0, 0});
        app.Step();
        return f;
    }
    // Keys enter through the loop, whereas Type hands committed text straight to the router. Only
    // the key press is sent, no release.
    void Key(vx::Key key, bool shift = false, bool ctrl = false) {
        vx::KeyEvent e;
        e.key = key;
        e.shift = shift;
        e.ctrl = ctrl;
        app.Loop().KeyDown(e);
    }
    void Type(const std::string& text) { input.TextInput(text); }
};

TEST_F(InputFieldTest, TapFocusesAndTypedTextArrivesInOrder) {
    Type("ignored");  // no focus yet
    EXPECT_EQ(field->Text(), "");
    app.TapNode(*field);
    ASSERT_TRUE(field->Focused());
    EXPECT_EQ(input.Focused(), field);
    Type("Xin ");
    Type("chào");
    EXPECT_EQ(field->Text(), "Xin chào");
    // Each commit reports the whole text so far, not just the piece that was added.
    EXPECT_EQ(changes, (std::vector<std::string>{"Xin ", "Xin chào"}));
    Key(vx::Key::Backspace);
    EXPECT_EQ(field->Text(), "Xin chà");
    Key(vx::Key::Enter);
    // Enter submits the text but leaves it in the field, as the check after the outside tap shows.
    EXPECT_EQ(submits, std::vector<std::string>{"Xin chà"});
    // A tap elsewhere takes the focus away; typing then goes nowhere.
    app.Tap({375, 1200});
    EXPECT_FALSE(field->Focused());
    Type("x");
    EXPECT_EQ(field->Text(), "Xin chà");
}

// A Vietnamese input method composes a syllable in place and commits it whole; a Chinese one
// composes pinyin and commits the characters.
TEST_F(InputFieldTest, CompositionShowsUnderlinedUntilCommitted) {
    app.TapNode(*field);
    Type("Tiếng ");
    // editing is the composition alone, shown is the committed text followed by it. Each event
    // replaces the previous composition: after "V", "Vi" shows "Tiếng Vi" and not "Tiếng VVi".
    struct Step {
        const char* editing;
        const char* shown;
    };
    for (const Step& s : {Step{"V", "Tiếng V"}, Step{"Vi", "Tiếng Vi"}, Step{"Viê", "Tiếng Viê"},
                          Step{"Việ", "Tiếng Việ"}, Step{"Việt", "Tiếng Việt"}}) {
        // The caret inside the composition counts decoded characters, not UTF-8 bytes, so it is 4
        // for "Việt".
        input.TextEditing(s.editing, int(NxUtf8::Decode(s.editing).size()));
        app.Step();
        EXPECT_EQ(field->DisplayText(), s.shown);
        EXPECT_EQ(field->Text(), "Tiếng ") << "composition is not text yet";
        EXPECT_TRUE(field->UnderlineNode().ActiveSelf());
        EXPECT_GT(field->UnderlineNode().Size().x, 0);
    }
    // An empty editing event ends the composition before the commit arrives, so the syllable is
    // not there twice.
    input.TextEditing("", 0);
    Type("Việt");
    EXPECT_EQ(field->Text(), "Tiếng Việt");
    EXPECT_FALSE(field->UnderlineNode().ActiveSelf());
    EXPECT_EQ(changes.back(), "Tiếng Việt");

    field->SetText("");
    input.TextEditing("xiangqi", 7);
    EXPECT_EQ(field->DisplayText(), "xiangqi");
    input.TextEditing("", 0);
    Type("象棋");
    EXPECT_EQ(field->Text(), "象棋");
    // The caret counts characters as well: 2 here, although the text takes six bytes.
    EXPECT_EQ(field->Caret(), 2u);
    app.Step();
    app.SavePng(vx::HeadlessApp::OutputPath("input_field_chinese.png"));
}

TEST_F(InputFieldTest, SelectionCopyCutPasteAndReplace) {
    app.TapNode(*field);
    Type("ngựa xe pháo");
    // Shift+Left three times selects "páo"... of the last word.
    for (int i = 0; i < 4; ++i)
        Key(vx::Key::Left, true);
    EXPECT_EQ(field->SelectedText(), "pháo");
    Key(vx::Key::C, false, true);
    EXPECT_EQ(input.GetClipboard().GetText(), "pháo");
    Type("tướng");  // typing replaces the selection
    EXPECT_EQ(field->Text(), "ngựa xe tướng");
    // Typing over the selection left the clipboard alone, so it still holds "pháo" for the paste
    // that follows.
    Key(vx::Key::Home);
    Key(vx::Key::V, false, true);  // paste at the start
    EXPECT_EQ(field->Text(), "pháongựa xe tướng");
    Key(vx::Key::A, false, true);
    Key(vx::Key::X, false, true);
    EXPECT_EQ(field->Text(), "");
    EXPECT_EQ(input.GetClipboard().GetText(), "pháongựa xe tướng");
    // Pasted line breaks become spaces: the field is one line.
    input.GetClipboard().SetText("a\nb\tc\x01");
    Key(vx::Key::V, false, true);
    EXPECT_EQ(field->Text(), "a b c");
}

TEST_F(InputFieldTest, DragSelectsAndALongTextKeepsTheCaretInTheBox) {
    field->SetText("abcdefgh");
    app.Step();
    // Press left of the text, drag to the right end: all of it selected.
    vx::Vec2 left = field->LocalToWorld({field->LocalRect().x + 20, 0});
    vx::Vec2 right = field->LocalToWorld({field->LocalRect().x + field->Size().x - 10, 0});
    app.Press(left);
    app.Move(right);
    app.Release(right);
    EXPECT_TRUE(field->Focused());
    EXPECT_EQ(field->SelectedText(), "abcdefgh");
    EXPECT_EQ(input.TextArea().w, field->Size().x) << "the IME is told where the field is";

    Key(vx::Key::End);
    // Sixty wide letters overflow the box, so the text has to scroll to keep the caret in sight.
    Type(std::string(60, 'w'));
    app.Step();
    const vx::Node& caret = field->CaretNode();
    // The caret's parent is the area the text is shown in, so its edges are the limits for the
    // caret.
    const vx::Node& area = *caret.Parent();
    float caretRight = caret.LocalToWorld({caret.LocalRect().x + caret.Size().x, 0}).x;
    float areaRight = area.LocalToWorld({area.LocalRect().x + area.Size().x, 0}).x;
    // The first check keeps the caret inside the right edge; the second keeps it within 10 units
    // of that edge, so the text has not scrolled too far.
    EXPECT_LE(caretRight, areaRight + 0.5f);
    EXPECT_GT(caretRight, areaRight - 10) << "scrolled just enough";
    Key(vx::Key::Home);
    app.Step();
    EXPECT_NEAR(caret.LocalToWorld({caret.LocalRect().x, 0}).x, area.LocalToWorld({area.LocalRect().x, 0}).x,
                0.5f);
}

TEST_F(InputFieldTest, LimitCountsUtf16UnitsAndKeepsSurrogatePairsWhole) {
    field->SetCharacterLimit(5);
    app.TapNode(*field);
    Type("abcd");
    Type("😀");  // two units: does not fit in the one left
    // 4 units plus 2 would make 6 of 5, and half a pair is not a character, so the emoji is
    // refused whole.
    EXPECT_EQ(field->Text(), "abcd");
    Key(vx::Key::Backspace);
    Type("😀x");  // fits exactly, the rest is cut
    EXPECT_EQ(field->Text(), "abc😀");
    // Replacing a selection frees its room first.
    field->SelectAll();
    Type("象棋象棋象棋");
    EXPECT_EQ(field->Text(), "象棋象棋象");
    // Three pairs need 6 units. Two take 4, and the unit left over stays unused rather than
    // holding half of the third.
    field->SetText("😀😀😀");
    EXPECT_EQ(field->Text(), "😀😀");
}

TEST_F(InputFieldTest, TabMovesThroughTheFieldsOfTheLayer) {
    NxInputField& second = Second();
    field->SetText("name");
    app.TapNode(*field);
    Key(vx::Key::Tab);
    EXPECT_TRUE(second.Focused());
    EXPECT_FALSE(field->Focused());
    Key(vx::Key::Tab);  // wraps round, the text selected for overtyping
    EXPECT_TRUE(field->Focused());
    EXPECT_EQ(field->SelectedText(), "name");
    // Shift+Tab walks backwards; with two fields that leads to the same neighbour as Tab does.
    Key(vx::Key::Tab, true);
    EXPECT_TRUE(second.Focused());
}

TEST_F(InputFieldTest, PasswordIsMaskedAndNotCopied) {
    NxInputField& password = Second();
    password.SetPassword(true);
    password.SetPlaceholderKey("Password");
    field->SetPlaceholderKey("Nickname");
    app.TapNode(password);
    Type("mật khẩu");
    EXPECT_EQ(password.Text(), "mật khẩu");
    // One bullet stands for each character, the space included, so "mật khẩu" gives eight.
    EXPECT_EQ(password.DisplayText(), "••••••••");
    EXPECT_EQ(password.TextLabel().Text(), "••••••••");
    // Selecting first makes sure that Copy and Cut refuse because of the mask and not for lack of
    // a selection. The text put on the clipboard beforehand shows that it was neither overwritten
    // nor emptied.
    password.SelectAll();
    input.GetClipboard().SetText("before");
    EXPECT_FALSE(password.Copy());
    EXPECT_FALSE(password.Cut());
    EXPECT_EQ(input.GetClipboard().GetText(), "before");
    EXPECT_EQ(password.Text(), "mật khẩu");
    app.Step();
    app.SavePng(vx::HeadlessApp::OutputPath("input_field_password.png"));
}

}  // namespace
