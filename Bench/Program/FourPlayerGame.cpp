// The game program as a benchmark runs it: the same libraries started and stopped in the same
// order, with four players joined before the game starts and three virtual game controllers
// attached, whose sticks walk players 1 to 3 in circles and whose A buttons make them jump. The
// pads move on SDL's own input update, on the main thread, as real ones would. The run ends as the
// game does, with the timing report in "Log_Core.txt"; the script beside it starts and stops it.

#include "Core/Design.h"
#include "Core/Entity.h"
#include "Core/GameStateManager.h"
#include "Game/PlayerData.h"
#include "Main/Libraries.h"

#include <SDL.h>
#include <array>
#include <cmath>
#include <cstdio>

namespace
{
constexpr int kPads = 3;
constexpr PlayerClass kClasses[] = {pc_Knight, pc_Archer, pc_Ninja, pc_Knight};

/// One virtual pad and the circle its stick walks.
struct Pad
{
    SDL_Joystick* joystick = nullptr;
    float secondsPerTurn = 4.0f;
};
std::array<Pad, kPads> s_pads;

/// SDL asks for the pad's state whenever it updates its input.
void SDLCALL UpdatePad(void* userdata)
{
    const Pad& pad = *static_cast<const Pad*>(userdata);
    if (!pad.joystick)
        return;
    const float seconds = static_cast<float>(SDL_GetTicks()) / 1000.0f;
    const float angle = seconds / pad.secondsPerTurn * 6.2831853f;
    SDL_JoystickSetVirtualAxis(pad.joystick, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(30000 * std::cos(angle)));
    SDL_JoystickSetVirtualAxis(pad.joystick, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(30000 * std::sin(angle)));
    // A jump every three seconds, the button down for a fifth of one
    const bool jump = std::fmod(seconds + pad.secondsPerTurn, 3.0f) < 0.2f;
    SDL_JoystickSetVirtualButton(pad.joystick, SDL_CONTROLLER_BUTTON_A, jump ? 1 : 0);
}

bool AttachPads()
{
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0)
        return false;
    for (int i = 0; i < kPads; ++i)
    {
        Pad& pad = s_pads[i];
        pad.secondsPerTurn = 4.0f + static_cast<float>(i);
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1u;
        desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1u;
        desc.name = "Benchmark pad";
        desc.userdata = &pad;
        desc.Update = UpdatePad;
        const int device = SDL_JoystickAttachVirtualEx(&desc);
        pad.joystick = device < 0 ? nullptr : SDL_JoystickOpen(device);
        if (!pad.joystick)
            return false;
    }
    return true;
}

void JoinFourPlayers()
{
    auto* players = Design::Get().GetSingletonEntity()->GetComponent<PlayerDataComponent>();
    for (std::size_t slot = 0; slot < players->m_playerDataArray.size(); ++slot)
    {
        players->m_playerDataArray[slot].joined = true;
        players->m_playerDataArray[slot].m_class = kClasses[slot];
    }
}
} // namespace

int main(int argc, char** argv)
{
    StartLibraries();

    JoinFourPlayers();
    if (!AttachPads())
        std::fprintf(stderr, "the virtual pads could not be attached: %s\n", SDL_GetError());

    GameStateManager* stateManager = GameStateManager::Create(argc, argv, false);
    if (stateManager)
        stateManager->GameLoop();
    GameStateManager::Destroy();

    for (Pad& pad : s_pads)
        if (pad.joystick)
            SDL_JoystickClose(pad.joystick);

    StopLibraries();
    return 0;
}
