// One frame of a movie's timeline: the tags it will write, in the order they
// were appended.
#pragma once

#include "swf/tags.h"

#include <memory>
#include <vector>

class SwfActionMaker;
class SwfCharacter;
class SwfMovie;

class SwfFrame {
public:
    // Frames are made by SwfMovie::getFrame only.
    explicit SwfFrame(SwfMovie& movie) : m_movie(movie) {}
    SwfFrame(const SwfFrame&) = delete;
    SwfFrame& operator=(const SwfFrame&) = delete;

    void add(SwfCharacter& character);
    void remove(SwfCharacter& character);
    // One DoAction tag holding one new action of the maker's kind.
    void addAction(const SwfActionMaker& maker);
    void appendTag(std::unique_ptr<SwfTag> tag);
    // Destroys the frame's tags; the movie forgets the placements they made.
    void clear();

    const std::vector<std::unique_ptr<SwfTag>>& tags() const { return m_tags; }
    // Hands the tags over for writing and leaves the frame empty.
    std::vector<std::unique_ptr<SwfTag>> takeTags();

private:
    SwfMovie& m_movie;
    std::vector<std::unique_ptr<SwfTag>> m_tags;
};
