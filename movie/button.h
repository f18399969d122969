// A push button built from four other characters, one per state, with the
// actions it runs on mouse transitions.
#pragma once

#include "movie/action_maker.h"
#include "movie/character.h"
#include "swf/actions.h"

#include <memory>

// Placed without matrix and colour transform: the state characters carry
// their final geometry in their own shape coordinates.
class SwfButton : public SwfCharacter {
public:
    // The states are borrowed; they must live until the button's first
    // addition, which defines them (without placing them).
    SwfButton(SwfCharacter& upState, SwfCharacter& overState, SwfCharacter& downState,
              SwfCharacter& hitState);

    // Adds the condition (a code 1..9 of SwfButtonCondition; others add
    // nothing) and then a new action from the maker to the button's one
    // condition-action entry. Returns false, changing nothing, once the
    // button has been defined.
    bool addAction(const SwfActionMaker& maker, int condition);

    void addToFrame(SwfFrame& frame, SwfMovie& movie) override;

private:
    SwfCharacter* m_states[4];  // up, over, down, hit
    std::unique_ptr<SwfButtonCondAction> m_condAction;  // until the first definition
};
