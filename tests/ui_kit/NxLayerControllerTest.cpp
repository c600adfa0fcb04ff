/*
 * Drives a controller that keeps screens in three stacks, Bootom, Middle and Top, and checks their
 * hook order, sorting, caching, animation and scaling along with the loading overlay. AddProbe
 * registers a template, Show opens it as a ProbeLayer whose hooks write to a shared log, and Take
 * hands out the entries since the last Take, so tests call it once to drop what their setup
 * logged. Animated layers finish opening or closing only after time is stepped, while the others
 * settle within the call. A closed layer usually waits in the cache under its key, unless its spec
 * or the way it is closed has it destroyed.
 */
#include <gmock/gmock.h>

#include "runtime/Button.h"
#include "ui_kit/NxLayerAnimations.h"
#include "ui_kit/NxLoading.h"
#include "ui_kit/UiKitFixture.h"

namespace {

using NxSdk::NxLayer;
using vxtest::ProbeLayer;
using vxtest::ProbeSpec;
using Pos = NxSdk::NxLayer::Position;
using Anim = NxSdk::NxLayer::AnimType;
using ::testing::ElementsAre;

struct LayerControllerTest : vxtest::UiKitFixture {};

TEST_F(LayerControllerTest, StackingOrdersDistancesAndNames) {
    AddProbe("LShop");
    AddProbe("LFloat", {Pos::Middle});
    // One start value per stack, in the order Bootom, Middle, Top. Within a stack each further
    // layer adds 5 to the sort order and takes 100 off the plane distance, so the second shop gets
    // 15 and 900.
    controller->deepOrderStarts = {10, 500, 900};
    controller->planeDistanceStarts = {1000, 800, 600};

    ProbeLayer* first = Show("LShop");
    ProbeLayer* second = Show("LShop");  // nothing cached: a second instance
    ProbeLayer* floating = Show("LFloat");
    ASSERT_TRUE(first && second && floating);
    EXPECT_NE(first, second);
    // The number in the name is the position in the layer's own stack counted from 1, so the
    // floating layer is also a _1.
    EXPECT_EQ(first->Name(), "LShop_1");
    EXPECT_EQ(second->Name(), "LShop_2");
    EXPECT_EQ(first->SortOrder(), 10);
    EXPECT_EQ(second->SortOrder(), 15);
    EXPECT_FLOAT_EQ(first->planeDistance, 1000);
    EXPECT_FLOAT_EQ(second->planeDistance, 900);
    EXPECT_EQ(floating->SortOrder(), 500);
    EXPECT_FLOAT_EQ(floating->planeDistance, 800);
    EXPECT_EQ(floating->Name(), "LFloat_1");
    EXPECT_EQ(first->layerIndex, 0);
    EXPECT_EQ(second->layerIndex, 1);
    EXPECT_TRUE(controller->LayerMiniMask().ActiveSelf());
    // The newer layer is last among its siblings, so it also draws last within its order.
    EXPECT_GT(second->SiblingIndex(), first->SiblingIndex());
    ExpectOk();
}

TEST_F(LayerControllerTest, OpeningDisablesTheTopAndClosingTheTopReloadsAndEnablesTheOneBelow) {
    AddProbe("A");
    AddProbe("B");
    ProbeLayer* a = Show("A");
    Take();
    ProbeLayer* b = Show("B");
    // The new layer is started and shown before the old top loses its input, and gets its own
    // input last.
    EXPECT_THAT(Take(), ElementsAre("B:Start", "B:Show", "A:Disable", "B:Enable"));
    EXPECT_FALSE(a->GraphicRaycaster());
    EXPECT_TRUE(b->GraphicRaycaster());

    b->Close();
    // The layer below is reloaded and enabled before the closing one runs its hide hooks.
    EXPECT_THAT(Take(), ElementsAre("A:Reload", "A:Enable", "B:BeforeHide", "B:Hide"));
    EXPECT_TRUE(a->GraphicRaycaster());
    EXPECT_EQ(controller->GetLayerCache("B"), b);
    EXPECT_FALSE(b->ActiveSelf());
    ExpectOk();

    // Reopening takes the cached instance: no second StartLayer.
    EXPECT_EQ(Show("B"), b);
    EXPECT_THAT(Take(), ElementsAre("B:Show", "A:Disable", "B:Enable"));
    // Opening takes the instance out of the cache, so a layer is either open or cached, not both.
    EXPECT_EQ(controller->GetLayerCache("B"), nullptr);
    ExpectOk();
}

TEST_F(LayerControllerTest, ClosingALayerNotOnTopRenumbersAndDoesNotEnableTheOneBelow) {
    AddProbe("A");
    AddProbe("B");
    AddProbe("C");
    ProbeLayer* a = Show("A");
    ProbeLayer* b = Show("B");
    ProbeLayer* c = Show("C");
    Take();
    controller->HideLayer(b);
    // A is reloaded because the layer above it went away, but it stays disabled since C is still
    // on top.
    EXPECT_THAT(Take(), ElementsAre("A:Reload", "B:BeforeHide", "B:Hide"));
    // C moves down from index 2 to 1, closing the gap that B left.
    EXPECT_EQ(c->layerIndex, 1);
    EXPECT_FALSE(a->GraphicRaycaster());
    EXPECT_THAT(controller->Layers(Pos::Bootom), ElementsAre(a, c));
    ExpectOk();
}

TEST_F(LayerControllerTest, ClosingTwiceAndUnknownKeysDoNothing) {
    AddProbe("A");
    ProbeLayer* a = Show("A");
    controller->HideLayer(a);
    Take();
    // The layer is already in the cache, so neither the pointer nor the key finds it in a stack,
    // and no hook runs a second time.
    controller->HideLayer(a);
    controller->HideLayer("A");
    controller->HideLayer(nullptr);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(controller->ShowLayer("LMissing"), nullptr);
    EXPECT_EQ(controller->ShowLayer(static_cast<NxLayer*>(nullptr)), nullptr);
    EXPECT_TRUE(controller->Layers(Pos::Bootom).empty());
    ExpectOk();
}

TEST_F(LayerControllerTest, TemplatesComeBeforeResourcesAndAFailingBuilderIsNotFound) {
    NxSdk::NxLayerRegistry resources;
    // Counts how often the resource builder runs, which tells the two sources of "LShop" apart.
    int fromResources = 0;
    // Resources are looked up under "UI/Layers/" plus the layer key.
    resources.Add("UI/Layers/LShop", [&](NxSdk::NxUiContext& c) {
        ++fromResources;
        return std::make_unique<ProbeLayer>(c, ProbeSpec{}, log);
    });
    resources.Add("UI/Layers/LBroken", [](NxSdk::NxUiContext&) -> std::unique_ptr<NxLayer> {
        throw std::runtime_error("template damaged");
    });
    controller->resources = &resources;
    ASSERT_NE(Show("LShop"), nullptr);
    EXPECT_EQ(fromResources, 1);
    AddProbe("LShop");  // a scene template of the same name wins over the resource
    Show("LShop");
    EXPECT_EQ(fromResources, 1);
    // The builder's exception ends inside ShowLayer, which returns null and leaves nothing in the
    // stack; the two layers counted next are the shops.
    EXPECT_EQ(controller->ShowLayer("LBroken"), nullptr);
    EXPECT_EQ(controller->Layers(Pos::Bootom).size(), 2u);
    ExpectOk();
}

TEST_F(LayerControllerTest, DestroyableLayersAreDestroyedOnClose) {
    // The third value of the spec marks the layer as destroyed on close instead of cached.
    AddProbe("LShare", {Pos::Bootom, Anim::None, true});
    int released = 0;
    auto c = controller->onReleaseUnusedAssets.Connect([&] { ++released; });
    ProbeLayer* share = Show("LShare");
    // Watches the layer's lifetime from outside, because the pointer itself must not be used once
    // the layer is gone.
    vx::Lifetime::Weak alive = share->Life().Watch();
    share->Close();
    EXPECT_THAT(log, ::testing::Contains("LShare:Destroy"));
    EXPECT_EQ(controller->GetLayerCache("LShare"), nullptr);
    // The Destroy hook has run during Close, but the object is given two frames to go away.
    Step(2);
    EXPECT_FALSE(alive.Alive());
    EXPECT_EQ(released, 1);
    ExpectOk();
}

TEST_F(LayerControllerTest, SearchesWalkBootomMiddleTop) {
    AddProbe("X");
    AddProbe("XMid", {Pos::Middle});
    AddProbe("XTop", {Pos::Top});
    ProbeLayer* bottom = Show("X");
    ProbeLayer* middle = Show("XMid");
    ProbeLayer* top = Show("XTop");
    middle->layerKey = "X";  // the same key in two stacks
    // By key the first match from the bottom wins, while the search by type below returns the
    // layer in the Top stack.
    EXPECT_EQ(controller->GetLayer("X"), bottom);
    EXPECT_EQ(controller->GetLayer<ProbeLayer>(), top);
    // Each stack has its own current layer, so "XTop" and "X" are both current at once.
    EXPECT_TRUE(controller->IsCurrentLayer("XTop"));
    EXPECT_TRUE(controller->IsCurrentLayer("X"));
    EXPECT_FALSE(controller->IsCurrentLayer("Y"));
    EXPECT_TRUE(controller->IsLayerExisted<ProbeLayer>());
    EXPECT_EQ(controller->GetCurrentLayer(Pos::Middle), middle);
    EXPECT_EQ(controller->GetCurrentLayer(Pos::Top), top);
}

TEST_F(LayerControllerTest, HideAllLayerRunsNoAnimationAndCachesWhatMayNotBeDestroyed) {
    AddProbe("LMain", {Pos::Bootom, Anim::Slide});
    AddProbe("LShop", {Pos::Bootom, Anim::Slide});
    // The fourth value marks a game layer, which HideAllLayer destroys even though its destroy
    // flag is off.
    AddProbe("LPuzzle", {Pos::Bootom, Anim::None, false, true});
    AddProbe("LPop", {Pos::Top, Anim::Popup});
    AddProbe("LOnce", {Pos::Middle, Anim::Normal, true});
    ProbeLayer* main = Show("LMain");
    // Only LMain gets time to finish its opening; the animated layers after it are still on their
    // way when everything is closed.
    StepSeconds(1);
    Show("LShop");
    ProbeLayer* puzzle = Show("LPuzzle");
    Show("LPop");
    Show("LOnce");
    controller->ShowLoading();
    vx::Lifetime::Weak puzzleAlive = puzzle->Life().Watch();
    Take();
    controller->HideAllLayer();
    EXPECT_FALSE(controller->IsLayerLoadingActive());
    EXPECT_FALSE(controller->LayerMiniMask().ActiveSelf());
    for (Pos p : {Pos::Bootom, Pos::Middle, Pos::Top})
        EXPECT_TRUE(controller->Layers(p).empty());
    // Three layers remain cached: LMain, LShop and LPop. They are there right after the call, with
    // no frame stepped for a closing clip.
    EXPECT_EQ(controller->GetLayerCache("LMain"), main);
    EXPECT_NE(controller->GetLayerCache("LShop"), nullptr);
    EXPECT_NE(controller->GetLayerCache("LPop"), nullptr);
    EXPECT_EQ(controller->GetLayerCache("LOnce"), nullptr);
    EXPECT_EQ(controller->GetLayerCache("LPuzzle"), nullptr);  // game layers go
    // Middle first, then Top, then Bootom, each through its hooks.
    EXPECT_THAT(Take(), ::testing::IsSupersetOf({"LOnce:Destroy", "LPuzzle:Destroy"}));
    EXPECT_EQ(main->Anim()->IsPlaying(), false);
    // A slide layer waits off to the right for its next opening.
    EXPECT_FLOAT_EQ(main->gContentAll->Position().x, main->Size().x);
    Step(2);
    EXPECT_FALSE(puzzleAlive.Alive());
    ExpectOk();
}

TEST_F(LayerControllerTest, SlideOpensAfterAWaitHidesTheCoveredScreenAndBringsItBack) {
    AddProbe("LMain", {Pos::Bootom, Anim::Slide});
    AddProbe("LShop", {Pos::Bootom, Anim::Slide});
    ProbeLayer* main = Show("LMain");
    EXPECT_FALSE(main->GraphicRaycaster());  // no taps while it moves
    EXPECT_FALSE(main->isLayerAnimOpenDone);
    // Stops 0.05 seconds short of the wait, when the clip has not begun and the content still
    // stands one screen width to the right.
    StepSeconds(NxLayer::ANIM_WAIT - 0.05);
    EXPECT_FALSE(main->Anim()->IsPlaying());
    EXPECT_FLOAT_EQ(main->gContentAll->Position().x, main->Size().x);
    // 0.1 seconds carries the clock 0.05 past the wait, and the slide time then plays the clip to
    // its end.
    StepSeconds(0.1 + NxSdk::NxLayerAnimations::SLIDE_TIME);
    EXPECT_TRUE(main->isLayerAnimOpenDone);
    EXPECT_TRUE(main->GraphicRaycaster());
    EXPECT_FLOAT_EQ(main->gContentAll->Position().x, 0);

    ProbeLayer* shop = Show("LShop");
    StepSeconds(1);
    EXPECT_TRUE(shop->isLayerAnimOpenDone);
    EXPECT_FALSE(main->ActiveSelf());  // slid away under the shop
    shop->Close();
    // The covered screen is active again as soon as the shop starts to close, so that it can be
    // seen sliding back.
    EXPECT_TRUE(main->ActiveSelf());
    StepSeconds(1);
    EXPECT_TRUE(main->isLayerAnimOpenDone);
    EXPECT_TRUE(main->GraphicRaycaster());
    EXPECT_FLOAT_EQ(main->gContentAll->Position().x, 0);
    EXPECT_EQ(controller->GetLayerCache("LShop"), shop);  // cached at the end of its clip
    ExpectOk();
}

TEST_F(LayerControllerTest, GameLayersStayActiveWhenSlidAway) {
    AddProbe("LGame", {Pos::Bootom, Anim::Slide, false, true});
    AddProbe("LShop", {Pos::Bootom, Anim::Slide});
    ProbeLayer* game = Show("LGame");
    StepSeconds(1);
    Show("LShop");
    StepSeconds(1);
    EXPECT_TRUE(game->ActiveSelf());
    // Being slid away still clears the open mark, although the layer remains active.
    EXPECT_FALSE(game->isLayerAnimOpenDone);
}

TEST_F(LayerControllerTest, PopupLayersOnlyMarkSlideKeysDoneAndFadeIn) {
    AddProbe("LPop", {Pos::Top, Anim::Popup});
    ProbeLayer* pop = Show("LPop");
    EXPECT_TRUE(pop->GraphicRaycaster());  // popups take taps while they grow
    // The flag is cleared by hand before each call, so finding it true proves that this very call
    // set it.
    pop->isLayerAnimOpenDone = false;
    pop->PlayAnimation(NxLayer::AnimKey::Hide);
    EXPECT_TRUE(pop->isLayerAnimOpenDone);
    pop->isLayerAnimOpenDone = false;
    pop->PlayAnimation(NxLayer::AnimKey::ReOpen);
    EXPECT_TRUE(pop->isLayerAnimOpenDone);

    pop->PlayAnimation(NxLayer::AnimKey::OpenPopup);
    // OpenPopup plays a real clip for a popup, so the mark stays off until the clip ends, and the
    // animation is then switched off.
    EXPECT_FALSE(pop->isLayerAnimOpenDone);
    StepSeconds(1);
    EXPECT_TRUE(pop->isLayerAnimOpenDone);
    EXPECT_FALSE(pop->AnimEnabled());
    EXPECT_FLOAT_EQ(pop->gContentAll->Opacity(), 1);
    EXPECT_FLOAT_EQ(pop->gContentAll->Scale().x, 1);
}

TEST_F(LayerControllerTest, ACloseRightAfterAnOpenIsNotUndoneByTheOpenWait) {
    AddProbe("LShop", {Pos::Bootom, Anim::Slide});
    ProbeLayer* shop = Show("LShop");
    // Two frames after Show the opening is still pending. If it went on after the close, the layer
    // would end up active or marked as open.
    Step(2);
    shop->Close();
    StepSeconds(1);
    EXPECT_EQ(controller->GetLayerCache("LShop"), shop);
    EXPECT_FALSE(shop->ActiveSelf());
    EXPECT_FALSE(shop->isLayerAnimOpenDone);
    ExpectOk();
}

TEST_F(LayerControllerTest, AnimatedLayersWithoutAnAnimationMachineStillClose) {
    // Nothing would send the end event of their close: they close at once.
    AddProbe("LSlide", {Pos::Bootom, Anim::Slide, false, false, false, false});
    AddProbe("LPop", {Pos::Top, Anim::Popup, false, false, false, false});
    for (const char* key : {"LSlide", "LPop"}) {
        ProbeLayer* layer = Show(key);
        ASSERT_EQ(layer->Anim(), nullptr);
        EXPECT_TRUE(layer->isLayerAnimOpenDone);
        Take();
        layer->Close();
        // LPop has the Top stack to itself, so the LSlide reopened in the first round adds no
        // Reload or Enable entry here.
        EXPECT_THAT(Take(), ElementsAre(std::string(key) + ":BeforeHide", std::string(key) + ":Hide"));
        EXPECT_EQ(controller->GetLayerCache(key), layer);
        EXPECT_FALSE(layer->ActiveSelf());
        EXPECT_FALSE(layer->isLayerAnimOpenDone);
        EXPECT_EQ(Show(key), layer);  // and come back from the cache
    }
    ExpectOk();
}

TEST_F(LayerControllerTest, AFailingHideHookStillCachesTheLayer) {
    // Each animation type closes along its own path, and a throwing hide hook must not keep the
    // layer out of the cache on any of them.
    for (Anim anim : {Anim::None, Anim::Slide, Anim::Popup, Anim::Normal}) {
        std::string key = "L" + std::to_string(int(anim));
        ProbeSpec desc{Pos::Bootom, anim};
        desc.throwOnHide = true;
        AddProbe(key, desc);
        ProbeLayer* layer = Show(key);
        // Lets the opening finish, so the close starts from a settled layer.
        StepSeconds(1);
        layer->Close();
        StepSeconds(1);
        EXPECT_EQ(controller->GetLayerCache(key), layer) << key;
        EXPECT_FALSE(layer->ActiveSelf()) << key;
    }
    ExpectOk();
}

TEST_F(LayerControllerTest, AFailingReloadOfTheLayerBelowIsLoggedAndTheCloseGoesOn) {
    // The fifth value makes the Reload hook throw. B's close then goes on as if nothing lay below
    // it, which is why A keeps its input off.
    AddProbe("A", {Pos::Bootom, Anim::None, false, false, true});
    AddProbe("B");
    ProbeLayer* a = Show("A");
    ProbeLayer* b = Show("B");
    b->Close();
    EXPECT_EQ(controller->GetLayerCache("B"), b);
    EXPECT_FALSE(a->GraphicRaycaster());  // no previous: nobody enabled it
    ExpectOk();
}

TEST_F(LayerControllerTest, EmptyMiddleStackHidesTheMaskAndDropsGameLayersOnceTheLayerIsGone) {
    AddProbe("LFloat", {Pos::Middle, Anim::Normal});
    AddProbe("LOld", {Pos::Bootom, Anim::None, false, true});
    ProbeLayer* old = Show("LOld");
    old->Close();  // a cached game layer
    // Closed on its own, a game layer is cached like others; HideAllLayer would have destroyed it.
    ASSERT_EQ(controller->GetLayerCache("LOld"), old);
    ProbeLayer* floating = Show("LFloat");
    StepSeconds(1);
    floating->Close();
    // The mask goes as soon as the last Middle layer starts to close, but the cached game layers
    // are dropped only when its fade has ended.
    EXPECT_FALSE(controller->LayerMiniMask().ActiveSelf());
    EXPECT_EQ(controller->GetLayerCache("LOld"), old);  // still fading out
    StepSeconds(1);
    EXPECT_EQ(controller->GetLayerCache("LOld"), nullptr);
    ExpectOk();
}

TEST_F(LayerControllerTest, StartCachesReadyLayersAndOpensTheFirstOne) {
    AddProbe("LSignin");
    AddProbe("LShop");
    // "LNothing" has no template, and Start passes over it without giving up on the rest.
    controller->readyLayers = {"LShop", "LNothing"};
    controller->firstLayer = "LSignin";
    controller->Start();
    EXPECT_NE(controller->GetLayerCache("LShop"), nullptr);
    EXPECT_TRUE(controller->IsCurrentLayer("LSignin"));
    Show("LShop");
    controller->GotoLogin();
    // GotoLogin clears away the shop and leaves the first layer as the only one open.
    EXPECT_THAT(controller->Layers(Pos::Bootom).size(), 1u);
    EXPECT_TRUE(controller->IsCurrentLayer("LSignin"));
    ExpectOk();
}

// One screen and what is expected of it: canvasScale is the canvas match, either 0 or 1, and ipad
// tells whether the shape counts as a tablet.
struct ScaleCase {
    float width, height;
    bool landscape;
    float canvasScale;
    bool ipad;
};

// GoogleTest finds this function by its name and argument type and uses it to name the failing
// screen in its messages.
void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height;
}

class LayerScaleTest : public vxtest::UiKitFixture, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(LayerScaleTest, MatchFollowsTheAspectRatio) {
    const ScaleCase& c = GetParam();
    vx::Node& rect = Stage().Scene().Add<vx::Node>("rectMain");
    rect.SetSize({c.width, c.height});
    controller->rectMain = &rect;
    controller->lanscapse = c.landscape;
    AddProbe("A");
    ProbeLayer* a = Show("A");
    // CalculatorScale works out the match from the size of rectMain, and ReloadCanvasScaler then
    // hands it to the open layers, so the two have to run in this order.
    controller->CalculatorScale();
    controller->ReloadCanvasScaler();
    EXPECT_FLOAT_EQ(controller->canvasScale, c.canvasScale);
    EXPECT_EQ(controller->IsIpad(), c.ipad);
    EXPECT_FLOAT_EQ(a->CanvasMatch(), c.canvasScale);
    EXPECT_EQ(controller->screenWidthCache, int(c.width));
}

// In portrait the narrow 2.17 screen matches 0, and 16:9 already belongs with the wider ones at 1.
// In landscape the values swap: the long screen gets 1 and the 4:3 one 0.
INSTANTIATE_TEST_SUITE_P(Screens, LayerScaleTest,
                         ::testing::Values(ScaleCase{1080, 2340, false, 0, false},  // 2.17
                                           ScaleCase{1536, 2048, false, 1, true},   // 1.33
                                           ScaleCase{1080, 1920, false, 1, false},  // 16:9 exactly
                                           ScaleCase{2340, 1080, true, 1, false},
                                           ScaleCase{2048, 1536, true, 0, true}));

TEST_F(LayerControllerTest, LockedLayersKeepTheirOwnMatching) {
    // The template is added by hand because the lock and the match of 0.5 must be set while the
    // layer is being built, before the controller first scales it.
    controller->templateLayers.push_back({"LLocked", [this](NxSdk::NxUiContext& c) {
                                              auto l = std::make_unique<ProbeLayer>(c, ProbeSpec{}, log);
                                              l->lockCanvasScale = true;
                                              l->SetCanvasMatch(0.5f);
                                              return l;
                                          }});
    NxLayer* locked = controller->ShowLayer("LLocked");
    controller->canvasScale = 1;
    // Would push 1 to an ordinary layer; the locked one keeps its 0.5.
    controller->ReloadCanvasScaler();
    EXPECT_FLOAT_EQ(locked->CanvasMatch(), 0.5f);
}

TEST_F(LayerControllerTest, LoadingAutoHidesAfterThirtySecondsThenRunsTheCallback) {
    int fired = 0;
    controller->ShowLoading(true, [&] {
        // By the time the callback runs the overlay is already hidden, so the callback may look at
        // it or show it again.
        EXPECT_FALSE(controller->IsLayerLoadingActive());
        ++fired;
    });
    EXPECT_TRUE(controller->IsLayerLoadingActive());
    StepSeconds(29.9);
    EXPECT_TRUE(controller->IsLayerLoadingActive());
    // 29.9 + 0.2 seconds goes just past the limit of 30.
    StepSeconds(0.2);
    EXPECT_FALSE(controller->IsLayerLoadingActive());
    EXPECT_EQ(fired, 1);

    controller->ShowLoading(true, [&] { ++fired; });
    StepSeconds(10);
    controller->HideLoading();
    StepSeconds(30);
    // Hiding by hand at 10 seconds drops the callback together with the wait, so the count is
    // still 1 after 40 seconds.
    EXPECT_EQ(fired, 1);

    // With false there is no time limit, and the overlay stays until HideLoading is called.
    controller->ShowLoading(false);
    StepSeconds(60);
    EXPECT_TRUE(controller->IsLayerLoadingActive());
    controller->HideLoading();
}

TEST_F(LayerControllerTest, ASecondShowLoadingReplacesTheCallbackButTheFirstWaitStillRuns) {
    std::vector<int> fired;
    controller->ShowLoading(true, [&] { fired.push_back(1); });
    StepSeconds(20);
    controller->ShowLoading(true, [&] { fired.push_back(2); });
    // The first wait began at 0 and ends at 30, the second would end at 50. At 30.1 the overlay
    // goes and the callback stored last runs, which is the second one.
    StepSeconds(10.1);  // the first wait ends
    EXPECT_FALSE(controller->IsLayerLoadingActive());
    EXPECT_THAT(fired, ElementsAre(2));
    StepSeconds(30);
    EXPECT_THAT(fired, ElementsAre(2));  // hiding cancelled the second wait
}

TEST_F(LayerControllerTest, LayersWithInputOffLetTouchesThrough) {
    // A covered screen stays drawn but takes no taps; the input group on the layer does it.
    AddProbe("A");
    ProbeLayer* a = Show("A");
    auto& button = a->gContentAll->Add<vx::Button>("bt");
    button.SetSize({200, 200});
    int clicks = 0;
    auto c = button.AddClickListener([&] { ++clicks; });
    Step();
    // The button's local origin is its centre, so this point is sure to hit it.
    vx::Vec2 centre = button.LocalToWorld({0, 0});
    loop.Input().PointerDown(0, centre);
    loop.Input().PointerUp(0, centre);
    EXPECT_EQ(clicks, 1);
    a->SetGraphicRaycaster(false);
    loop.Input().PointerDown(0, centre);
    loop.Input().PointerUp(0, centre);
    EXPECT_EQ(clicks, 1);
    // With input off the layer is not hit at all, so a touch here can reach whatever lies beneath
    // instead of being swallowed.
    EXPECT_EQ(loop.Input().HitTest(centre), nullptr);
}

}  // namespace
