/*
 * Runs the input routine on its own: SetUp starts the scheduler if needed, finds the routine in
 * its list, points the routine's sources at the fixture's statics and hands it a new entity with
 * three components. Tests push SDL events, and Frame lets the routine take them in. The scheduler
 * and the design last for the whole program, while entity, sources and SDL are set up anew for
 * each test. The order in SetUp matters: components are attached before the routine learns of the
 * entity, and SDL runs before OnInitApp.
 */
#include "Tests/Windows/InputFixture.h"

#include "Core/Design.h"
#include "Core/Entity.h"
#include "Core/GameObj.h"
#include "Core/RoutineManager.h"

#include <memory>
#include <utility>

namespace Testing
{
namespace
{
// The scheduler, started once per program with the library's routines, so that their component
// access is checked against real declarations. Its log goes to a folder of its own.
class SchedulerEnvironment : public ::testing::Environment
{
public:
    void TearDown() override
    {
        // The scheduler goes first and its folder last, so the log still has a place while the
        // scheduler shuts down.
        if (RoutineManager::Get().IsInitialized())
            RoutineManager::Destroy();
        RoutineManager::SetWorkerThreadCountOverride(0);
        s_design.reset();
        s_dir.reset();
    }

    static void Start()
    {
        if (RoutineManager::Get().IsInitialized())
            return;
        s_dir = std::make_unique<ScratchDir>();
        s_design = std::make_unique<Design>();
        RoutineManager::SetWorkerThreadCountOverride(1);
        ASSERT_TRUE(RoutineManager::Get().Initialize());
    }

    static inline std::unique_ptr<ScratchDir> s_dir;
    static inline std::unique_ptr<Design> s_design;
};

// The variable exists for its initialiser, which registers the environment before the tests run.
// GoogleTest owns the object and deletes it.
[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new SchedulerEnvironment);

template <class T> T* Attach(Entity* entity)
{
    T* component = T::Create();
    component->m_parent = entity;
    entity->m_components[T::GetComponentType()] = component;
    entity->m_componentMask.set(T::GetComponentType());
    return component;
}
} // namespace

void InputTest::SetUp()
{
    SchedulerEnvironment::Start();
    for (Routine* routine : RoutineManager::Get().GetRoutines())
    {
        if (routine->GetName() == "WinPoolroutine")
            m_routine = dynamic_cast<WinPoolroutine*>(routine);
    }
    ASSERT_NE(m_routine, nullptr);

    s_state = e_menu;
    s_levelEditor = false;
    s_keys.fill(0);
    WinPoolroutine::Sources sources;
    // The lambdas read the statics at each call, so a test can change s_state or s_levelEditor
    // between two frames.
    sources.state = [] { return s_state; };
    sources.levelEditor = [] { return s_levelEditor; };
    sources.keyboardState = [](int* numKeys) -> const Uint8*
    {
        if (numKeys)
            *numKeys = static_cast<int>(s_keys.size());
        return s_keys.data();
    };
    WinPoolroutine::SetSources(sources);

    m_singleton = SchedulerEnvironment::s_design->m_entityPool.Construct();
    m_input = Attach<InputData>(m_singleton);
    m_window = Attach<WindowEventData>(m_singleton);
    m_settings = Attach<GameSettings>(m_singleton);
    m_routine->OnSingletonEntityCreated(m_singleton);
    SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
    SDL_Init(SDL_INIT_GAMECONTROLLER);
    m_deskJoysticks = SDL_NumJoysticks();
    // Devices attached here are present before OnInitApp, as if plugged in before the program
    // started. They are not part of the count above.
    BeforeStart();
    m_routine->OnInitApp();
}

void InputTest::TearDown()
{
    // Closes whatever the routine opened; the next test starts SDL afresh.
    SDL_Quit();
    // Null when SetUp stopped at its assertion, in which case m_routine is null too.
    if (m_singleton)
    {
        // The routine lets go of the entity before the entity is freed.
        m_routine->OnSingletonEntityCreated(nullptr);
        m_singleton->FlagForDeletion();
        ReleaseFlaggedGameObjs();
    }
    WinPoolroutine::SetSources({});
    CheckedTest::TearDown();
}

void InputTest::Frame()
{
    m_routine->Update(1.0f / 60.0f);
}

void InputTest::PushEvent(SDL_Event event)
{
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void InputTest::PushKey(Uint32 type, SDL_Scancode code, bool repeat)
{
    // SDL gives a key event the modifiers held when it happened.
    const std::pair<SDL_Scancode, SDL_Keymod> keys[] = {
        {SDL_SCANCODE_LALT, KMOD_LALT},   {SDL_SCANCODE_RALT, KMOD_RALT},     {SDL_SCANCODE_LCTRL, KMOD_LCTRL},
        {SDL_SCANCODE_RCTRL, KMOD_RCTRL}, {SDL_SCANCODE_LSHIFT, KMOD_LSHIFT}, {SDL_SCANCODE_RSHIFT, KMOD_RSHIFT}};
    Uint16 modifiers = 0;
    // Press does not touch s_keys, so an Alt key counts here only after Hold:
    // Hold(SDL_SCANCODE_LALT) and then Press(SDL_SCANCODE_G) sends G with KMOD_LALT.
    for (const auto& [key, modifier] : keys)
        if (s_keys[key])
            modifiers |= modifier;
    PushKeyWithModifiers(type, code, modifiers, repeat);
}

void InputTest::PushKeyWithModifiers(Uint32 type, SDL_Scancode code, Uint16 modifiers, bool repeat)
{
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = code;
    event.key.keysym.mod = modifiers;
    PushEvent(event);
}

void InputTest::PushMouseButton(Uint32 type, Uint8 button, int x, int y)
{
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    PushEvent(event);
}

void InputTest::PushWindowEvent(Uint8 windowEvent)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = windowEvent;
    PushEvent(event);
}
} // namespace Testing
