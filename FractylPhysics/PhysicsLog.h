#pragma once
// The library's own text log ("FtPhys.txt" by default), opened by the world's Init and closed by
// its destructor. Written from the caller's thread only.

#include <cstdio>
#include <string>

namespace Fractyl
{
class PhysicsLog
{
public:
    PhysicsLog() = default;
    ~PhysicsLog();
    PhysicsLog(const PhysicsLog&) = delete;
    PhysicsLog& operator=(const PhysicsLog&) = delete;

    /// Opens for writing, replacing an earlier file of that name.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_file != nullptr; }
    /// printf-style into 1024 bytes (longer text is cut), then "\n".
    void Write(const char* format, ...) __attribute__((format(printf, 2, 3)));

    /// The log of the current world, or null.
    static PhysicsLog* Current() { return s_current; }
    static void SetCurrent(PhysicsLog* log) { s_current = log; }

private:
    std::FILE* m_file = nullptr;
    static PhysicsLog* s_current;
};

/// A failure on bad input: into the current world's log, else to standard error.
void FtLogError(const char* format, ...) __attribute__((format(printf, 1, 2)));
} // namespace Fractyl
