/*
 * Checks a component pool against a real World: copying templates, handing elements out, growing,
 * and forgetting destroyed ones. Taking an element activates its scene object and the tests give
 * it back by deactivating it, so the active state decides what is free. Elements keep their place
 * in the pool's list, and takes go through it from the front. The fixture supplies the world, a
 * parent container and a template tagged 7, and copies are recognised by that tag. Expected
 * failures are compared by their exact message text.
 */
#include "economy/PoolMono.h"
#include "engine/Random.h"
#include "engine/Reflection.h"
#include "engine/World.h"

#include "tests/support/MessageOf.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

using Kelvane::Utils::IPoolMonoObject;
using Kelvane::Utils::PoolMono;

namespace {

// A minimal poolable component. Its tag tells which template a copy came from, and its OnDestroy
// raises the event through which a pool hears that an element is gone.
class PoolItem : public engine::Component, public IPoolMonoObject {
public:
    static constexpr const char* POOL_TYPE_NAME = "PoolItem";
    int tag = 0;
    // Off for items that vanish without telling anyone (the pool must still notice).
    bool reportsDestroy = true;

    static void Reflect(engine::FieldList<PoolItem>& f) {
        f.Add("tag", &PoolItem::tag).Add("reportsDestroy", &PoolItem::reportsDestroy);
    }

    engine::Component& templateComponent() override { return *this; }
    // Both bases offer sceneObject(), and this override serves the interface. The qualified name
    // is needed: an unqualified call would come back here and recurse without end.
    engine::SceneObject& sceneObject() const override { return Component::sceneObject(); }
    void OnDestroy() override {
        if (reportsDestroy)
            OnDestroyedEvent.Raise(*this);
    }
};

class PoolMonoTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, before its first test, because the registry is a shared
    // instance and not part of the fixture.
    static void SetUpTestSuite() { engine::TypeRegistry::Instance().RegisterComponent<PoolItem>("PoolItem"); }

    PoolItem& MakeTemplate(const std::string& name, int tag) {
        auto& object = world.CreateTemplateObject(name);
        auto& item = object.AddComponent<PoolItem>();
        item.tag = tag;
        return item;
    }

    // Members are initialised in declaration order, so the world must stay first: the container
    // and the template are both created from it.
    engine::World world;
    engine::Transform& container = world.CreateObject("Container").transform();
    PoolItem& source = MakeTemplate("Item", 7);
};

TEST_F(PoolMonoTest, MakesInactiveCopiesUnderTheContainer) {
    PoolMono<PoolItem> pool(source, 3, &container);
    EXPECT_EQ(pool.capacity(), 3);
    EXPECT_EQ(pool.itemTemplate(), &source);
    EXPECT_EQ(pool.container(), &container);
    EXPECT_EQ(container.childCount(), 3u);
    for (PoolItem* item : pool.GetAllElements()) {
        EXPECT_FALSE(item->sceneObject().activeSelf());
        EXPECT_FALSE(item->sceneObject().isTemplate());
        EXPECT_EQ(item->transform().parent(), &container);
        EXPECT_EQ(item->tag, 7);
    }
    EXPECT_EQ(pool.GetFreeElementsCount(), 3);
    EXPECT_EQ(pool.GetBusyElement(), nullptr);

    // Without a container argument the copies are placed at the root, hence the null parent.
    PoolMono<PoolItem> rootPool(source, 1);
    EXPECT_EQ(rootPool.container(), nullptr);
    EXPECT_EQ(rootPool.GetAllElements()[0]->transform().parent(), nullptr);
}

TEST_F(PoolMonoTest, ExhaustedPoolGrowsOrNamesTypeAndCount) {
    PoolMono<PoolItem> pool(source, 5, &container);
    // The returned references are dropped, but the elements stay active and so count as taken.
    for (int i = 0; i < 5; ++i)
        pool.GetFreeElement();
    EXPECT_EQ(MessageOf([&] { pool.GetFreeElement(); }),
              "The pool of type PoolItem is empty. Current elements number is: 5");
    EXPECT_EQ(pool.capacity(), 5);

    pool.autoExpand = true;
    int index = -1;
    // A grown element is appended, so its index equals the old capacity, 5, and it is the last in
    // the list.
    PoolItem& sixth = pool.GetFreeElement(index);
    EXPECT_EQ(index, 5);
    EXPECT_EQ(pool.capacity(), 6);
    EXPECT_TRUE(sixth.sceneObject().activeInHierarchy());
    EXPECT_EQ(sixth.transform().parent(), &container);
    EXPECT_EQ(pool.GetAllElements().back(), &sixth);
}

TEST_F(PoolMonoTest, ReturnedElementIsHandedOutAgainInListOrder) {
    PoolMono<PoolItem> pool(source, 4, &container);
    PoolItem& a = pool.GetFreeElement();
    PoolItem& b = pool.GetFreeElement();
    PoolItem& c = pool.GetFreeElement();
    EXPECT_EQ(pool.GetAllActiveElements(), (std::vector<PoolItem*>{&a, &b, &c}));

    // This frees positions 1 and 2. The next take picks the first free one, b at index 1, which
    // leaves c and the untouched fourth element free.
    b.sceneObject().SetActive(false);
    c.sceneObject().SetActive(false);
    int index = -1;
    EXPECT_EQ(&pool.GetFreeElement(index), &b);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(pool.GetBusyElement(), &a);
    EXPECT_EQ(pool.GetFreeElementsCount(), 2);

    PoolItem* free = nullptr;
    // HasFreeElement also takes what it finds. The first call yields c, the second the fourth
    // element, and the third finds nothing and sets the pointer to null.
    EXPECT_TRUE(pool.HasFreeElement(free));
    EXPECT_EQ(free, &c);
    EXPECT_TRUE(pool.HasFreeElement(free));
    EXPECT_FALSE(pool.HasFreeElement(free));
    EXPECT_EQ(free, nullptr);
}

TEST_F(PoolMonoTest, GetFreeElementsTakesInPoolOrderAndReportsShortage) {
    PoolMono<PoolItem> pool(source, 5, &container);
    // A copy of the list, so these indexes keep their meaning after the pool grows.
    const auto all = pool.GetAllElements();
    EXPECT_EQ(pool.GetFreeElements(3), (std::vector<PoolItem*>{all[0], all[1], all[2]}));
    EXPECT_EQ(pool.GetFreeElementsCount(), 2);

    // Takes the fourth element and leaves one free. The request for three then fails with 1/3, yet
    // that last element has already been activated.
    pool.GetFreeElement();
    EXPECT_EQ(MessageOf([&] { pool.GetFreeElements(3); }),
              "Pool of type PoolItem doesn't have so much free elements. Only 1/3");
    EXPECT_TRUE(all[4]->sceneObject().activeSelf()) << "the element found stays taken";
    EXPECT_EQ(pool.capacity(), 5);

    // One free element against three wanted: all[1] is reused first and two copies are added, so
    // capacity goes from 5 to 7.
    all[1]->sceneObject().SetActive(false);
    pool.autoExpand = true;
    const auto taken = pool.GetFreeElements(3);
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken[0], all[1]);
    EXPECT_EQ(pool.capacity(), 7);
    const auto grown = pool.GetAllElements();
    EXPECT_EQ(taken[1], grown[5]);
    EXPECT_EQ(taken[2], grown[6]);
    for (PoolItem* item : taken)
        EXPECT_TRUE(item->sceneObject().activeInHierarchy());
}

TEST_F(PoolMonoTest, ElementsUnderAnInactiveContainerAreFree) {
    PoolMono<PoolItem> pool(source, 3, &container);
    // Free is judged by activity in the hierarchy. Under an inactive container the handed element
    // has its own flag set and still counts as free; it becomes busy once the container is active
    // again.
    container.sceneObject().SetActive(false);
    PoolItem& handed = pool.GetFreeElement();
    EXPECT_TRUE(handed.sceneObject().activeSelf());
    EXPECT_EQ(pool.GetFreeElementsCount(), 3);
    EXPECT_EQ(pool.GetBusyElement(), nullptr);
    EXPECT_TRUE(pool.GetAllActiveElements().empty());

    container.sceneObject().SetActive(true);
    EXPECT_EQ(pool.GetFreeElementsCount(), 2);
    EXPECT_EQ(pool.GetBusyElement(), &handed);
}

TEST_F(PoolMonoTest, DestroyedElementsLeaveThePool) {
    PoolMono<PoolItem> pool(source, 4, &container);
    auto all = pool.GetAllElements();
    // Must be set before the object is destroyed, since OnDestroy reads it.
    all[3]->reportsDestroy = false;
    world.Destroy(all[1]->sceneObject());
    world.Destroy(all[3]->sceneObject());
    world.Step(0.1f);

    // The reported one is dropped at once; the silent one when the pool next cleans up.
    EXPECT_EQ(pool.capacity(), 3);
    // The capacity above still counted the silent element; the list leaves it out. The destroyed
    // pointers in all are not dereferenced any more.
    EXPECT_EQ(pool.GetAllElements(), (std::vector<PoolItem*>{all[0], all[2]}));
    pool.GetFreeElement();
    pool.GetFreeElement();
    EXPECT_EQ(pool.capacity(), 2);
    EXPECT_EQ(MessageOf([&] { pool.GetFreeElement(); }),
              "The pool of type PoolItem is empty. Current elements number is: 2");
}

TEST_F(PoolMonoTest, PoolGoneBeforeItsElementsLeavesNoSubscription) {
    std::vector<PoolItem*> items;
    {
        // The inner scope ends the pool while its elements live on in the world. A handler left
        // behind would be called on a dead pool when the items are destroyed below.
        PoolMono<PoolItem> pool(source, 2, &container);
        items = pool.GetAllElements();
        EXPECT_EQ(items[0]->OnDestroyedEvent.Count(), 1u);
    }
    EXPECT_EQ(items[0]->OnDestroyedEvent.Count(), 0u);
    world.Destroy(container.sceneObject());
    world.Step(0.1f);
}

TEST_F(PoolMonoTest, TemplateArrayPoolCopiesRandomTemplatesAndGrowsFromThem) {
    // A fixed seed makes the random choice repeatable, so the check that both tags occur among 20
    // copies cannot vary from run to run.
    engine::Random::Seed(42);
    PoolItem& other = MakeTemplate("Other", 9);
    PoolMono<PoolItem> pool(std::vector<PoolItem*>{&source, &other}, 20, &container);
    EXPECT_EQ(pool.itemTemplate(), nullptr);
    std::set<int> tags;
    for (PoolItem* item : pool.GetAllElements())
        tags.insert(item->tag);
    EXPECT_EQ(tags, (std::set<int>{7, 9}));

    // Uses up all 20, so the later takes must grow the pool: one element and then two give 23.
    pool.GetFreeElements(20);
    pool.autoExpand = true;
    PoolItem& grown = pool.GetFreeElement();
    EXPECT_TRUE(grown.tag == 7 || grown.tag == 9);
    EXPECT_EQ(pool.GetFreeElements(2).size(), 2u);
    EXPECT_EQ(pool.capacity(), 23);

    // A pool with no templates can be built as long as it holds no elements; the failure comes
    // when it has to grow.
    PoolMono<PoolItem> empty(std::vector<PoolItem*>{}, 0, &container);
    empty.autoExpand = true;
    EXPECT_EQ(MessageOf([&] { empty.GetFreeElement(); }),
              "The pool of type PoolItem has no template left to copy");
}

} // namespace
