#include "movie/button.h"

#include "movie/frame.h"

SwfButton::SwfButton(SwfCharacter& upState, SwfCharacter& overState, SwfCharacter& downState,
                     SwfCharacter& hitState)
    : m_states{&upState, &overState, &downState, &hitState},
      m_condAction(std::make_unique<SwfButtonCondAction>())
{
}

bool SwfButton::addAction(const SwfActionMaker& maker, int condition)
{
    if (!m_condAction)
        return false;
    m_condAction->addCondition(uint32_t(condition));
    maker.appendToCondAction(*m_condAction);
    return true;
}

void SwfButton::addToFrame(SwfFrame& frame, SwfMovie& movie)
{
    if (!defined) {
        for (SwfCharacter* state : m_states) {
            state->defineOnly = true;
            state->addToFrame(frame, movie);
        }
        auto button = std::make_unique<SwfDefineButton2Tag>(0);
        id = button->characterId();
        for (int i = 0; i < 4; ++i)
            button->addButtonRecord(std::make_unique<SwfButtonRecord>(
                i == 3, i == 2, i == 1, i == 0, uint16_t(m_states[i]->id), 1, SwfMatrix(),
                SwfCxformWithAlpha{}));
        button->addCondAction(std::move(m_condAction));
        frame.appendTag(std::move(button));
        defined = true;
    }
    placeInFrame(frame, movie);
}
