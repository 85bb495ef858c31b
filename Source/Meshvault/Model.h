#pragma once

#include "Graphics/RenderableObject.h"
#include "Meshvault/MeshvaultAPI.h"

#include <memory>
#include <string>

class AnimationDataSet;
class BinFileDeseralizer;
class ModelMesh;

// A renderable model read from a binary model file: one mesh and, when animated, the skeleton
// and clips. Exported whole, so that a RenderableObject from the resource manager casts to it in
// any library. Loaded and uploaded on the main thread at start-up; read only afterwards.
class MESHVAULT_API Model : public RenderableObject
{
public:
    Model();
    ~Model() override;
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    /// Uploads the mesh into a vertex array and two buffers; GL is touched only while Graphics
    /// has a context, so without one the layout stays readable in the buffers. Nothing happens
    /// for a model without mesh or one already uploaded.
    virtual void Initialize();

    /// Reads a model file; null (after one report naming the file and the reason) when it
    /// cannot be read or holds no well-formed model.
    static Model* LoadFile(std::string path);
    /// The same from an open reader.
    static Model* Load(BinFileDeseralizer& file);
    /// Appends the clips of a separate animation file after the model's own; a file that
    /// cannot be read adds none.
    void LoadAnimation(std::string path);
    void LoadAnimation(BinFileDeseralizer& file);

    /// Null when the file had no mesh.
    const ModelMesh* GetMesh() const { return m_mesh.get(); }
    bool IsSkinned() const { return m_skinned == 1; }
    /// Null for an unanimated model.
    const AnimationDataSet* GetAnimationDataSet() const { return m_animationDataSet.get(); }
    int TotalAnimations() const;

private:
    /// The chunk loop of a model file; false when a chunk is malformed.
    bool ReadChunks(BinFileDeseralizer& file, bool variant, int& droppedClips);
    /// A skinned mesh needs a skeleton and a static one none.
    bool CheckMeshAgainstSkeleton(BinFileDeseralizer& file) const;
    void DescribeAttributes(bool skinned);

    /// 1 after a skeleton chunk was read.
    int m_skinned = 0;
    std::unique_ptr<AnimationDataSet> m_animationDataSet;
    std::unique_ptr<ModelMesh> m_mesh;
};
