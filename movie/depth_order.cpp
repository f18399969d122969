#include "movie/depth_order.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// The merged sequence as a treap ordered by position, each node knowing the
// greatest requested depth below it. The merge walks forward to the first
// record deeper than the one it inserts; a walk along a list would visit most
// of the sequence for every record, quadratic in the placement count. Here
// both the search and the insertion are logarithmic.
class MergeSequence {
public:
    explicit MergeSequence(size_t capacity) { m_nodes.reserve(capacity); }

    size_t size() const { return sizeOf(m_root); }

    // The first position at or after `from` holding a depth greater than
    // `depth`, or size() when there is none.
    size_t firstDeeper(size_t from, int32_t depth) const
    {
        const size_t found = firstDeeperIn(m_root, 0, from, depth);
        return found == npos ? size() : found;
    }

    void insert(size_t position, uint32_t record, int32_t depth)
    {
        const int node = int(m_nodes.size());
        m_nodes.push_back(Node{-1, -1, nextPriority(), 1, depth, depth, record});
        int left = -1;
        int right = -1;
        split(m_root, position, left, right);
        m_root = join(join(left, node), right);
    }

    // The records in sequence order.
    std::vector<uint32_t> records() const
    {
        std::vector<uint32_t> out;
        out.reserve(m_nodes.size());
        std::vector<int> stack;
        int node = m_root;
        while (node >= 0 || !stack.empty()) {
            while (node >= 0) {
                stack.push_back(node);
                node = m_nodes[node].left;
            }
            node = stack.back();
            stack.pop_back();
            out.push_back(m_nodes[node].record);
            node = m_nodes[node].right;
        }
        return out;
    }

private:
    static constexpr size_t npos = size_t(-1);

    struct Node {
        int left, right;
        uint32_t priority;
        size_t size;
        int32_t depth, maxDepth;
        uint32_t record;
    };

    size_t sizeOf(int node) const { return node < 0 ? 0 : m_nodes[node].size; }
    int32_t maxOf(int node) const { return node < 0 ? INT32_MIN : m_nodes[node].maxDepth; }

    // firstDeeper restricted to the subtree `node`, whose first position is
    // `offset`; npos when the subtree holds no match.
    size_t firstDeeperIn(int node, size_t offset, size_t from, int32_t depth) const
    {
        while (node >= 0) {
            const Node& n = m_nodes[node];
            if (n.maxDepth <= depth || offset + n.size <= from)
                return npos;
            const size_t leftSize = sizeOf(n.left);
            if (from < offset + leftSize && maxOf(n.left) > depth) {
                const size_t found = firstDeeperIn(n.left, offset, from, depth);
                if (found != npos)
                    return found;
            }
            if (from <= offset + leftSize && n.depth > depth)
                return offset + leftSize;
            offset += leftSize + 1;
            node = n.right;
        }
        return npos;
    }

    void update(int node)
    {
        Node& n = m_nodes[node];
        n.size = 1 + sizeOf(n.left) + sizeOf(n.right);
        n.maxDepth = std::max({n.depth, maxOf(n.left), maxOf(n.right)});
    }

    // Splits `node` into its first `count` elements and the rest.
    void split(int node, size_t count, int& left, int& right)
    {
        if (node < 0) {
            left = right = -1;
            return;
        }
        Node& n = m_nodes[node];
        if (sizeOf(n.left) < count) {
            int rest = -1;
            split(n.right, count - sizeOf(n.left) - 1, rest, right);
            m_nodes[node].right = rest;
            left = node;
        } else {
            int first = -1;
            split(n.left, count, left, first);
            m_nodes[node].left = first;
            right = node;
        }
        update(node);
    }

    int join(int left, int right)
    {
        if (left < 0)
            return right;
        if (right < 0)
            return left;
        if (m_nodes[left].priority > m_nodes[right].priority) {
            m_nodes[left].right = join(m_nodes[left].right, right);
            update(left);
            return left;
        }
        m_nodes[right].left = join(left, m_nodes[right].left);
        update(right);
        return right;
    }

    uint32_t nextPriority()
    {
        // xorshift32: a fixed seed keeps the tree shape, and so the run time,
        // the same from run to run.
        m_seed ^= m_seed << 13;
        m_seed ^= m_seed >> 17;
        m_seed ^= m_seed << 5;
        return m_seed;
    }

    std::vector<Node> m_nodes;
    int m_root = -1;
    uint32_t m_seed = 2463534242u;
};

}  // namespace

static bool byRequestedDepth(const SwfPlacement& a, const SwfPlacement& b)
{
    return a.requestedDepth < b.requestedDepth;
}

std::vector<SwfPlacement> collectInDepthOrder(SwfPlacementMap& placements)
{
    size_t total = 0;
    bool everyListSorted = true;
    for (const auto& [id, list] : placements) {
        total += list.size();
        if (!std::is_sorted(list.begin(), list.end(), byRequestedDepth))
            everyListSorted = false;
    }
    std::vector<SwfPlacement> records;
    records.reserve(total);

    if (everyListSorted) {
        // Merging sorted lists keeps the sequence sorted, ties in id order:
        // the same order as sorting the lists laid end to end. This is the
        // usual case, since characters keep their requested depth.
        for (auto& [id, list] : placements) {
            records.insert(records.end(), list.begin(), list.end());
            list.clear();
        }
        std::stable_sort(records.begin(), records.end(), byRequestedDepth);
        return records;
    }

    MergeSequence sequence(total);
    for (auto& [id, list] : placements) {
        size_t position = 0;
        for (SwfPlacement& placement : list) {
            position = sequence.firstDeeper(position, placement.requestedDepth);
            sequence.insert(position, uint32_t(records.size()), placement.requestedDepth);
            ++position;
            records.push_back(placement);
        }
        list.clear();
    }

    std::vector<SwfPlacement> combined;
    combined.reserve(records.size());
    for (uint32_t record : sequence.records())
        combined.push_back(records[record]);
    std::stable_sort(combined.begin(), combined.end(), byRequestedDepth);
    return combined;
}
