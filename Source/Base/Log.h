#pragma once
// A log file in the working folder, one per name, written with printf-style lines.
// Writes from several threads are serialised.

#include "Base/BaseAPI.h"

#include <cstdio>
#include <mutex>
#include <string>

class BASE_API Log
{
public:
    /// Opens (truncates) the file of that name; asking again for an open name returns the same log.
    static Log* CreateLog(const std::string& name);
    /// Closes the log and clears the pointer; a null pointer is ignored.
    static void DestroyLog(Log*& log);

    /// Appends the formatted text as one line (a newline is added when the text lacks one).
    void Write(const char* format, ...) __attribute__((format(printf, 2, 3)));
    /// Pushes what was written so far to the file.
    void Write();

    const std::string& GetName() const { return m_name; }

    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

private:
    explicit Log(const std::string& name, std::FILE* file);
    ~Log();

    std::string m_name;
    std::FILE* m_file;
    int m_users = 1;
    std::mutex m_mutex;
};
