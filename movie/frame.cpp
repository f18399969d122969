#include "movie/frame.h"

#include "movie/action_maker.h"
#include "movie/character.h"
#include "movie/movie.h"
#include "swf/actions.h"

void SwfFrame::add(SwfCharacter& character)
{
    character.addToFrame(*this, m_movie);
}

void SwfFrame::remove(SwfCharacter& character)
{
    character.removeFromFrame(*this, m_movie);
}

void SwfFrame::addAction(const SwfActionMaker& maker)
{
    auto tag = std::make_unique<SwfDoActionTag>();
    maker.appendToActionTag(*tag);
    appendTag(std::move(tag));
}

void SwfFrame::appendTag(std::unique_ptr<SwfTag> tag)
{
    m_tags.push_back(std::move(tag));
}

void SwfFrame::clear()
{
    // Placement records point at these tags; drop them first so that none
    // is left pointing at a destroyed tag.
    m_movie.forgetTags(m_tags);
    m_tags.clear();
}

std::vector<std::unique_ptr<SwfTag>> SwfFrame::takeTags()
{
    std::vector<std::unique_ptr<SwfTag>> tags = std::move(m_tags);
    m_tags.clear();
    return tags;
}
