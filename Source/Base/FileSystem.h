#pragma once
// File helpers. Paths may use '\' as the data files do; it is read as '/'.

#include "Base/BaseAPI.h"

#include <string>
#include <vector>

BASE_API bool FileExists(const std::string& path);
/// Appends every file of the folder (and of its sub-folders when recursive), sorted by path.
BASE_API void GetAllFilesInDirectory(std::vector<std::string>& files, const std::string& folder,
                                     bool recursive);
/// The extension without the dot; empty when there is none.
BASE_API std::string getFileExtension(const std::string& path);
/// The file name without folder and extension.
BASE_API std::string getFileNameWithoutExtention(const std::string& path);
