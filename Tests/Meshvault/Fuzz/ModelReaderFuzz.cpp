// libFuzzer target of the model and animation readers: every input is read as a model file and as
// a separate animation file added to a limb; whatever loads is uploaded (without GL) and posed.
// Built only in the clang fuzzing build (scripts/run-fuzz.sh).

#include "Base/AssertHandler.h"
#include "Meshvault/AnimationDataSet.h"
#include "Meshvault/BinFileDeseralizer.h"
#include "Meshvault/Model.h"
#include "Meshvault/Skeleton.h"
#include "Tests/Meshvault/PoseEveryClip.h"
#include "Tools/ModelWriter/Shapes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
const std::vector<unsigned char>& LimbFile()
{
    static const std::vector<unsigned char> bytes = ModelWriter::EncodeModel(ModelWriter::LimbModel(
        3, 1.0f, 0.2f, {ModelWriter::Pose(3, 1.0f, {})}, ModelWriter::Variant::e_ayam));
    return bytes;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The readers' checks are expected on broken input; they must not stop the run.
    static const bool silenced = (Base::SetAssertSink([](const Base::AssertReport&) {}), true);
    (void)silenced;
    const std::vector<unsigned char> bytes(data, data + size);

    BinFileDeseralizer modelFile("fuzz.bin", bytes);
    if (std::unique_ptr<Model> model{Model::Load(modelFile)})
    {
        model->Initialize();
        Testing::PoseEveryClip(*model);
    }

    BinFileDeseralizer limbFile("limb.bin", LimbFile());
    std::unique_ptr<Model> limb{Model::Load(limbFile)};
    BinFileDeseralizer animationFile("fuzz-clips.bin", bytes);
    limb->LoadAnimation(animationFile);
    Testing::PoseEveryClip(*limb);
    return 0;
}
