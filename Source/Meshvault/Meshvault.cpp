#include "Meshvault/Meshvault.h"

#include "Base/AssertHandler.h"
#include "Base/FileSystem.h"
#include "Graphics/ResourceManager.h"

#include <string>
#include <vector>

void InitMeshvault()
{
    std::vector<std::string> files;
    GetAllFilesInDirectory(files, "Assets/", true);

    // The binary model reader is not part of the library yet: a model file is named and skipped,
    // so that it is not taken for loaded.
    for (const std::string& path : files)
    {
        if (getFileExtension(path) == "bin")
            Base::ReportProblem(path + ": model files cannot be read yet; skipped");
    }

    ResourceManager::Get().Load_Resource("Levels\\ResourceFile.txt");
}
