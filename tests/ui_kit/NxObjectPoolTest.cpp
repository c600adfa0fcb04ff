// The object pool: copies made at start and on demand, lending with and without a parent,
// giving back one or all, and copies destroyed with their borrower.
#include <gtest/gtest.h>

#include <memory>

#include "runtime/Node.h"
#include "ui_kit/NxObjectPoolManager.h"

namespace NxSdk {
namespace {

// A copy that counts how often it was handed back (as the hint arrow resets its label).
class Counted : public vx::Node {
public:
    explicit Counted(NxObjectPoolItem& marker) {
        onGiveBack = marker.onGiveBack.Connect([this] { ++givenBack; });
    }
    int givenBack = 0;
    vx::Connection onGiveBack;
};

class NxObjectPoolTest : public ::testing::Test {
protected:
    NxObjectPoolTest() {
        auto made = std::make_unique<NxObjectPoolManager>(
            "pool", "entry", [](NxObjectPoolItem& marker) { return std::make_unique<Counted>(marker); },
            vx::Vec2{-2000, 0}, 2);
        pool = made.get();
        root.AddChild(std::move(made));
        pool->Start();
    }
    NxObjectPoolManager& Pool() { return *pool; }

    vx::Node root;
    NxObjectPoolManager* pool = nullptr;
    vx::Node parent{"row"};
};

TEST_F(NxObjectPoolTest, StartMakesTheFirstCopiesHiddenAndNamedInOrder) {
    ASSERT_EQ(Pool().Pool().size(), 2u);
    EXPECT_EQ(Pool().Child(0)->Name(), "entry1");
    EXPECT_EQ(Pool().Child(1)->Name(), "entry2");
    for (NxObjectPoolItem* item : Pool().Pool()) {
        EXPECT_FALSE(item->isUsing);
        EXPECT_FALSE(item->Object()->ActiveSelf());
        EXPECT_EQ(item->Object()->Position(), (vx::Vec2{-2000, 0}));
    }
    Pool().Start();  // only once
    EXPECT_EQ(Pool().Pool().size(), 2u);
    EXPECT_EQ(Pool().Count(), 3);
}

TEST_F(NxObjectPoolTest, BorrowingWhenAllAreLentMakesACopyThatStays) {
    Counted* a = Pool().BorrowObject<Counted>();
    Counted* b = Pool().BorrowObject<Counted>();
    Counted* c = Pool().BorrowObject<Counted>();
    ASSERT_TRUE(a && b && c);
    EXPECT_NE(a, b);
    EXPECT_EQ(c->Name(), "entry3");
    // Without a parent a copy stays hidden where it was, but counts as lent.
    EXPECT_FALSE(c->ActiveSelf());
    EXPECT_EQ(c->Parent(), pool);
    EXPECT_TRUE(Pool().ItemOf(*c)->isUsing);

    Pool().GiveBackAll();
    EXPECT_EQ(Pool().Pool().size(), 3u);
    EXPECT_EQ(a->givenBack + b->givenBack + c->givenBack, 3);
    // The first idle copy is lent first.
    EXPECT_EQ(Pool().BorrowObject<Counted>(), a);
}

TEST_F(NxObjectPoolTest, BorrowingIntoAParentShowsTheCopyAtItsOrigin) {
    auto* copy = Pool().BorrowObject<Counted>(&parent);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Parent(), &parent);
    EXPECT_TRUE(copy->ActiveSelf());
    EXPECT_EQ(copy->Position(), (vx::Vec2{0, 0}));
    // Without a parent given, the parent form lends a hidden copy.
    auto* hidden = Pool().BorrowObject<Counted>(nullptr);
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->ActiveSelf());

    copy->SetRotation(30);
    copy->SetScale(2);
    copy->SetPosition({5, 5});
    Pool().GiveBackObject(*copy);
    EXPECT_EQ(copy->Parent(), pool);
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_EQ(copy->Position(), (vx::Vec2{-2000, 0}));
    EXPECT_EQ(copy->Rotation(), 0);
    EXPECT_EQ(copy->Scale(), (vx::Vec2{1, 1}));
    EXPECT_EQ(parent.ChildCount(), 0u);
}

TEST_F(NxObjectPoolTest, GivingBackTwiceTellsTwiceAndLeavesItIdle) {
    auto* copy = Pool().BorrowObject<Counted>(&parent);
    Pool().GiveBackObject(*copy);
    Pool().GiveBackObject(*copy);
    EXPECT_EQ(copy->givenBack, 2);
    EXPECT_FALSE(Pool().ItemOf(*copy)->isUsing);
    EXPECT_FALSE(copy->ActiveSelf());
    // Nothing lent: GiveBackAll tells nobody.
    Pool().GiveBackAll();
    EXPECT_EQ(copy->givenBack, 2);
    // A stranger is not taken in.
    vx::Node stranger("stranger");
    Pool().GiveBackObject(stranger);
    EXPECT_EQ(Pool().Pool().size(), 2u);
}

TEST_F(NxObjectPoolTest, CopyDestroyedWithItsBorrowerLeavesThePool) {
    {
        vx::Node row("temporary");
        ASSERT_NE(Pool().BorrowObject<Counted>(&row), nullptr);
        EXPECT_EQ(Pool().Pool().size(), 2u);
    }
    EXPECT_EQ(Pool().Pool().size(), 1u);
    Pool().GiveBackAll();
    EXPECT_NE(Pool().BorrowObject<Counted>(), nullptr);
    EXPECT_NE(Pool().BorrowObject<Counted>(), nullptr);
    EXPECT_EQ(Pool().Pool().size(), 2u);
}

}  // namespace
}  // namespace NxSdk
