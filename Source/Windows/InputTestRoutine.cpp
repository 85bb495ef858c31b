/*
 * Registers optional read access to the singleton's input component as entry 0 and keeps the
 * pointer looked up through that entry; the per-frame update and the initialisation hook are
 * empty.
 */
#include "Windows/InputTestRoutine.h"

#include "Windows/InputData.h"

InputTestRoutine::InputTestRoutine() : Routine(-1, false)
{
    m_singletonEntries.resize(1);
    RegisterSingletonComponent(GetComponentType("InputData const"), 0, e_caRead | e_caOptional, -1);
}

void InputTestRoutine::OnSingletonEntityCreated(Entity* singleton)
{
    m_inputData = static_cast<const InputData*>(GetComponent(singleton, m_singletonEntries[0].type));
}

std::string InputTestRoutine::GetName() const
{
    return "InputTestRoutine";
}

const char* InputTestRoutine::GetLibraryName() const
{
    return "Windows";
}

void InputTestRoutine::Update(float) {}

void InputTestRoutine::OnInitAppPrivate() {}
