/*
 * Polls four letter keys every frame and acts on the level's status, moves and balls for as long
 * as a key is down, not once per press.
 */
#include "play/development_keys.h"

#include <SDL.h>

#include "field/level_data.h"
#include "play/game_play.h"
#include "play/mainscript.h"

namespace play {

bool DevelopmentKeys::keyboardHeld(char key) {
    // SDL names letter keys by their lower-case character, so 'W' (87) becomes 87 - 65 + 97 = 119,
    // 'w'.
    SDL_Scancode code = SDL_GetScancodeFromKey(static_cast<SDL_Keycode>(key - 'A' + 'a'));
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    return state && code > SDL_SCANCODE_UNKNOWN && code < count && state[code] != 0;
}

void DevelopmentKeys::update() {
    auto held = [](char k) { return keyHeld ? keyHeld(k) : keyboardHeld(k); };
    using field::GameState;
    using field::LevelData;
    if (held('W')) GamePlay::setGameStatus(GameState::Win);
    if (held('L')) {
        LevelData::setLimitAmount(0);
        GamePlay::setGameStatus(GameState::GameOver);
    }
    if (held('D'))
        if (play::mainscript* ms = play::mainscript::Instance) ms->destroyAllballs();
    if (held('M')) LevelData::setLimitAmount(1);
}

} // namespace play
