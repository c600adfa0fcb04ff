/*
 * Exercises two scrolling lists that show long data through a small set of reused row objects.
 * Tests move the content or feed pointer events, step a frame, then compare what the row objects
 * show with the data. MakeList ties the size callbacks to heights and the fill signal to filled
 * and fills, so heights has to cover the row count before InitData runs. ExpectVisibleRowsShown
 * then checks the rows on screen against that record. The last test covers the templated list,
 * which takes its own create and bind callbacks and does without MakeList.
 */
#include <gmock/gmock.h>

#include <map>

#include "runtime/LoopFixture.h"
#include "ui_kit/NxInfiniteScroll.h"
#include "ui_kit/NxRecyclingListView.h"
#include "ui_kit/NxText.h"

namespace {

using NxSdk::NxInfiniteScroll;
using Dir = NxSdk::NxInfiniteScroll::Direction;

struct ScrollTest : ::testing::Test, vxtest::LoopFixture {
    NxSdk::NxUiContext ui{loop};
    std::map<const vx::Node*, int> filled;  // row object -> the data row it was last filled with
    int fills = 0;
    // Size of each data row along the scroll axis. The callbacks read it live, so after changing
    // it a test has to tell the list through InitData, Recycle or ApplyDataTo.
    std::vector<int> heights;
    vx::Connection fillConn;

    NxInfiniteScroll& MakeList(NxInfiniteScroll::Type type = NxInfiniteScroll::Type::Vertical,
                               vx::Vec2 size = {750, 1334}) {
        auto& list = Stage().Scene().Add<NxInfiniteScroll>(ui, type);
        list.SetSize(size);
        list.OnHeight = [this](int i) { return heights[size_t(i)]; };
        list.OnWidth = [this](int i) { return heights[size_t(i)]; };
        // filled keeps just the latest row per object, while fills also counts repeated fills of
        // the same row, which is how a test notices needless work.
        fillConn = list.OnFill.Connect([this](int row, vx::Node& node) {
            filled[&node] = row;
            ++fills;
        });
        return list;
    }

    // Every row that meets the viewport is shown by object row mod V, named after it, in place.
    void ExpectVisibleRowsShown(const NxInfiniteScroll& list) {
        // Scrolling forward raises y in a vertical list but lowers x in a horizontal one, so x is
        // negated to get a distance from the start.
        float top = list.GetType() == NxInfiniteScroll::Type::Vertical ? list.ContentPosition().y
                                                                       : -list.ContentPosition().x;
        float length =
            list.GetType() == NxInfiniteScroll::Type::Vertical ? list.ViewSize().y : list.ViewSize().x;
        int v = list.PoolSize();
        for (int r = 0; r < list.Count(); ++r) {
            float start = float(std::abs(list.RowPosition(r)));
            // A row that merely touches an edge does not count as visible: with top at 130, a row
            // from 10 to 130 is skipped.
            if (start + float(list.RowSize(r)) <= top || start >= top + length) continue;
            // Row r belongs to object r mod v, so two visible rows would claim one object if the
            // pool were smaller than the number of rows on screen.
            vx::Node* node = list.View(r % v);
            // A failed ASSERT leaves this helper only; the calling test carries on with its next
            // step.
            ASSERT_TRUE(node->ActiveSelf()) << "row " << r;
            ASSERT_EQ(node->Name(), std::to_string(r));
            ASSERT_EQ(filled[node], r);
            ASSERT_EQ(list.RowOf(r % v), r);
        }
    }
};

// Even without data the pool gets its four spare objects, and the content is just the two paddings
// high.
TEST_F(ScrollTest, EmptyDataMakesFourHiddenRowObjects) {
    auto& list = MakeList();
    list.InitData(0);
    EXPECT_EQ(list.PoolSize(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(list.View(i)->ActiveSelf());
    EXPECT_FLOAT_EQ(list.ContentSize().y, float(list.TopPadding + list.BottomPadding));
}

TEST_F(ScrollTest, TenThousandRowsScrollThroughAFixedPool) {
    heights.assign(10000, 120);
    auto& list = MakeList();
    list.InitData(10000);
    // 1334 / 120 gives 11 rows to a screen, plus 4 spare, so 15 objects serve 10000 rows.
    EXPECT_EQ(list.PoolSize(), 1334 / 120 + 4);
    // Two paddings of 10, the rows, and a gap of 2 between neighbours: 9999 gaps for 10000 rows.
    EXPECT_FLOAT_EQ(list.ContentSize().y, 10 + 10 + 10000 * 120 + 2 * 9999);
    ExpectVisibleRowsShown(list);
    // One screen per frame to the end, then back: the pool never changes, every frame is filled.
    const int pool = list.PoolSize();
    float hidden = list.ContentSize().y - list.ViewSize().y;
    for (float y = 0; y <= hidden; y += 1334) {
        list.SetContentPosition({0, y});
        Step();
        ExpectVisibleRowsShown(list);
    }
    // The screen-sized steps stop short of the end (913 * 1334 = 1217942 of 1218684), so the last
    // offset is set exactly.
    list.SetContentPosition({0, hidden});
    Step();
    ExpectVisibleRowsShown(list);
    // 9999 mod 15 is 9, so the last row sits in object 9.
    EXPECT_EQ(list.View((9999) % pool)->Name(), "9999");
    // 977 is eight row pitches of 122 plus 1, so each step back cuts the rows at a slightly
    // different place.
    for (float y = hidden; y >= 0; y -= 977) {
        list.SetContentPosition({0, y});
        Step();
        ExpectVisibleRowsShown(list);
    }
    EXPECT_EQ(list.PoolSize(), pool);
    EXPECT_EQ(list.Content().ChildCount(), size_t(pool));
}

TEST_F(ScrollTest, ScrollingOneRowMovesOneObjectToTheFarEnd) {
    heights.assign(100, 120);
    auto& list = MakeList();
    list.InitData(100);
    list.SetContentPosition({0, 300});
    Step();
    int before = fills;
    int first = list.FirstRow();
    // One pitch is 120 plus the gap of 2. Moving by exactly that swaps one row out and one in,
    // hence a single fill.
    list.SetContentPosition({0, 300 + 122});
    Step();
    EXPECT_EQ(fills - before, 1);
    EXPECT_EQ(list.FirstRow(), first + 1);
    // The pool covered rows first to first + pool - 1, so the next one is first + pool. It has the
    // same remainder as first and therefore takes over the object that row just left.
    int entered = first + list.PoolSize();
    EXPECT_EQ(list.View(entered % list.PoolSize())->Name(), std::to_string(entered));
    ExpectVisibleRowsShown(list);
}

TEST_F(ScrollTest, FewRowsLeaveTheRestHiddenAndUntouched) {
    // Forty rows build a full pool first, so that the later three-row list has objects left over.
    heights.assign(40, 120);
    auto& list = MakeList();
    list.InitData(40);
    int pool = list.PoolSize();
    ASSERT_GT(pool, 3);
    heights.assign(3, 120);
    list.RecycleAll();
    list.InitData(3);
    EXPECT_EQ(list.PoolSize(), pool);
    fills = 0;
    for (int i = 0; i < 20; ++i) {
        // Offsets run through -80, -40, 0, 40 and 80, on both sides of rest, for content shorter
        // than the view. None of them may cause a fill.
        list.SetContentPosition({0, float(i % 5) * 40 - 80});
        Step();
    }
    EXPECT_EQ(fills, 0);
    for (int v = 3; v < pool; ++v)
        EXPECT_FALSE(list.View(v)->ActiveSelf());
}

// A screen holds less than half of row 0 but over thirty of the 40-unit rows after it. A pool
// sized from row 0 alone (1334 / 3000 + 4 = 4) would run out once that row is scrolled away.
TEST_F(ScrollTest, ATallFirstRowStillFillsEveryVisibleRow) {
    heights.assign(400, 40);
    heights[0] = 3000;
    auto& list = MakeList();
    list.InitData(400);
    for (float y = 0; y < 3000 + 400 * 42 - 1334; y += 97) {
        list.SetContentPosition({0, y});
        Step();
        ExpectVisibleRowsShown(list);
    }
}

TEST_F(ScrollTest, HorizontalListsRecycleAlongX) {
    heights.assign(500, 200);
    auto& list = MakeList(NxInfiniteScroll::Type::Horizontal, {750, 300});
    list.InitData(500);
    EXPECT_EQ(list.PoolSize(), 4 + 4);  // 750 / 200 rounds to 4
    for (float x = 0; x < 500 * 202 - 750; x += 333) {
        list.SetContentPosition({-x, 0});
        Step();
        ExpectVisibleRowsShown(list);
    }
}

TEST_F(ScrollTest, WithoutASizeCallbackDataIsNotLaidOut) {
    heights.assign(10, 100);
    auto& list = MakeList();
    // Without the callback for its axis the list refuses the data and builds no pool, unlike
    // InitData(0) with a callback, which makes four objects.
    list.OnHeight = nullptr;
    list.InitData(10);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.PoolSize(), 0);
    Step();  // scrolling before any data does nothing
}

TEST_F(ScrollTest, RecycleRemovesOneRowAndApplyDataKeepsTheViewOnTheOldRows) {
    heights.assign(50, 100);
    auto& list = MakeList();
    list.InitData(50);
    list.SetContentPosition({0, 510});
    Step();
    // The data shrinks first, because the size callback looks rows up by their new numbers as soon
    // as the list asks again.
    heights.erase(heights.begin() + 6);
    list.Recycle(6);
    Step();
    EXPECT_EQ(list.Count(), 49);
    EXPECT_FLOAT_EQ(list.TotalSize(), 20 + 49 * 100 + 48 * 2);
    ExpectVisibleRowsShown(list);

    // Ten rows arrive at the start: the rows seen before stay in view.
    heights.insert(heights.begin(), 10, 100);
    list.ApplyDataTo(59, 10, Dir::Top);
    // The offset is the ten added pitches, 1020, so the former row 0, now row 10, starts just
    // below the top edge.
    EXPECT_FLOAT_EQ(list.ContentPosition().y, 10 * 102);
    Step();
    ExpectVisibleRowsShown(list);
}

TEST_F(ScrollTest, JumpsAreRateLimitedAndReachTheEnd) {
    heights.assign(200, 100);
    auto& list = MakeList();
    list.InitData(200);
    list.MoveToSide(Dir::Bottom);
    StepSeconds(0.3);
    list.MoveToSide(Dir::Top);  // 300 ms later: ignored
    StepSeconds(1.5);
    // Normalized position is 0 at the bottom and 1 at the top. Had the second jump been accepted,
    // this would be near 1.
    EXPECT_NEAR(list.VerticalNormalizedPosition(), 0, 0.01);
    ExpectVisibleRowsShown(list);
    list.MoveToSide(Dir::Top);
    StepSeconds(1.5);
    EXPECT_NEAR(list.VerticalNormalizedPosition(), 1, 0.01);
    ExpectVisibleRowsShown(list);
}

TEST_F(ScrollTest, PullingPastTheTopAndLettingGoAsksForMore) {
    heights.assign(30, 100);
    auto& list = MakeList();
    list.InitData(30);
    std::vector<Dir> pulls;
    auto c = list.OnPull.Connect([&](Dir d) { pulls.push_back(d); });
    // Leaves the pointer down so a test can look at the labels mid-drag; the caller sends the
    // matching PointerUp.
    auto drag = [&](float dy) {
        loop.Input().PointerDown(0, {375, 300});
        for (int i = 1; i <= 10; ++i) {
            loop.Input().PointerMove(0, {375, 300 + dy * float(i) / 10});
            Step();
        }
    };
    drag(200);  // the rubber band lets the list follow about 100 units: the pull text only
    EXPECT_TRUE(list.TopLabel()->ActiveSelf());
    EXPECT_EQ(list.TopLabel()->Text(), "Pull to refresh");
    loop.Input().PointerUp(0, {375, 500});
    EXPECT_TRUE(pulls.empty());
    StepSeconds(1);
    EXPECT_FALSE(list.TopLabel()->ActiveSelf());
    EXPECT_NEAR(list.ContentPosition().y, 0, 0.5);  // sprang back

    drag(600);
    EXPECT_EQ(list.TopLabel()->Text(), "Release to load");
    loop.Input().PointerUp(0, {375, 900});
    // The pull is reported within PointerUp itself, with no frame in between.
    EXPECT_THAT(pulls, ::testing::ElementsAre(Dir::Top));

    // At rest at the far end no label shows: only a pull past it counts.
    list.SetContentPosition({0, list.ContentSize().y - list.ViewSize().y});
    Step();
    EXPECT_FALSE(list.BottomLabel()->ActiveSelf());
    drag(-700);
    EXPECT_TRUE(list.BottomLabel()->ActiveSelf());
    loop.Input().PointerUp(0, {375, -400});
    EXPECT_THAT(pulls, ::testing::ElementsAre(Dir::Top, Dir::Bottom));
}

TEST_F(ScrollTest, AFlingCarriesOnAndSlowsDown) {
    heights.assign(500, 100);
    auto& list = MakeList();
    list.InitData(500);
    loop.Input().PointerDown(0, {375, 1000});
    for (int i = 1; i <= 6; ++i) {
        // Six moves of 60 units, one per frame, give the list a speed to measure; the release at
        // 640 is where the last move ended.
        loop.Input().PointerMove(0, {375, 1000 - 60.0f * float(i)});
        Step();
    }
    loop.Input().PointerUp(0, {375, 640});
    float released = list.ContentPosition().y;
    EXPECT_GT(list.Velocity().y, 1000);
    StepSeconds(0.5);
    EXPECT_GT(list.ContentPosition().y, released + 300);
    StepSeconds(5);
    EXPECT_FLOAT_EQ(list.Velocity().y, 0);
    ExpectVisibleRowsShown(list);
}

struct Record {
    int id;
};

TEST_F(ScrollTest, RecyclingListBindsRowsAsTheyComeIntoView) {
    auto& list = Stage().Scene().Add<NxSdk::NxRecyclingList<Record>>(ui);
    list.SetSize({750, 1000});
    list.rowHeight = 100;
    list.spacing = 0;
    list.paddingTop = 0;
    list.paddingBottom = 200;
    int created = 0;
    std::vector<std::pair<int, size_t>> binds;
    list.createRow = [&] {
        ++created;
        return std::make_unique<vx::Node>("row");
    };
    // Record ids are ten times the row number, so a bind entry shows whether record and row still
    // belong together.
    list.bind = [&](vx::Node&, const Record& r, size_t i) { binds.emplace_back(r.id, i); };
    std::vector<Record> records;
    for (int i = 0; i < 1000; ++i)
        records.push_back({i * 10});
    list.SetData(records);
    // SetData binds at once, without a step: ten rows of 100 fill the view and one more stands by.
    EXPECT_EQ(binds.size(), 11u);
    EXPECT_FLOAT_EQ(list.ContentSize().y, 1000 * 100 + 200);
    Step();
    EXPECT_EQ(binds.size(), 11u);  // visible rows holding their record are left alone
    for (float y = 0; y < 50000; y += 730) {
        list.SetContentPosition({0, y});
        Step();
    }
    EXPECT_LE(list.RowObjects(), 12u);
    // Equal counts mean that row objects were reused for the whole scroll and none was made anew.
    EXPECT_EQ(created, int(list.RowObjects()));
    list.SetContentPosition({0, 0});
    Step();
    ASSERT_NE(list.RowFor(3), nullptr);
    binds.clear();
    list.RemoveAt(3);  // rows from 3 on show the next record
    // With id 30 gone, row 3 shows the record with id 40, while row 2 keeps id 20 and is not bound
    // again.
    EXPECT_THAT(binds, ::testing::Contains(std::pair<int, size_t>{40, 3}));
    EXPECT_THAT(binds, ::testing::Not(::testing::Contains(std::pair<int, size_t>{20, 2})));
    binds.clear();
    // The new record lands at row 999, far outside the view, so nothing is bound until it is
    // scrolled to.
    list.Append({{5000}});
    EXPECT_TRUE(binds.empty());
    EXPECT_EQ(list.Count(), 1000u);
    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list.RowFor(0), nullptr);
    EXPECT_FLOAT_EQ(list.ContentPosition().y, 0);
}

}  // namespace
