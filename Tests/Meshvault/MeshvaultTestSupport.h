#pragma once
// Models made with the model writer and read back from memory.

#include "Meshvault/BinFileDeseralizer.h"
#include "Meshvault/Model.h"
#include "Tests/Support/TestSupport.h"
#include "Tests/Support/Reports.h"
#include "Tools/ModelWriter/Shapes.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace Testing
{
/// The model in the bytes, read as Model::LoadFile reads a file of that name.
inline std::unique_ptr<Model> LoadModel(const std::vector<unsigned char>& bytes,
                                        const std::string& name = "test.bin")
{
    BinFileDeseralizer file(name, bytes);
    return std::unique_ptr<Model>(Model::Load(file));
}

inline void LoadAnimation(Model& model, const std::vector<unsigned char>& bytes,
                          const std::string& name = "clips.bin")
{
    BinFileDeseralizer file(name, bytes);
    model.LoadAnimation(file);
}

/// A limb of two segments of length 1 with its chain and clips.
inline ModelWriter::ModelFile TwoSegmentLimb(std::vector<ModelWriter::Clip> clips,
                                             ModelWriter::Variant variant = ModelWriter::Variant::e_ayam)
{
    return ModelWriter::LimbModel(2, 1.0f, 0.25f, std::move(clips), variant);
}
} // namespace Testing
