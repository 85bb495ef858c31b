#include "Game/ScanRoutine.h"

#include "Game/Contacts.h"

void ScanRoutine::Update(float)
{
    // Only the type of the declared store matters here: a target is listed when it has one.
    const ComponentType storeType = DeclaredType(ComponentRow::resources);
    for (auto& [id, record] : m_records)
    {
        Scanner& scanner = *record.scanner;
        if (!scanner.startScan)
            continue;
        scanner.scannedEntities.clear();
        for (const FtCollisionRecord& contact : record.collider->contacts)
        {
            const Entity* other = Contacts::LiveOther(contact, id);
            if (other && other->HasComponentType(storeType))
                scanner.scannedEntities.push_back(other->GetId());
        }
        scanner.startScan = false;
    }
}
