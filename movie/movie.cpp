/*
 * Holds a timeline while it is built and writes it once. Characters report their placements as
 * they are added to frames; writing sorts these records, numbers the depths, passes the frames'
 * tags to a file writer and then empties the movie, whether or not the write succeeded. The
 * placement records only point at tags owned by the frames, so clearing a frame must go through
 * forgetTags first.
 */
#include "movie/movie.h"

#include "movie/depth_order.h"

#include <algorithm>
#include <unordered_set>

SwfFrame& SwfMovie::getFrame(int index)
{
    // Only frames up to the highest index asked for are written: getFrame(0) makes eight frames
    // but counts one.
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
    // Frames are held by pointer, so this reference survives later growth of the list, until the
    // movie is torn down.
    return *m_frames[index];
}

void SwfMovie::addPlacement(int32_t characterId, SwfPlaceObject2Tag& placeTag, int32_t requestedDepth)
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
        // A record goes when its placing tag goes; if only its removal goes, the placement is open
        // again.
        std::erase_if(list, [&](const SwfPlacement& p) { return gone.count(p.placeTag) != 0; });
        for (SwfPlacement& p : list)
            if (gone.count(p.removeTag) != 0)
                p.removeTag = nullptr;
    }
}

Result<> SwfMovie::writeFile(const std::string& path)
{
    SwfFileSink sink(path);
    return write(sink);
}

Result<> SwfMovie::write(SwfSink& sink)
{
    std::vector<SwfPlacement> combined = collectInDepthOrder(m_placements);
    // Checked before numbering, as the depth counter has 16 bits, and before the writer gets any
    // tag.
    if (combined.size() > kMaxPlacements) {
        tearDown();
        return makeFault(FaultKind::tooManyPlacements, sink.where());
    }
    uint16_t depth = 0;
    for (const SwfPlacement& placement : combined) {
        // Depths become unique: requests 1, 1 and 5 turn into 0, 1 and 2. A removal takes the
        // depth of its placement, since it must name the same layer.
        placement.placeTag->setDepth(depth);
        if (placement.removeTag)
            placement.removeTag->setDepth(depth);
        ++depth;
    }

    SwfFileWriter writer;
    for (int i = 0; i < m_frameCount; ++i) {
        for (std::unique_ptr<SwfTag>& tag : m_frames[i]->takeTags())
            writer.addTag(std::move(tag));
        writer.addTag(std::make_unique<SwfShowFrameTag>());
    }
    Result<> written = writer.write(sink, width, height, frameRate);
    tearDown();
    writer.deleteTags();
    return written;
}

uint16_t SwfMovie::nextCharacterId()
{
    // Incremented first, so ids start at 1.
    return uint16_t(++m_charactersIssued);
}

void SwfMovie::tearDown()
{
    // A new timeline numbers its characters from 1 again.
    m_charactersIssued = 0;
    m_frames.clear();
    m_frameCount = 0;
    for (auto& [id, list] : m_placements)
        list.clear();
}
