/*
 * Collects a button's actions until its first addition to a frame, which defines the states,
 * builds the button tag and gives it the collected entries. Later additions only place the button
 * again. The mouse entry doubles as the marker of that change: once it has been moved into the tag
 * its pointer is null, and both add methods refuse.
 */
#include "movie/button.h"

#include "movie/frame.h"
#include "movie/movie.h"

#include <algorithm>
#include <iterator>

SwfButton::SwfButton(SwfCharacter& upState, SwfCharacter& overState, SwfCharacter& downState,
                     SwfCharacter& hitState)
    : m_states{&upState, &overState, &downState, &hitState}, m_condAction(std::make_unique<SwfButtonCondAction>())
{
}

bool SwfButton::addAction(const SwfActionMaker& maker, int condition)
{
    if (!m_condAction)
        return false;
    // Conditions gather on the shared entry: after two calls with different conditions, either one
    // runs both actions.
    m_condAction->addCondition(uint32_t(condition));
    maker.appendToCondAction(*m_condAction);
    return true;
}

bool SwfButton::addKeyAction(const SwfActionMaker& maker, uint8_t key)
{
    if (!m_condAction)
        return false;
    auto entry =
        std::find_if(m_keyActions.begin(), m_keyActions.end(), [key](const auto& e) { return e.first == key; });
    if (entry == m_keyActions.end()) {
        m_keyActions.emplace_back(key, std::make_unique<SwfButtonCondAction>());
        m_keyActions.back().second->setKeyPress(key);
        entry = std::prev(m_keyActions.end());
    }
    maker.appendToCondAction(*entry->second);
    return true;
}

void SwfButton::addToFrame(SwfFrame& frame, SwfMovie& movie)
{
    if (!defined) {
        // The states come first because the button's records below need their ids.
        for (SwfCharacter* state : m_states) {
            state->defineOnly = true;
            state->addToFrame(frame, movie);
        }
        auto button = std::make_unique<SwfDefineButton2Tag>(movie.nextCharacterId(), 0);
        id = button->characterId();
        // Each record serves one state: i = 0 sets the last flag, for up, and i = 3 the first, for
        // hit.
        for (int i = 0; i < 4; ++i)
            button->addButtonRecord(std::make_unique<SwfButtonRecord>(
                i == 3, i == 2, i == 1, i == 0, uint16_t(m_states[i]->id), 1, SwfMatrix(), SwfCxformWithAlpha{}));
        button->addCondAction(std::move(m_condAction));
        for (auto& entry : m_keyActions)
            button->addCondAction(std::move(entry.second));
        m_keyActions.clear();
        frame.appendTag(std::move(button));
        defined = true;
    }
    placeInFrame(frame, movie);
}
