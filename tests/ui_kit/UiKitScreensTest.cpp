// Headless screens built from the kit, rendered offscreen and saved as screenshots (under
// $VX_TEST_OUTPUT_DIR): a menu screen, the shared popup with OK/NO over it, a toast and the
// loading indicator; a 10,000-row list scrolled by the finger.

#include <gtest/gtest.h>

#include <map>

#include "common/NxCommon.h"
#include "platform/HeadlessApp.h"
#include "ui_kit/LPopup.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxButtonSlide.h"
#include "ui_kit/NxCountDownLite.h"
#include "ui_kit/NxGradient.h"
#include "ui_kit/NxInfiniteScroll.h"
#include "ui_kit/NxLayerController.h"
#include "ui_kit/NxLoading.h"
#include "ui_kit/NxNotifyController.h"
#include "ui_kit/NxPanel.h"
#include "ui_kit/NxProgressBar.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxTextValueChange.h"
#include "ui_kit/NxUiTheme.h"

namespace {

using namespace NxSdk;
namespace T = NxTheme;

struct Words : NxTranslator {
    // The std::less<> comparator lets find take a string_view without building a string first.
    std::map<std::string, std::string, std::less<>> words{
        {"CONFIRM", "Confirm"},
        {"OK", "OK"},
        {"NO", "No"},
        {"2_Puzzle/USE_HINT", "Use one hint to see the engine's best move for this position?"},
        {"50_PopupContents/FG_TIME_NOT_ENOUGHT", "Free gold is not ready yet"},
        {"DAILY", "Daily puzzle"},
        {"PLAY", "Play"},
        {"SHOP", "Shop"},
        {"RANK", "Ranking"},
        {"TODAY", "Today"},
        {"ALL_TIME", "All time"},
        {"FRIENDS", "Friends"},
        {"DAY", "day"},
        {"DAYS", "days"},
    };
    std::string GetLanguageTranslation(std::string_view key) const override {
        auto it = words.find(key);
        // An unknown key comes back unchanged, so a text without an entry shows its key on the
        // screen.
        return it == words.end() ? std::string(key) : it->second;
    }
};

// Adds a label centred vertically in its box. The caller still has to give it a size or stretch
// it, usually on the returned reference.
NxText& Label(vx::Node& parent, const std::string& name, const std::string& text, float size, vx::Color color,
              vx::TextAlign align = vx::TextAlign::Center) {
    auto& t = parent.Add<NxText>(name);
    t.SetText(text);
    t.SetFontSize(size);
    t.SetColor(color);
    t.SetAlign(align);
    t.SetVAlign(vx::TextVAlign::Middle);
    return t;
}

// A wooden backdrop with a faint board grid, as behind every screen of the game.
void Backdrop(vx::Node& parent) {
    auto& bg = parent.Add<NxGradient>("bg");
    bg.SetStretch(true);
    bg.StartColor = vx::Color::Hex(0x6E2A1C);
    bg.EndColor = vx::Color::Hex(0x1E0F08);
    auto& grid = parent.Add<vx::Node>("grid");
    grid.SetStretch(true);
    for (int i = 0; i < 9; ++i) {
        auto& line = grid.Add<vx::ImageNode>("v");
        line.SetTint({255, 214, 150, 18});
        line.SetSize({2, 1334});
        line.SetPosition({-320 + 80.0f * float(i), 0});
    }
    for (int j = 0; j < 17; ++j) {
        auto& line = grid.Add<vx::ImageNode>("h");
        line.SetTint({255, 214, 150, 18});
        line.SetSize({750, 2});
        line.SetPosition({0, -640 + 80.0f * float(j)});
    }
}

// A red piece: the kit's round lacquer with a carved glyph.
void Piece(vx::Node& parent, const std::string& glyph, vx::Vec2 at, float size) {
    // A corner radius of half the size makes the panel a circle. Border, ring and glyph are
    // fractions of the size too, so a piece keeps its proportions: at 112 the ring is about 85
    // wide.
    NxPanelStyle s = T::Round(vx::Color::Hex(0xF7E6C4), T::RED_DARK, size / 2);
    s.border = size * 0.07f;
    s.fillBottom = vx::Color::Hex(0xE2C08A);
    s.shadowBlur = 8;
    s.shadowOffset = {0, 6};
    auto& piece = parent.Add<NxPanel>("piece", s);
    piece.SetSize({size, size});
    piece.SetPosition(at);
    auto& ring = piece.Add<NxPanel>("ring", [&] {
        // A transparent fill leaves just the border visible. The radius of 0.38 is half of the
        // ring's width of 0.76, which makes it round as well.
        NxPanelStyle r = NxPanelStyle::Flat({0, 0, 0, 0}, size * 0.38f);
        r.border = 2.5f;
        r.borderColor = T::RED;
        return r;
    }());
    ring.SetSize({size * 0.76f, size * 0.76f});
    Label(piece, "glyph", "<b>" + glyph + "</b>", size * 0.46f, T::RED_DARK)
        .SetStretch(true, {0, 0, 0, size * 0.04f});
}

// A sample menu that builds its whole tree in the constructor. The nodes belong to their parents,
// and since nothing is updated later, no pointers to them are kept apart from gContentAll.
class DemoMenu : public NxLayer {
public:
    explicit DemoMenu(NxUiContext& ui) : NxLayer(ui, "LDemoMenu") {
        layerAnimType = AnimType::Slide;
        auto& content = Add<vx::Node>("gContentAll");
        content.SetStretch(true);
        // The layer's animation works on this node, so everything visible is added below it and
        // slides as one.
        gContentAll = &content;
        Backdrop(content);

        // Top bar: player card with gold and energy.
        auto& bar = content.Add<NxPanel>("topBar", [] {
            NxPanelStyle s = T::Round({34, 18, 10, 220}, T::GOLD_DARK, 30);
            s.border = 3;
            s.shadowBlur = 8;
            return s;
        }());
        // Anchor and pivot both sit at the top centre, so the y of 24 is the gap between the
        // screen's top and the bar.
        bar.SetAnchor({0.5f, 0});
        bar.SetPivot({0.5f, 0});
        bar.SetSize({700, 110});
        bar.SetPosition({0, 24});
        auto& avatar = bar.Add<NxPanel>("avatar", T::Round(T::JADE, T::GOLD, 40));
        avatar.SetAnchor({0, 0.5f});
        avatar.SetSize({80, 80});
        avatar.SetPosition({60, 0});
        Label(avatar, "initial", "<b>L</b>", 40, T::CREAM).SetStretch(true);
        auto& name = Label(bar, "name", "<b>Lê Minh</b>", 30, T::CREAM, vx::TextAlign::Left);
        name.SetAnchor({0, 0.5f});
        // With the pivot on the left edge, x is where the text box begins. Name and level share
        // 112, which lines them up to the right of the avatar.
        name.SetPivot({0, 0.5f});
        name.SetSize({220, 40});
        name.SetPosition({112, -16});
        auto& level = Label(bar, "level", "Level 12", 22, T::GOLD_LIGHT, vx::TextAlign::Left);
        level.SetAnchor({0, 0.5f});
        level.SetPivot({0, 0.5f});
        level.SetSize({220, 30});
        level.SetPosition({112, 20});
        auto& goldPill = bar.Add<NxPanel>("gold", T::Round({0, 0, 0, 120}, T::GOLD_DARK, 24));
        goldPill.SetAnchor({1, 0.5f});
        goldPill.SetSize({210, 52});
        goldPill.SetPosition({-130, 0});
        auto& coin = goldPill.Add<NxPanel>("coin", T::Round(T::GOLD, T::GOLD_DARK, 20));
        coin.SetAnchor({0, 0.5f});
        coin.SetSize({40, 40});
        coin.SetPosition({26, 0});
        Label(coin, "c", "<b>$</b>", 24, vx::Color::Hex(0x7A4E18)).SetStretch(true);
        auto& gold = goldPill.Add<NxTextValueChange>(ui);
        // The left margin of 54 keeps the number clear of the coin, and the right one of 14 keeps
        // it off the rounded end.
        gold.SetStretch(true, {54, 0, 14, 0});
        gold.txtNumber->SetFontSize(26);
        gold.txtNumber->SetColor(T::GOLD_LIGHT);
        // The cast to the base class picks the SetAlign of vx::TextNode.
        static_cast<vx::TextNode*>(gold.txtNumber)->SetAlign(vx::TextAlign::Right);
        gold.SetNumber(125400);

        // Title and a few pieces.
        auto& title = Label(content, "title", "<b>VexaQuz</b>", 92, T::GOLD_LIGHT);
        title.SetOutline(vx::Color::Hex(0x5A1A0E), 4);
        title.SetShadow({0, 0, 0, 140}, {0, 8});
        title.SetSize({700, 120});
        title.SetPosition({0, -400});
        Label(content, "subtitle", "Xiangqi mate puzzles", 30, T::PAPER_DARK).SetSize({700, 40});
        // The line above used up the returned reference for SetSize, so the label is looked up by
        // its name to place it.
        content.Find("subtitle")->SetPosition({0, -318});
        Piece(content, "帥", {-210, -190}, 112);
        Piece(content, "車", {0, -205}, 124);
        Piece(content, "炮", {210, -190}, 112);

        // The daily puzzle card with its countdown.
        auto& card = content.Add<NxPanel>("daily", T::Card());
        card.SetSize({640, 250});
        card.SetPosition({0, 60});
        auto& band = card.Add<NxPanel>("band", T::TitleBand());
        band.SetAnchor({0.5f, 0});
        band.SetSize({360, 72});
        band.SetPosition({0, -6});
        Label(band, "t", "<b>" + ui.Translate("DAILY") + "</b>", 32, T::GOLD_LIGHT).SetStretch(true);
        auto& info = Label(card, "info", "Puzzle #128 · Red to mate in 3", 28, T::INK);
        info.SetSize({560, 40});
        info.SetPosition({0, -20});
        auto& clock = card.Add<NxCountDownLite>(ui);
        clock.SetSize({400, 44});
        clock.SetPosition({0, 32});
        clock.typeCountDown = NxCountDownType::HOURS;
        clock.txtCountDown->SetFontSize(30);
        clock.txtCountDown->SetColor(T::RED_DARK);
        // 5 hours, 42 minutes and 17 seconds make 20,537 seconds.
        clock.SetSeconds(5 * 3600 + 42 * 60 + 17);
        auto& progress = card.Add<NxProgressBar>(ui);
        progress.SetPosition({0, 88});
        progress.SetSize({520, 40});
        progress.SetProgress(60);

        // The main buttons.
        auto& play = content.Add<NxButton>(ui, "btPlay");
        play.SetPanelStyle(T::ButtonPrimary());
        play.SetSize({460, 116});
        play.SetPosition({0, 300});
        play.SetLabel(ui.Translate("PLAY"));
        play.Label().SetFontSize(46);
        auto& shop = content.Add<NxButton>(ui, "btShop");
        shop.SetPanelStyle(T::ButtonGold());
        shop.SetSize({220, 96});
        shop.SetPosition({-120, 440});
        shop.SetLabel(ui.Translate("SHOP"));
        // The gold button gets dark lettering with a light shadow below it, in place of the
        // label's own colours.
        shop.Label().SetColor(vx::Color::Hex(0x5A3510));
        shop.Label().SetShadow({255, 255, 255, 90}, {0, 2});
        auto& rank = content.Add<NxButton>(ui, "btRank");
        rank.SetPanelStyle(T::ButtonSecondary());
        rank.SetSize({220, 96});
        rank.SetPosition({120, 440});
        rank.SetLabel(ui.Translate("RANK"));

        auto& tabs = content.Add<NxButtonSlide>(ui);
        // Anchored and pivoted at the bottom centre, so a negative y moves the bar up from the
        // edge.
        tabs.SetAnchor({0.5f, 1});
        tabs.SetPivot({0.5f, 1});
        tabs.SetPosition({0, -36});
        // Takes the keys as they are, whereas the button labels above are translated before they
        // are handed over.
        tabs.BuildTabs({"TODAY", "ALL_TIME", "FRIENDS"}, {640, 86});
        tabs.Init(0);
    }
};

// Shared set-up for the rendered screens. The order of the members matters: ui is built from the
// loop of app, and words is declared first so that it is destroyed after both.
struct Screens : ::testing::Test {
    Words words;
    vx::HeadlessApp app;
    NxUiContext ui{app.Loop()};
    NxLayerController* controller = nullptr;
    NxNotifyController* notify = nullptr;

    Screens() {
        // Comes before any screen is made, since DemoMenu translates its labels while it is being
        // constructed.
        NxCommon::SetTranslator(&words);
        notify = &app.GetStage().Root().Add<NxNotifyController>(ui);
        controller = &app.Scene().Add<NxLayerController>(ui);
        // The controller sits in the scene and the notifier under the stage's root, so the link
        // between them is set by hand.
        controller->notify = notify;
        controller->templateLayers.push_back(
            {"LDemoMenu", [](NxUiContext& c) { return std::make_unique<DemoMenu>(c); }});
    }
    // The translator is set through a static call and points into this fixture, so it has to be
    // cleared before words is gone.
    ~Screens() override { NxCommon::SetTranslator(nullptr); }

    void Save(const std::string& name) { EXPECT_TRUE(app.SavePng(vx::HeadlessApp::OutputPath(name))); }
    // Brightness from 0 to 255 in whole numbers, weighted 3, 6 and 1 for red, green and blue: pure
    // red gives 765 / 10 = 76.
    static int Luma(vx::Color c) { return (c.r * 3 + c.g * 6 + c.b) / 10; }
};

TEST_F(Screens, MenuThenPopupToastAndLoading) {
    // Has to match the key of the template pushed in the constructor, and be set before Start,
    // which opens this layer.
    controller->firstLayer = "LDemoMenu";
    controller->Start();
    // One second lets the opening animation finish before the picture is taken.
    app.StepSeconds(1);
    ASSERT_TRUE(controller->IsCurrentLayer("LDemoMenu"));
    Save("uikit_menu.png");
    // Kept so that later pictures can be compared with it at the same pixel.
    vx::Image menu = app.Capture();

    // A list instead of a single flag, so a second call of the callback would show up as well.
    std::vector<bool> results;
    LPopup::OpenPopup(
        "CONFIRM", "2_Puzzle/USE_HINT", "OK", "NO", [&](bool ok) { results.push_back(ok); }, true);
    app.StepSeconds(1);
    Save("uikit_popup.png");
    vx::Image popup = app.Capture();
    LPopup* p = controller->GetLayer<LPopup>();
    ASSERT_NE(p, nullptr);
    // The card is paper, the backdrop darkens the menu around it.
    vx::Vec2 cardCentre = vx::HeadlessApp::CentreOf(*p->Find("gContentAll/card"));
    vx::Color paper = popup.At(int(cardCentre.x) - 250, int(cardCentre.y));
    EXPECT_GT(Luma(paper), 200);
    // The pixel near the corner lies outside the card, so only the backdrop can have changed it
    // since the menu picture.
    EXPECT_LT(Luma(popup.At(20, 20)), Luma(menu.At(20, 20)));

    notify->AddNotify("50_PopupContents/FG_TIME_NOT_ENOUGHT", TypeNotify::Error);
    // Long enough for the bubble to fade in and short enough for it to stay: the key has 36
    // characters, which gives 2 + 2 seconds.
    app.StepSeconds(0.5);
    Save("uikit_popup_toast.png");
    vx::Image toast = app.Capture();
    // Samples the middle of the 750-wide screen, just below the height at which bubbles are shown.
    vx::Color bubble = toast.At(375, int(NxNotifyItem::SHOW_Y) + 10);
    EXPECT_GT(bubble.r, bubble.g + 60);  // the error bubble is red

    controller->ShowLoading();
    app.StepSeconds(0.5);
    Save("uikit_loading.png");
    vx::Image loading = app.Capture();
    // Compares the same pixel with the toast picture, so the loading indicator has to darken what
    // was already there.
    EXPECT_LT(Luma(loading.At(375, 560)), Luma(toast.At(375, 560)));

    // While loading, taps land on the indicator, not on the popup.
    app.TapNode(p->BtOk());
    EXPECT_TRUE(results.empty());
    controller->HideLoading();
    // Gives the loop one pass after HideLoading, so that the next tap reaches the popup again.
    app.Step();
    app.TapNode(p->BtOk());
    // The earlier tap left no trace, and this one reports OK exactly once.
    EXPECT_EQ(results, std::vector<bool>{true});
    // Leaves time for the closing animation, after which the popup must be gone from the
    // controller.
    app.StepSeconds(1);
    EXPECT_EQ(controller->GetLayer<LPopup>(), nullptr);
    EXPECT_EQ(controller->CheckInvariants(), "");
}

// A ranking row: medal or number, avatar, name and score on a paper strip.
class RankRow : public vx::Node {
public:
    // Builds the nodes once, with the texts left empty. Fill supplies what depends on the row, so
    // a view can be reused for another row without making new nodes.
    explicit RankRow(NxUiContext&) : vx::Node("row") {
        auto& bg = Add<NxPanel>("bg", T::Row());
        bg.SetStretch(true, {24, 6, 24, 6});
        bg_ = &bg;
        auto& medal = Add<NxPanel>("medal", T::Round(T::GOLD, T::GOLD_DARK, 30));
        medal.SetAnchor({0, 0.5f});
        medal.SetSize({60, 60});
        medal.SetPosition({80, 0});
        medal_ = &medal;
        rank_ = &Label(medal, "rank", "", 26, T::INK);
        rank_->SetStretch(true);
        auto& avatar = Add<NxPanel>("avatar", T::Round(T::SKY, T::CREAM, 34));
        avatar.SetAnchor({0, 0.5f});
        avatar.SetSize({68, 68});
        avatar.SetPosition({166, 0});
        avatar_ = &avatar;
        initial_ = &Label(avatar, "i", "", 30, T::CREAM);
        initial_->SetStretch(true);
        name_ = &Label(*this, "name", "", 28, T::INK, vx::TextAlign::Left);
        name_->SetAnchor({0, 0.5f});
        name_->SetPivot({0, 0.5f});
        name_->SetSize({300, 40});
        name_->SetPosition({218, -14});
        detail_ = &Label(*this, "detail", "", 22, T::INK_SOFT, vx::TextAlign::Left);
        detail_->SetAnchor({0, 0.5f});
        detail_->SetPivot({0, 0.5f});
        detail_->SetSize({300, 30});
        detail_->SetPosition({218, 18});
        score_ = &Label(*this, "score", "", 30, T::RED_DARK, vx::TextAlign::Right);
        score_->SetAnchor({1, 0.5f});
        score_->SetPivot({1, 0.5f});
        score_->SetSize({200, 40});
        score_->SetPosition({-56, 0});
    }
    // Has to set everything that differs between rows, because the view may still show an earlier
    // one. The row must not be negative, as it picks the entries of the tables: row 10 takes name
    // 2 and avatar colour 2.
    void Fill(int row) {
        static const char* NAMES[] = {"Lê Minh",   "Trần Hoa", "王小明", "Nguyễn An",
                                      "Phạm Quân", "李雷",     "Võ Thu", "Đặng Khoa"};
        static const vx::Color AVATARS[] = {T::SKY, T::JADE, T::RED, T::WOOD_LIGHT};
        static const vx::Color MEDALS[] = {T::GOLD, vx::Color::Hex(0xC9CED6), vx::Color::Hex(0xD08A4E)};
        const char* name = NAMES[row % 8];
        rank_->SetText("<b>" + std::to_string(row + 1) + "</b>");
        // Only rows 0 to 2 index MEDALS, which has three entries; later rows get a transparent
        // fill and border, so just the number remains.
        NxPanelStyle m = T::Round(row < 3 ? MEDALS[row] : vx::Color{0, 0, 0, 0},
                                  row < 3 ? T::GOLD_DARK : vx::Color{0, 0, 0, 0}, 30);
        if (row >= 3) m.shadowBlur = 0;  // plain numbers below the podium
        medal_->SetStyle(m);
        // The number shown is row + 1, so row 998 still shows three digits at size 26, and row 999
        // shows 1000 in the smaller size.
        rank_->SetFontSize(row < 3 ? 28 : (row < 999 ? 26 : 20));
        NxPanelStyle a = T::Round(AVATARS[row % 4], T::CREAM, 34);
        avatar_->SetStyle(a);
        std::string n(name);
        // Cuts the first whole character out of the UTF-8 name by its lead byte: one byte for L,
        // two for Đ, three for 王. A plain substr of one byte would split the last two. The table
        // holds no name that starts with a four-byte character.
        initial_->SetText("<b>" + n.substr(0, n[0] & 0x80 ? (n[0] & 0xF0) == 0xE0 ? 3 : 2 : 1) + "</b>");
        name_->SetText("<b>" + n + "</b>");
        detail_->SetText(std::to_string(3 + row % 7) + " moves · " + std::to_string(20 + row % 40) + " s");
        // Scores fall by 97 a row and stay positive to the end of the list: row 9999 gets
        // 1,000,000 - 969,903 = 30,097.
        score_->SetText("<b>" + NxCommon::ConvertStringMoney(double(1000000 - row * 97), ",") + "</b>");
    }

private:
    // Plain pointers to children that this node owns; they stay valid as long as the row does.
    NxPanel* bg_;
    NxPanel* medal_;
    NxPanel* avatar_;
    NxText* rank_;
    NxText* initial_;
    NxText* name_;
    NxText* detail_;
    NxText* score_;
};

// Scrolls a long list by finger, by a set position and by a move to the end, and checks that the
// number of row views stays what it was at the start.
TEST_F(Screens, TenThousandRowListScrolledByTheFinger) {
    auto& root = app.Scene().Add<vx::Node>("screen");
    root.SetStretch(true);
    Backdrop(root);
    auto& header = root.Add<NxPanel>("header", T::TitleBand());
    header.SetAnchor({0.5f, 0});
    header.SetPivot({0.5f, 0});
    header.SetSize({560, 90});
    header.SetPosition({0, 30});
    Label(header, "t", "<b>" + ui.Translate("RANK") + "</b>", 40, T::GOLD_LIGHT).SetStretch(true);
    auto& frame = root.Add<NxPanel>("frame", [] {
        NxPanelStyle s = T::Round({30, 16, 8, 200}, T::GOLD_DARK, 30);
        s.border = 4;
        return s;
    }());
    // The top margin of 140 clears the header, which ends at 30 + 90 = 120.
    frame.SetStretch(true, {16, 140, 16, 30});
    auto& list = frame.Add<NxInfiniteScroll>(ui, NxInfiniteScroll::Type::Vertical);
    list.SetStretch(true, {6, 8, 6, 8});
    list.ItemSpacing = 4;
    list.TopPadding = 12;
    // The first three rows are taller to set off the podium. Heights, template and fill handler
    // are in place before InitData, which starts the list.
    list.OnHeight = [](int i) { return i < 3 ? 128 : 112; };
    list.RowTemplate = [this] { return std::make_unique<RankRow>(ui); };
    // The unchecked cast is valid because RowTemplate makes nothing but RankRow nodes.
    auto fill = list.OnFill.Connect([](int row, vx::Node& node) { static_cast<RankRow&>(node).Fill(row); });
    list.InitData(10000);
    app.Step();
    // Read once the list has been laid out, as the figure that the checks at the end compare with.
    int pool = list.PoolSize();
    Save("uikit_list_top.png");

    // A fling upwards: the list runs on after the finger lets go.
    vx::Vec2 at{375, 1100};
    app.Press(at);
    // Eight moves of 90 pixels with a step after each spread the drag over time, which gives the
    // list a speed to carry on with.
    for (int i = 1; i <= 8; ++i) {
        app.Move({at.x, at.y - 90.0f * float(i)});
        app.Step();
    }
    // Lets go where the last move ended, 1100 - 720 = 380, so the release adds no jump.
    app.Release({at.x, at.y - 720});
    app.StepSeconds(0.4);
    // The finger covered only 720 pixels, so passing 1500 takes the run after the release.
    EXPECT_GT(list.ContentPosition().y, 1500);
    Save("uikit_list_fling.png");

    // Jumps straight to half of the content height, which means the views have to be filled for
    // distant rows in one go.
    list.SetContentPosition({0, list.ContentSize().y * 0.5f});
    app.Step();
    Save("uikit_list_middle.png");
    list.MoveToSide(NxInfiniteScroll::Direction::Bottom);
    // Gives the move to the bottom time to finish before the last row is looked up.
    app.StepSeconds(2);
    Save("uikit_list_end.png");
    // A row is shown by the view at its index modulo the pool size, and that view bears the row
    // number as its name. Finding 9999 there shows that the last row has been filled.
    EXPECT_EQ(list.View(9999 % pool)->Name(), "9999");
    EXPECT_EQ(list.PoolSize(), pool);
    // The content node holds the pooled views and nothing else, so scrolling has left no extra
    // rows behind.
    EXPECT_EQ(list.Content().ChildCount(), size_t(pool));
}

}  // namespace
