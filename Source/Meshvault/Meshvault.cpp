#include "Meshvault/Meshvault.h"

#include "Base/AssertHandler.h"
#include "Base/FileSystem.h"
#include "Base/Platform.h"
#include "Graphics/ResourceManager.h"
#include "Graphics/SceneRenderer.h"
#include "Meshvault/AnimationDataSet.h"
#include "Meshvault/Model.h"
#include "Meshvault/Skeleton.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

namespace
{
const char* const kAssetFolder = "Assets/";

/// A config line's file: a name inside the asset folder, not a folder itself.
bool IsAnimationFileName(const std::string& name)
{
    std::error_code error;
    return name.find("..") == std::string::npos &&
           !std::filesystem::is_directory(NormalizePath(kAssetFolder + name), error);
}

/// Reads the model's config file: every line whose first word is "animation" adds the clips of
/// the file named by its third word. Without a config file nothing happens.
void LoadConfig(Model& model, const std::string& name)
{
    const std::string path = kAssetFolder + getFileNameWithoutExtention(name) + ".config";
    if (!FileExists(path))
        return;
    std::ifstream config(path);
    std::string line;
    for (int number = 1; std::getline(config, line); ++number)
    {
        std::istringstream words(line);
        std::string keyword, label, file;
        words >> keyword >> label >> file;
        if (keyword != "animation")
            continue;
        const std::string where = path + ":" + std::to_string(number) + ": ";
        if (file.empty())
            Base::ReportProblem(where + "an animation line names no file; nothing loaded");
        else if (!IsAnimationFileName(file))
            Base::ReportProblem(where + "\"" + file + "\" is no file inside " + kAssetFolder +
                                "; nothing loaded");
        else
            model.LoadAnimation(kAssetFolder + file);
    }
}

/// A skinned model whose joints outnumber the shader's matrices is drawn with the last one for
/// the others: worth a word to whoever made it.
void CheckJointCount(const Model& model, const std::string& path)
{
    const AnimationDataSet* dataSet = model.GetAnimationDataSet();
    if (dataSet && dataSet->GetSkeleton().GetNumberOfJoints() > kMaxSkinningMatrices)
        Base::ReportProblem(path + ": " + std::to_string(dataSet->GetSkeleton().GetNumberOfJoints()) +
                            " joints; the shader skins " + std::to_string(kMaxSkinningMatrices));
}
} // namespace

void InitMeshvault()
{
    std::vector<std::string> files;
    GetAllFilesInDirectory(files, kAssetFolder, true);

    std::unordered_set<std::string> names;
    for (const std::string& path : files)
    {
        if (getFileExtension(path) != "bin")
            continue;
        Model* model = Model::LoadFile(path);
        if (!model)
            continue;
        model->Initialize();
        const std::string name = getFileNameWithoutExtention(path);
        LoadConfig(*model, name);
        CheckJointCount(*model, path);

        // The resource manager keeps the second model of a name too, but only the first is reachable.
        if (!names.insert(name).second)
            Base::ReportProblem(path + ": a second model named \"" + name + "\"; the first one is used");
        ResourceManager::Get().RegisterResource(model, name);
    }

    ResourceManager::Get().Load_Resource("Levels\\ResourceFile.txt");
}
