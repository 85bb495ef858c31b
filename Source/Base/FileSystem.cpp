/*
 * Answers questions about files and paths, passing each path through NormalizePath first. Listing
 * a folder gathers regular files through Collect, with the iterator type deciding whether
 * subfolders are entered. File system errors become false or a reported problem.
 */
#include "Base/FileSystem.h"

#include "Base/AssertHandler.h"
#include "Base/Platform.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

bool FileExists(const std::string& path)
{
    std::error_code error;
    return fs::is_regular_file(NormalizePath(path), error);
}

namespace
{
template <typename Iterator> void Collect(std::vector<std::string>& found, const fs::path& folder)
{
    std::error_code error;
    Iterator it(folder, fs::directory_options::skip_permission_denied, error);
    for (; !error && it != Iterator(); it.increment(error))
    {
        // Kept apart from error, so one entry that cannot be examined is skipped without ending
        // the listing.
        std::error_code typeError;
        if (it->is_regular_file(typeError))
            found.push_back(it->path().generic_string());
    }
    // Files found before the failure stay in the list.
    if (error)
        Base::ReportProblem(Base::ReportName(folder.string()) + ": listing stopped: " + error.message());
}
} // namespace

void GetAllFilesInDirectory(std::vector<std::string>& files, const std::string& folder, bool recursive)
{
    const fs::path path = NormalizePath(folder);
    std::error_code error;
    if (!fs::is_directory(path, error))
    {
        Base::ReportProblem(Base::ReportName(path.string()) + ": not a folder; no files listed");
        return;
    }

    std::vector<std::string> found;
    if (recursive)
        Collect<fs::recursive_directory_iterator>(found, path);
    else
        Collect<fs::directory_iterator>(found, path);
    // Directory order is unspecified. Only the new names are sorted; earlier contents of files
    // keep their place in front.
    std::sort(found.begin(), found.end());
    files.insert(files.end(), found.begin(), found.end());
}

std::string getFileExtension(const std::string& path)
{
    const std::string extension = fs::path(NormalizePath(path)).extension().string();
    // Drops the dot: "a.tar.gz" gives "gz", and ".profile" has no extension.
    return extension.empty() ? extension : extension.substr(1);
}

std::string getFileNameWithoutExtention(const std::string& path)
{
    // Removes the last extension only: "a.tar.gz" gives "a.tar".
    return fs::path(NormalizePath(path)).stem().string();
}
