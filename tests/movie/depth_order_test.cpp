#include "movie/depth_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <memory>
#include <random>
#include <vector>

namespace {

// The collect step walked literally over linked lists, then a stable sort:
// the reference the fast ordering must agree with.
std::vector<const SwfPlaceObject2Tag*> referenceOrder(const SwfPlacementMap& placements)
{
    std::list<SwfPlacement> combined;
    for (const auto& [id, list] : placements) {
        std::list<SwfPlacement> entry(list.begin(), list.end());
        auto c = combined.begin();
        auto e = entry.begin();
        while (c != combined.end() && e != entry.end()) {
            if (e->requestedDepth < c->requestedDepth)
                combined.splice(c, entry, e++);
            else
                ++c;
        }
        combined.splice(combined.end(), entry);
    }
    combined.sort([](const SwfPlacement& a, const SwfPlacement& b) {
        return a.requestedDepth < b.requestedDepth;
    });  // std::list::sort is stable
    std::vector<const SwfPlaceObject2Tag*> order;
    for (const SwfPlacement& p : combined)
        order.push_back(p.placeTag);
    return order;
}

std::vector<const SwfPlaceObject2Tag*> orderOf(const std::vector<SwfPlacement>& combined)
{
    std::vector<const SwfPlaceObject2Tag*> order;
    for (const SwfPlacement& p : combined)
        order.push_back(p.placeTag);
    return order;
}

class Placements {
public:
    SwfPlaceObject2Tag* add(int32_t id, int32_t requestedDepth)
    {
        m_tags.push_back(std::make_unique<SwfPlaceObject2Tag>(false, false, true, false, 0, uint16_t(id),
                                                              std::nullopt, std::nullopt, 0, std::nullopt, 0));
        map[id].push_back(SwfPlacement{m_tags.back().get(), nullptr, requestedDepth});
        return m_tags.back().get();
    }

    SwfPlacementMap map;

private:
    std::vector<std::unique_ptr<SwfPlaceObject2Tag>> m_tags;
};

TEST(DepthOrder, EqualDepthsStackByIdThenByPlacementOrder)
{
    Placements p;
    auto* b1 = p.add(5, 1);
    auto* a = p.add(2, 1);
    auto* b2 = p.add(5, 1);
    auto* c = p.add(9, 1);
    EXPECT_EQ(orderOf(collectInDepthOrder(p.map)), (std::vector<const SwfPlaceObject2Tag*>{a, b1, b2, c}));
    // The keys stay, with empty lists.
    ASSERT_EQ(p.map.size(), 3u);
    for (const auto& [id, list] : p.map)
        EXPECT_TRUE(list.empty()) << id;
}

TEST(DepthOrder, RequestedDepthComesBeforeId)
{
    Placements p;
    auto* a = p.add(2, 3);
    auto* b = p.add(4, 1);
    EXPECT_EQ(orderOf(collectInDepthOrder(p.map)), (std::vector<const SwfPlaceObject2Tag*>{b, a}));
}

TEST(DepthOrder, EmptyAndSingle)
{
    Placements none;
    EXPECT_TRUE(collectInDepthOrder(none.map).empty());
    Placements one;
    auto* only = one.add(3, 1);
    EXPECT_EQ(orderOf(collectInDepthOrder(one.map)), (std::vector<const SwfPlaceObject2Tag*>{only}));
}

// A character whose requested depth changes between placements leaves the
// merged sequence unsorted, and then the merge's insertion points decide the
// order among equal depths.
TEST(DepthOrder, AgreesWithTheLiteralMergeOnMixedDepths)
{
    Placements fixed;
    fixed.add(1, 1);
    fixed.add(1, 5);
    fixed.add(1, 1);
    fixed.add(2, 1);
    const auto expected = referenceOrder(fixed.map);
    // The id-2 record lands between the two depth-1 records of id 1, not
    // after them as sorting the lists laid end to end would put it.
    ASSERT_EQ(expected[1], fixed.map[2][0].placeTag);
    EXPECT_EQ(orderOf(collectInDepthOrder(fixed.map)), expected);

    // Odd rounds: each character's depths ascending, as the slide show makes
    // them (there the order is a plain sort of the lists laid end to end).
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        Placements p;
        const int characters = 1 + int(random() % 8);
        for (int id = 1; id <= characters; ++id) {
            std::vector<int32_t> depths(random() % 7);
            for (int32_t& depth : depths)
                depth = 1 + int32_t(random() % 4);
            if (round % 2 == 1)
                std::sort(depths.begin(), depths.end());
            for (int32_t depth : depths)
                p.add(id * 3, depth);
        }
        const auto expectedOrder = referenceOrder(p.map);
        EXPECT_EQ(orderOf(collectInDepthOrder(p.map)), expectedOrder) << "round " << round;
    }
}

}  // namespace
