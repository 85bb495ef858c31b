#pragma once

#include "Meshvault/MeshvaultAPI.h"

class BinFileDeseralizer;

// Anything built from one chunk of a binary model file. Owners delete the concrete classes, so the
// base has no virtual destructor and cannot be deleted through. Loaded on one thread.
class MESHVAULT_API BinAsset
{
public:
    /// Reads one chunk body; variant is true for files of the first variant ("2mpd"). False when
    /// the body is malformed; the reader then holds the reason.
    virtual bool Read(BinFileDeseralizer& file, bool variant) = 0;
    /// Work after reading; nothing by default.
    virtual void Initialize() {}

protected:
    BinAsset() = default;
    BinAsset(const BinAsset&) = default;
    BinAsset& operator=(const BinAsset&) = default;
    ~BinAsset() = default;
};
