#include "movie/movie.h"

#include "movie/depth_order.h"
#include "swf/trace.h"

#include <algorithm>
#include <unordered_set>

SwfFrame& SwfMovie::getFrame(int index)
{
    if (m_frameCount < index + 1)
        m_frameCount = index + 1;
    if (size_t(index) >= m_frames.size()) {
        // Spare frames ahead, so that walking the timeline seldom regrows it;
        // the list itself grows by doubling.
        const size_t size = size_t(index) + 8;
        if (m_frames.capacity() < size)
            m_frames.reserve(std::max(size, 2 * m_frames.capacity()));
        while (m_frames.size() < size)
            m_frames.push_back(std::make_unique<SwfFrame>(*this));
    }
    return *m_frames[index];
}

void SwfMovie::addPlacement(int32_t characterId, SwfPlaceObject2Tag& placeTag,
                            int32_t requestedDepth)
{
    m_placements[characterId].push_back(SwfPlacement{&placeTag, nullptr, requestedDepth});
}

void SwfMovie::endPlacement(int32_t characterId, SwfRemoveObjectTag& removeTag)
{
    std::vector<SwfPlacement>& list = m_placements[characterId];
    // A removal of a character never placed keeps its requested depth.
    if (!list.empty())
        list.back().removeTag = &removeTag;
}

void SwfMovie::forgetTags(const std::vector<std::unique_ptr<SwfTag>>& tags)
{
    std::unordered_set<const SwfTag*> gone;
    for (const auto& tag : tags)
        gone.insert(tag.get());
    for (auto& [id, list] : m_placements) {
        std::erase_if(list, [&](const SwfPlacement& p) { return gone.count(p.placeTag) != 0; });
        for (SwfPlacement& p : list)
            if (gone.count(p.removeTag) != 0)
                p.removeTag = nullptr;
    }
}

Result<> SwfMovie::writeFile(const std::string& path)
{
    std::vector<SwfPlacement> combined = collectInDepthOrder(m_placements);
    SwfTrace("Depth sorting: %d shapes\n", int(combined.size()));
    if (combined.size() > maxPlacements) {
        tearDown();
        // The movie is gone; the next one numbers its characters from 1.
        resetCharacterIds();
        return MakeFault(FaultKind::tooManyPlacements, path);
    }
    uint16_t depth = 0;
    for (const SwfPlacement& placement : combined) {
        placement.placeTag->setDepth(depth);
        if (placement.removeTag)
            placement.removeTag->setDepth(depth);
        ++depth;
    }
    SwfTrace("Depth sorting: complete\n");

    SwfFileWriter writer;
    for (int i = 0; i < m_frameCount; ++i) {
        for (std::unique_ptr<SwfTag>& tag : m_frames[i]->takeTags())
            writer.addTag(std::move(tag));
        writer.addTag(std::make_unique<SwfShowFrameTag>());
    }
    Result<> written = writer.writeFile(path, width, height, frameRate);
    tearDown();
    writer.deleteTags();
    return written;
}

void SwfMovie::tearDown()
{
    m_frames.clear();
    m_frameCount = 0;
    for (auto& [id, list] : m_placements)
        list.clear();
}
