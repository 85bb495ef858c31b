/*
 * Turns SDL's event queue into input, window and settings state once per frame. Registration fixes
 * three numbered component entries, the singleton hook fetches its pointers through the same
 * numbers, and initialisation sizes the bit sets and opens the controllers already attached. An
 * update clears the one-frame flags, pumps SDL, handles the queued events one by one and filters
 * the sticks last. Held state such as keysDown and buttonsHeld carries over between frames, while
 * the pressed and released bits last for one update. The replaceable sources live at file scope,
 * so they are shared by all instances.
 */
#include "Windows/WinPoolroutine.h"

#include "Windows/InputTestRoutine.h"
#include "Windows/WinSettings.h"
#include "Windows/InputData.h"
#include "Windows/WindowEventData.h"

#include "Core/GameStateManager.h"

#include <algorithm>
#include <cmath>

namespace
{
// Without a manager the answer is e_splashscreen, so the cheat keys, which need e_game, stay off.
GameState ManagerState()
{
    return GameStateManager::s_stateManager ? GameStateManager::s_stateManager->GetState() : e_splashscreen;
}

bool ManagerLevelEditor()
{
    return GameStateManager::s_stateManager && GameStateManager::s_stateManager->IsLevelEditor();
}

const WinPoolroutine::Sources kDefaultSources{&ManagerState, &ManagerLevelEditor, &SDL_GetKeyboardState};
// The copy in use. SetSources overwrites it, while kDefaultSources stays intact so that a null
// member can go back to it.
WinPoolroutine::Sources s_sources = kDefaultSources;

void ClearBits(std::vector<bool>& bits)
{
    std::fill(bits.begin(), bits.end(), false);
}

// assign, unlike resize, also clears entries that already exist, so no held state outlives a
// repeated initialisation.
void SizeBits(std::vector<bool>& bits, int count)
{
    bits.assign(static_cast<std::size_t>(count), false);
}

// Valid indices run from 0 to size - 1: with 285 entries 284 passes, while 285 and -1 are refused.
bool InBits(const std::vector<bool>& bits, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < bits.size();
}

/// Sets one entry of a bit set; an index outside it is ignored.
void SetBit(std::vector<bool>& bits, int index, bool value)
{
    if (InBits(bits, index))
        bits[static_cast<std::size_t>(index)] = value;
}

// The length of both axes together decides, not each axis alone: (0.2, 0.2) has length 0.28 and is
// kept, (0.15, 0.15) has 0.21 and becomes zero. Kept values are not rescaled.
void ApplyStickDeadZone(glm::vec2& stick)
{
    if (std::sqrt(stick.x * stick.x + stick.y * stick.y) < WinPoolroutine::kDeadZone)
        stick = glm::vec2(0.0f, 0.0f);
}

// A raw 9999 reads as 0 and 10000 as about 0.31, so a trigger never reports the small values
// between. Widening to int first lets -32768 have a positive magnitude.
float TriggerValue(Sint16 value)
{
    return std::abs(static_cast<int>(value)) >= WinPoolroutine::kTriggerThreshold ? value / 32767.0f : 0.0f;
}
} // namespace

// Constructed at load in this order, so the reader is listed before the writer.
InputTestRoutine g_inputTestRoutine;
WinPoolroutine g_winPoolroutine;

WinPoolroutine::WinPoolroutine() : Routine(-1, true)
{
    m_singletonEntries.resize(3);
    // A virtual call made during construction resolves to this class in any case; the qualified
    // name makes that visible. An override in a derived class would not run from here.
    WinPoolroutine::RegisterSingletons();
}

WinPoolroutine::~WinPoolroutine() = default;

void WinPoolroutine::RegisterSingletons()
{
    // Priority 0 puts this routine first among the writers of each of the three.
    RegisterSingletonComponent(e_ctInputData, 0, e_caWrite | e_caOptional, 0);
    RegisterSingletonComponent(e_ctWindowEventData, 1, e_caWrite | e_caOptional, 0);
    RegisterSingletonComponent(e_ctGameSettings, 2, e_caWrite | e_caOptional, 0);
}

void WinPoolroutine::SetSources(const Sources& sources)
{
    // Each member is decided on its own. Passing only levelEditor therefore also returns the other
    // two to their defaults; earlier replacements are not kept.
    s_sources.state = sources.state ? sources.state : kDefaultSources.state;
    s_sources.levelEditor = sources.levelEditor ? sources.levelEditor : kDefaultSources.levelEditor;
    s_sources.keyboardState = sources.keyboardState ? sources.keyboardState : kDefaultSources.keyboardState;
}

// The entry numbers must match those in RegisterSingletons. The casts are unchecked, so swapping
// two numbers would treat one component as another. Update does nothing while one of the three
// pointers is null.
void WinPoolroutine::OnSingletonEntityCreated(Entity* singleton)
{
    m_inputData = static_cast<InputData*>(GetComponent(singleton, m_singletonEntries[0].type, false));
    m_windowEventData =
        static_cast<WindowEventData*>(GetComponent(singleton, m_singletonEntries[1].type, false));
    m_gameSettings = static_cast<GameSettings*>(GetComponent(singleton, m_singletonEntries[2].type, false));
}

std::string WinPoolroutine::GetName() const
{
    return "WinPoolroutine";
}

const char* WinPoolroutine::GetLibraryName() const
{
    return "Windows";
}

void WinPoolroutine::OnInitAppPrivate()
{
    m_winSettings = WinSettings::s_windows;
    SDL_ShowCursor(s_sources.levelEditor() ? SDL_ENABLE : SDL_DISABLE);
    // Needed before the joystick calls below. SDL_Init can be called again for a further subsystem
    // while video is already running.
    SDL_Init(SDL_INIT_GAMECONTROLLER);
    if (!m_inputData || !m_windowEventData)
        return;

    // The bit sets are sized before any controller is opened into its slot.
    m_inputData->controllers.resize(kControllerSlots);
    KeyboardData& keyboard = m_inputData->keyboard;
    // A plain resize is enough for the pressed and released sets, because ResetFrame clears them
    // below. ResetFrame leaves the down and held sets alone, so those go through SizeBits.
    keyboard.keysPressed.resize(kKeyCount);
    keyboard.keysReleased.resize(kKeyCount);
    SizeBits(keyboard.keysDown, kKeyCount);
    for (ControllerData& slot : m_inputData->controllers)
    {
        slot.buttonsPressed.resize(kButtonCount);
        slot.buttonsReleased.resize(kButtonCount);
        SizeBits(slot.buttonsHeld, kButtonCount);
    }

    // Controllers already attached; their device-added events later find them open.
    const int joysticks = SDL_NumJoysticks();
    // OpenController raises numControllers, so the loop also ends once all four slots are taken.
    for (int device = 0; device < joysticks && m_inputData->numControllers < kControllerSlots; ++device)
    {
        if (SDL_IsGameController(device))
            OpenController(device);
    }

    ResetFrame();
    m_windowEventData->windowEvent = false;
}

// Clears only what describes a single frame. Keys and buttons still held, stick and trigger values
// and the mouse position stay, since SDL reports changes and sends nothing for a control that is
// kept still. deltaScreenPos is not cleared either, so it is current only while mouseMotion is
// set.
void WinPoolroutine::ResetFrame()
{
    KeyboardData& keyboard = m_inputData->keyboard;
    keyboard.keyDown = false;
    keyboard.keyUp = false;
    ClearBits(keyboard.keysPressed);
    ClearBits(keyboard.keysReleased);

    for (ControllerData& slot : m_inputData->controllers)
    {
        slot.buttonDown = false;
        slot.buttonUp = false;
        slot.axisChanged = false;
        ClearBits(slot.buttonsPressed);
        ClearBits(slot.buttonsReleased);
    }

    MouseData& mouse = m_inputData->mouse;
    mouse.mouseButtonUp = false;
    mouse.mouseButtonDown = false;
    mouse.mouseMotion = false;
    mouse.wheelMotion = 0;
}

void WinPoolroutine::Update(float)
{
    if (!m_inputData || !m_windowEventData || !m_gameSettings)
        return;
    ResetFrame();
    m_windowEventData->windowEvent = false;

    // Pumping brings SDL's key-state array up to date before it is fetched, so the array and the
    // events handled below belong to the same frame.
    SDL_PumpEvents();
    m_numKeys = 0;
    m_keyState = s_sources.keyboardState(&m_numKeys);
    m_inputData->keyboard.keyState = m_keyState;
    m_inputData->mouse.wheelMotion = 0;
    // Read once, so that every event of this frame sees the same mode.
    const bool levelEditor = s_sources.levelEditor();

    while (SDL_PollEvent(&m_event))
        HandleEvent(m_event, levelEditor);
    // Checked after the events so that quitting replaces another state requested in the same
    // frame, such as the win from Alt+E.
    if (WinSettings::IsDisplayLost())
        m_gameSettings->newState = e_quitToDesktop;

    // SDL reports one axis per event, so a stick is judged only after the queue is drained. Judged
    // in between, an x of 0.1 would be zeroed before its y of 0.9 arrived.
    ApplyDeadZone();
}

void WinPoolroutine::HandleEvent(const SDL_Event& event, bool levelEditor)
{
    MouseData& mouse = m_inputData->mouse;
    KeyboardData& keyboard = m_inputData->keyboard;
    switch (event.type)
    {
    case SDL_QUIT:
        m_gameSettings->newState = e_quitToDesktop;
        break;
    case SDL_WINDOWEVENT:
        // Raised for window events of every kind. The focus value changes only on the two focus
        // events and otherwise keeps its last state.
        m_windowEventData->windowEvent = true;
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            m_windowEventData->windowFocus = e_hasFocus;
        else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            m_windowEventData->windowFocus = e_lostFocus;
        break;
    case SDL_KEYDOWN:
        HandleKeyDown(event.key);
        break;
    case SDL_KEYUP:
        // A key without a bit must not raise keyUp either; HandleKeyDown drops its press in the
        // same way.
        if (!InBits(keyboard.keysDown, event.key.keysym.scancode))
            break;
        keyboard.keyUp = true;
        // A key tapped within one frame ends with both its pressed and released bits set and its
        // down bit clear, so a reader of keysDown alone would miss the tap.
        SetBit(keyboard.keysReleased, event.key.keysym.scancode, true);
        SetBit(keyboard.keysDown, event.key.keysym.scancode, false);
        break;
    case SDL_MOUSEMOTION:
        // Outside the level editor, motion changes neither the position nor the flag, and the
        // cursor stays as it is.
        if (levelEditor)
        {
            SDL_ShowCursor(SDL_ENABLE);
            mouse.mouseMotion = true;
            mouse.screenPos =
                glm::vec2(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
            mouse.deltaScreenPos =
                glm::vec2(static_cast<float>(event.motion.xrel), static_cast<float>(event.motion.yrel));
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        // Clicks are recorded in the game as well; levelEditor only decides whether the cursor is
        // shown.
        HandleMouseButton(event.button, 1, levelEditor);
        mouse.mouseButtonDown = true;
        break;
    case SDL_MOUSEBUTTONUP:
        HandleMouseButton(event.button, 0, levelEditor);
        mouse.mouseButtonUp = true;
        break;
    case SDL_MOUSEWHEEL:
        if (levelEditor)
        {
            SDL_ShowCursor(SDL_ENABLE);
            mouse.wheelMotion = event.wheel.y;
        }
        break;
    case SDL_CONTROLLERAXISMOTION:
        // Controller use hides the cursor even in the level editor, until the next mouse event
        // there shows it again.
        SDL_ShowCursor(SDL_DISABLE);
        // Here `which` is an instance id, not a device index, so it can be compared with
        // sdlDeviceID. Events of a controller without a slot change no input.
        if (ControllerData* slot = FindSlot(event.caxis.which))
        {
            slot->axisChanged = true;
            HandleAxis(*slot, event.caxis.axis, event.caxis.value);
        }
        break;
    case SDL_CONTROLLERBUTTONDOWN:
        SDL_ShowCursor(SDL_DISABLE);
        if (ControllerData* slot = FindButtonSlot(event.cbutton))
        {
            slot->buttonDown = true;
            SetBit(slot->buttonsPressed, event.cbutton.button, true);
            SetBit(slot->buttonsHeld, event.cbutton.button, true);
        }
        break;
    case SDL_CONTROLLERBUTTONUP:
        SDL_ShowCursor(SDL_DISABLE);
        if (ControllerData* slot = FindButtonSlot(event.cbutton))
        {
            slot->buttonUp = true;
            SetBit(slot->buttonsReleased, event.cbutton.button, true);
            SetBit(slot->buttonsHeld, event.cbutton.button, false);
        }
        break;
    case SDL_CONTROLLERDEVICEADDED:
        // For this event `which` is the device index.
        if (SDL_IsGameController(event.cdevice.which))
            OpenController(event.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        // `which` is the instance id again. A device that never got a slot matches nothing, and
        // the count stays right.
        for (ControllerData& slot : m_inputData->controllers)
        {
            if (slot.controller && slot.sdlDeviceID == event.cdevice.which)
                CloseSlot(slot);
        }
        break;
    default:
        break;
    }
}

void WinPoolroutine::HandleKeyDown(const SDL_KeyboardEvent& key)
{
    // Scan codes name key positions, so the shortcuts below sit in the same place on every
    // keyboard layout.
    const int scancode = key.keysym.scancode;
    // Keys beyond the bit sets are not the game's; the whole event is dropped.
    if (key.repeat || !InBits(m_inputData->keyboard.keysDown, scancode))
        return;
    // Alt as it was when the key went down: the key state of the frame can miss an Alt that was
    // pressed and released between two frames.
    const bool alt = (key.keysym.mod & KMOD_ALT) != 0;

    // A cheat does not consume its key: after Alt+G the G still goes on to be recorded as pressed.
    if (alt && s_sources.state() == e_game)
    {
        if (scancode == SDL_SCANCODE_G)
            m_gameSettings->godMode = !m_gameSettings->godMode;
        else if (scancode == SDL_SCANCODE_K)
            m_gameSettings->killAllExceptPlayers = true;
        else if (scancode == SDL_SCANCODE_E)
            m_gameSettings->newState = e_playerWon;
    }
    // Alt+F4 closes the game as the window's close button does, in any state.
    if (alt && scancode == SDL_SCANCODE_F4)
    {
        m_gameSettings->newState = e_quitToDesktop;
        // Leaves before the recording below, so this F4 never appears in keysPressed or keysDown.
        return;
    }

    KeyboardData& keyboard = m_inputData->keyboard;
    keyboard.keyDown = true;
    // Repeats were dropped above, so this bit is set only in the frame the key went down; keysDown
    // stays set until the release.
    SetBit(keyboard.keysPressed, scancode, true);
    SetBit(keyboard.keysDown, scancode, true);
}

void WinPoolroutine::HandleMouseButton(const SDL_MouseButtonEvent& button, int state, bool levelEditor)
{
    MouseData& mouse = m_inputData->mouse;
    if (levelEditor)
        SDL_ShowCursor(SDL_ENABLE);
    // Buttons other than these three still update the position, and the caller still raises its up
    // or down flag for them.
    mouse.screenPos = glm::vec2(static_cast<float>(button.x), static_cast<float>(button.y));
    if (button.button == SDL_BUTTON_LEFT)
        mouse.leftButton = state;
    else if (button.button == SDL_BUTTON_MIDDLE)
        mouse.middleButton = state;
    else if (button.button == SDL_BUTTON_RIGHT)
        mouse.rightButton = state;
}

void WinPoolroutine::HandleAxis(ControllerData& slot, int axis, Sint16 value)
{
    // Full deflection of 32767 gives 1.0, but -32768 gives slightly less than -1, so readers must
    // not rely on an exact lower bound of -1.
    const float stick = value / 32767.0f;
    switch (axis)
    {
    case SDL_CONTROLLER_AXIS_LEFTX:
        slot.leftAxis.x = stick;
        break;
    case SDL_CONTROLLER_AXIS_LEFTY:
        slot.leftAxis.y = stick;
        break;
    case SDL_CONTROLLER_AXIS_RIGHTX:
        slot.rightAxis.x = stick;
        break;
    case SDL_CONTROLLER_AXIS_RIGHTY:
        slot.rightAxis.y = stick;
        break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        slot.triggerLeft = TriggerValue(value);
        break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
        slot.triggerRight = TriggerValue(value);
        break;
    default:
        break;
    }
}

void WinPoolroutine::ApplyDeadZone()
{
    for (ControllerData& slot : m_inputData->controllers)
    {
        ApplyStickDeadZone(slot.leftAxis);
        ApplyStickDeadZone(slot.rightAxis);
    }
}

// The index is tested before it is lowered, so the unsigned counter runs from size - 1 down to 0
// and an empty list gives null. The pointer returned is good only until the controller list is
// resized.
ControllerData* WinPoolroutine::FindSlot(SDL_JoystickID id)
{
    std::vector<ControllerData>& slots = m_inputData->controllers;
    // An empty slot's -1 is no instance id, so only open slots can match.
    for (std::size_t i = slots.size(); i-- > 0;)
    {
        if (slots[i].controller && slots[i].sdlDeviceID == id)
            return &slots[i];
    }
    return nullptr;
}

ControllerData* WinPoolroutine::FindButtonSlot(const SDL_ControllerButtonEvent& button)
{
    // Buttons beyond the bit sets (paddles, touchpad) are not the game's.
    ControllerData* slot = FindSlot(button.which);
    return slot && InBits(slot->buttonsHeld, button.button) ? slot : nullptr;
}

void WinPoolroutine::OpenController(int deviceIndex)
{
    // A controller found at start-up sends its device-added event as well.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    std::vector<ControllerData>& slots = m_inputData->controllers;
    for (const ControllerData& slot : slots)
    {
        if (slot.controller && slot.sdlDeviceID == id)
            return;
    }

    // Slots keep their index while open and the lowest empty one is refilled first: if slot 0 of
    // three is unplugged, the next controller becomes slot 0 and the others do not move.
    auto free =
        std::find_if(slots.begin(), slots.end(), [](const ControllerData& s) { return !s.controller; });
    // With all slots taken the device is never opened, so there is no handle to give back.
    if (free == slots.end())
        return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    // A failed open leaves the slot empty and the count unchanged.
    if (!controller)
        return;
    free->controller = controller;
    free->sdlDeviceID = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    ClearBits(free->buttonsHeld);
    // numControllers equals the number of slots with a handle; CloseSlot is the counterpart that
    // lowers it.
    ++m_inputData->numControllers;
}

// The slot must be open, as the caller checks; closing an empty one would lower the count wrongly.
void WinPoolroutine::CloseSlot(ControllerData& slot)
{
    // The device is gone; closing gives SDL's handle back instead of leaking it.
    SDL_GameControllerClose(slot.controller);
    // A null handle is what marks the slot as free for OpenController.
    slot.controller = nullptr;
    slot.sdlDeviceID = -1;
    ClearBits(slot.buttonsHeld);
    --m_inputData->numControllers;
}
