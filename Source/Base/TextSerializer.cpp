/*
 * Reads a text file of [block] headers and key = value lines into an ordered list of blocks,
 * answers typed lookups on it and writes it back. OpenFile and CreateFileA set the path and drop
 * the old content; Parse then fills the blocks and collects bad lines as errors instead of failing
 * the load. Getters convert the stored text on each call and setters store text through Set, so
 * the disk is untouched until SaveFile. Quote and Unquote, FormatFloat and ParseFloat, JoinString
 * and SplitString are pairs that must change together.
 */
#include "Base/TextSerializer.h"

#include "Base/AssertHandler.h"
#include "Base/Platform.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <csignal>
#include <system_error>
#include <unistd.h>

namespace
{
// A fixed set, so unlike isspace the answer does not depend on the locale.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool IsControl(char c)
{
    // Without the unsigned cast, UTF-8 bytes from 0x80 up could be negative and count as control
    // characters; they are meant to be written unchanged.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
}

std::string Trim(const std::string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// Quoting of keys, block names and values in the file.

std::string Quote(const std::string& text)
{
    std::string out = "\"";
    for (char c : text)
    {
        switch (c)
        {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (IsControl(c))
            {
                char hex[8];
                // Two digits are written each time because Unquote takes at most two: byte 1
                // followed by 'a' becomes \x01a and reads back as those two characters, not as
                // 0x1a.
                std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(c));
                out += hex;
            }
            else
                out += c;
        }
    }
    return out + "\"";
}

/// Text that would not read back as itself without quotes.
bool NeedsQuotes(const std::string& text, const char* special)
{
    // Outer blanks would be trimmed on reading, and a leading quote would be taken for the start
    // of a quoted text. Quotes further inside do no harm.
    if (text.empty() || IsBlank(text.front()) || IsBlank(text.back()) || text.front() == '"')
        return true;
    // special lists the characters with a meaning at this place in the file. A backslash is an
    // escape only between quotes, so a value such as a\b is written bare.
    return std::any_of(text.begin(), text.end(),
                       [&](char c) { return IsControl(c) || std::strchr(special, c); });
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

/// Reads a quoted text starting at line[pos] == '"'; pos ends after the closing quote. An empty
/// result in error means success.
std::string Unquote(const std::string& line, std::size_t& pos, std::string& error)
{
    std::string out;
    for (++pos; pos < line.size(); ++pos)
    {
        char c = line[pos];
        if (c == '"')
        {
            ++pos;
            return out;
        }
        if (c != '\\')
        {
            out += c;
            continue;
        }
        // A backslash at the end of the line has nothing to escape; leaving the loop reports the
        // text as unterminated.
        if (++pos == line.size())
            break;
        switch (char e = line[pos])
        {
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'a':
            out += '\a';
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'v':
            out += '\v';
            break;
        case '0':
            out += '\0';
            break;
        case '\\':
        case '"':
        case '\'':
        case '?':
            out += e;
            break;
        case 'x':
        {
            int value = 0;
            int digits = 0;
            // The number ends at the first character that is no hex digit: \x7g gives byte 7
            // followed by 'g'.
            while (digits < 2 && pos + 1 < line.size() && HexDigit(line[pos + 1]) >= 0)
            {
                value = value * 16 + HexDigit(line[++pos]);
                ++digits;
            }
            if (digits == 0)
            {
                error = "'\\x' without hex digits";
                return out;
            }
            out += static_cast<char>(value);
            break;
        }
        default:
            error = std::string("unknown escape '\\") + e + "'";
            return out;
        }
    }
    error = "unterminated quoted text";
    return out;
}

// Numbers. Every parse takes the whole text or fails.

/// "0x" and hex digits only (no sign, no blank) of a value that fits 32 bits.
bool ParseHex(const std::string& text, int& value)
{
    const std::string digits = text.substr(2);
    // strtoull would accept blanks and a sign, so the digits are checked first; 0x-1 fails here.
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return HexDigit(c) >= 0; }))
        return false;
    errno = 0;
    const unsigned long long parsed = std::strtoull(digits.c_str(), nullptr, 16);
    // ERANGE catches values beyond 64 bits, the comparison those beyond 32. 0xFFFFFFFF passes and
    // becomes -1.
    if (errno == ERANGE || parsed > UINT_MAX)
        return false;
    value = static_cast<int>(static_cast<std::uint32_t>(parsed));
    return true;
}

// Takes INT_MIN up to UINT_MAX, so signed and unsigned 32-bit values both fit: 4294967295 is
// stored as -1. value is written only on success, which lets callers leave it uninitialised.
bool ParseInt(const std::string& text, int& value)
{
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return ParseHex(text, value);

    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(begin, &end, 10);
    // end == begin means there was no number at all; a character left at end means trailing text,
    // so 12abc is refused instead of read as 12.
    if (end == begin || *end != '\0' || errno == ERANGE || parsed < INT_MIN ||
        parsed > static_cast<long long>(UINT_MAX))
        return false;
    // An unsigned value is kept as the same 32 bits.
    value = static_cast<int>(static_cast<std::uint32_t>(parsed));
    return true;
}

std::uint32_t FloatBits(float value)
{
    std::uint32_t bits;
    // memcpy reads the bits without breaking the aliasing rules, as a pointer cast would.
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Nine significant digits are enough to tell any two floats apart, so reading the text gives the
// same value back: 0.1f is written as 0.100000001.
std::string FormatFloat(float value)
{
    char text[48];
    if (std::isnan(value))
    {
        // The payload is kept so that every NaN reads back bit-exact.
        const std::uint32_t bits = FloatBits(value);
        // Bit 31 is the sign and the low 23 bits are the payload: 0x7fc00000 is written as
        // nan(0x400000).
        std::snprintf(text, sizeof text, "%snan(0x%" PRIx32 ")", (bits >> 31) ? "-" : "", bits & 0x7fffffu);
    }
    else
        std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

bool ParseFloat(const std::string& text, float& value)
{
    // NaN with its payload, as FormatFloat writes it.
    const bool negative = !text.empty() && text[0] == '-';
    const std::string body = text.substr(negative ? 1 : 0);
    if (body.size() > 7 && body.compare(0, 6, "nan(0x") == 0 && body.back() == ')')
    {
        char* end = nullptr;
        // The six characters before the digits and the closing bracket make seven: nan(0x400000)
        // has 13 characters, which leaves the six of 400000.
        const std::string digits = body.substr(6, body.size() - 7);
        const unsigned long payload = std::strtoul(digits.c_str(), &end, 16);
        // With the exponent bits all set, a payload of zero would mean infinity, and one above
        // 0x7fffff would spill into the exponent.
        if (digits.empty() || *end != '\0' || payload == 0 || payload > 0x7fffffu)
            return false;
        const std::uint32_t bits =
            (negative ? 0x80000000u : 0u) | 0x7f800000u | static_cast<std::uint32_t>(payload);
        std::memcpy(&value, &bits, sizeof value);
        return true;
    }

    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    // Infinity and a NaN without payload are left to strtof, which knows the words inf and nan.
    const float parsed = std::strtof(begin, &end);
    if (end == begin || *end != '\0')
        return false;
    // ERANGE also flags subnormals, which are exact values here; only an overflow is refused.
    if (errno == ERANGE && std::isinf(parsed))
        return false;
    value = parsed;
    return true;
}

// Nested word lists: an item that is not a plain word is wrapped in braces. Inside the braces a
// backslash and an unbalanced brace are escaped with '\'; balanced braces stay as they are, so
// nested lists read as nested braces.

bool IsPlainWord(const std::string& word, char separator)
{
    // SplitString trims its items, so outer blanks survive only inside braces. An empty word needs
    // them too, or a list of one empty word would look like an empty list.
    if (word.empty() || IsBlank(word.front()) || IsBlank(word.back()))
        return false;
    return std::none_of(word.begin(), word.end(),
                        [&](char c) { return c == '{' || c == '}' || c == separator; });
}

std::string Wrap(const std::string& word)
{
    // Mark the braces that pair up.
    std::vector<bool> balanced(word.size(), false);
    // Positions of '{' still waiting for a partner. In }a{b} the first '}' finds this empty and
    // stays unbalanced, while the later two are marked as a pair.
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < word.size(); ++i)
    {
        if (word[i] == '{')
            open.push_back(i);
        else if (word[i] == '}' && !open.empty())
        {
            balanced[open.back()] = balanced[i] = true;
            open.pop_back();
        }
    }

    std::string out = "{";
    for (std::size_t i = 0; i < word.size(); ++i)
    {
        const char c = word[i];
        // For example a}b becomes {a\}b}, while {x} needs no escape and becomes {{x}}.
        if (c == '\\' || ((c == '{' || c == '}') && !balanced[i]))
            out += '\\';
        out += c;
    }
    return out + "}";
}

std::string Unwrap(const std::string& item)
{
    std::string out;
    for (std::size_t i = 1; i + 1 < item.size(); ++i)
    {
        // The character after a backslash is taken as it is, which undoes the escapes of Wrap. The
        // bound keeps the skip from landing on the closing brace.
        if (item[i] == '\\' && i + 2 < item.size())
            ++i;
        out += item[i];
    }
    return out;
}

/// True when the item is one brace pair around everything in it.
bool IsWrapped(const std::string& item)
{
    if (item.size() < 2 || item.front() != '{' || item.back() != '}')
        return false;
    // Looking at both ends is not enough: in {a};{b} the depth is back at 0 at index 2, before the
    // end, so the outer braces are not one pair and must stay.
    int depth = 0;
    for (std::size_t i = 0; i < item.size(); ++i)
    {
        if (item[i] == '\\' && depth > 0)
            ++i;
        else if (item[i] == '{')
            ++depth;
        else if (item[i] == '}' && --depth == 0)
            return i + 1 == item.size();
    }
    return false;
}

// Temporary files of saves.

/// The temporary that a save of target by this process writes: "<target>.tmp<pid>".
std::string TemporaryPath(const std::string& target)
{
    return target + ".tmp" + std::to_string(::getpid());
}

/// Whether the process of that id still runs (and may be saving now).
bool ProcessRuns(long long id)
{
    // An id of 0 would make kill address the caller's whole process group, and one above INT_MAX
    // would not survive the cast.
    if (id <= 0 || id > INT_MAX)
        return false;
    // Signal 0 delivers nothing and only tests whether the process exists. EPERM means that it
    // exists but may not be signalled by this user.
    return ::kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM;
}

/// Removes the temporaries that interrupted saves of target left beside it, except those of
/// another process that still runs.
void RemoveStaleTemporaries(const std::string& target)
{
    const std::filesystem::path path(target);
    // A bare file name has no parent path, and an empty path cannot be listed, so the working
    // folder is named explicitly.
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    const std::string prefix = path.filename().string() + ".tmp";
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        const std::string name = it->path().filename().string();
        // The min keeps substr from throwing on names shorter than the prefix; those fail the
        // comparison below.
        const std::string id = name.substr(std::min(prefix.size(), name.size()));
        // Ten digits at most, so stoll cannot overflow. For the target a.txt, a.txt.tmp123 passes
        // with id 123 and a.txt.tmpx is left alone.
        if (name.compare(0, prefix.size(), prefix) != 0 || id.empty() || id.size() > 10 ||
            !std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const long long process = std::stoll(id);
        // A leftover with this process's own id is removed as well, since the coming save writes
        // that very name anew.
        if (process != ::getpid() && ProcessRuns(process))
            continue;
        std::error_code ignored;
        std::filesystem::remove(it->path(), ignored);
    }
}
} // namespace

TextSerializer::TextSerializer() = default;
TextSerializer::~TextSerializer() = default;

bool TextSerializer::OpenFile(const std::string& path)
{
    const std::string filePath = NormalizePath(path);
    std::ifstream in(filePath, std::ios::binary);
    std::error_code error;
    // On Linux a folder can be opened like a file, so it has to be ruled out separately.
    if (!in || std::filesystem::is_directory(filePath, error))
    {
        Base::ReportProblem(Base::ReportName(filePath) + ": cannot open the file for reading");
        return false;
    }
    std::stringstream content;
    content << in.rdbuf();
    // Only the input stream is tested: inserting the buffer of an empty file sets the fail bit of
    // content, yet an empty file is valid.
    if (in.bad())
    {
        Base::ReportProblem(Base::ReportName(filePath) + ": cannot read the file");
        return false;
    }

    // Nothing was changed up to here, so a failed open keeps the earlier path and blocks. The path
    // must be set before Parse, whose errors quote it, and Clear must come first because Parse
    // appends.
    m_path = filePath;
    Clear();
    Parse(content.str());
    return true;
}

void TextSerializer::Parse(const std::string& text)
{
    std::size_t start = 0;
    // A UTF-8 byte order mark from an editor is not part of the first line.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        start = 3;

    // The block that receives entries; null before the first header and after a bad one.
    Block* block = nullptr;
    // Tells those two cases apart: entries under a bad header are dropped silently, as the header
    // was already reported, while entries before the first header are each reported.
    bool skippingBlock = false;
    for (int lineNumber = 1; start <= text.size(); ++lineNumber)
    {
        // A last line without a newline ends at the end of the text; start then moves past the
        // size and the loop stops.
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();

        const std::string trimmed = Trim(line);
        if (trimmed.empty() || trimmed[0] == '#')
            continue;

        if (trimmed[0] == '[')
        {
            std::string name;
            if (ParseBlockHeader(trimmed, name, lineNumber))
            {
                AddBlock(name);
                // Taken anew after each AddBlock, so entries go to the block just added even when
                // an earlier one has the same name.
                block = &m_blocks.back();
                skippingBlock = false;
            }
            else
            {
                block = nullptr;
                skippingBlock = true;
            }
            continue;
        }
        if (skippingBlock)
            continue;

        Entry entry;
        entry.line = lineNumber;
        if (!ParseEntry(trimmed, entry, lineNumber))
            continue;
        if (!block)
        {
            AddError(lineNumber, "entry '" + Base::ReportName(entry.key) + "' outside a block");
            continue;
        }
        // The first value of a key wins. Find and Set rely on keys being unique within a block.
        const bool duplicate = std::any_of(block->entries.begin(), block->entries.end(),
                                           [&](const Entry& e) { return e.key == entry.key; });
        if (duplicate)
        {
            AddError(lineNumber, "key '" + Base::ReportName(entry.key) + "' appears twice in block [" +
                                     Base::ReportName(block->name) + "]");
            continue;
        }
        block->entries.push_back(std::move(entry));
    }
}

bool TextSerializer::ParseBlockHeader(const std::string& line, std::string& name, int lineNumber)
{
    // Steps over the '[' that the caller has already seen.
    std::size_t pos = 1;
    while (pos < line.size() && IsBlank(line[pos]))
        ++pos;
    if (pos < line.size() && line[pos] == '"')
    {
        std::string error;
        name = Unquote(line, pos, error);
        if (!error.empty())
        {
            AddError(lineNumber, "block name: " + error + "; the block is skipped");
            return false;
        }
        while (pos < line.size() && IsBlank(line[pos]))
            ++pos;
        // The bracket must be the last character, so nothing may follow it. Quoting lets a name
        // hold brackets or be empty: ["a]b"] names the block a]b.
        if (pos + 1 != line.size() || line[pos] != ']')
        {
            AddError(lineNumber,
                     "block header must end with ']' after the quoted name; the block is skipped");
            return false;
        }
        return true;
    }

    // The line comes in trimmed, so its last character is the last one that is not blank.
    if (line.back() != ']')
    {
        AddError(lineNumber, "block header lacks its closing ']'; the block is skipped");
        return false;
    }
    name = Trim(line.substr(1, line.size() - 2));
    if (name.empty())
    {
        AddError(lineNumber, "empty block name; the block is skipped");
        return false;
    }
    return true;
}

bool TextSerializer::ParseEntry(const std::string& line, Entry& entry, int lineNumber)
{
    std::size_t pos = 0;
    if (line[0] == '"')
    {
        std::string error;
        entry.key = Unquote(line, pos, error);
        if (!error.empty())
        {
            AddError(lineNumber, "key: " + error);
            return false;
        }
        while (pos < line.size() && IsBlank(line[pos]))
            ++pos;
        if (pos == line.size() || line[pos] != '=')
        {
            AddError(lineNumber, "expected '=' after the quoted key");
            return false;
        }
    }
    else
    {
        // The first '=' splits the line, so a = b = c gives the key a and the value b = c. A key
        // that contains '=' has to be quoted.
        pos = line.find('=');
        if (pos == std::string::npos)
        {
            AddError(lineNumber, "expected '[block]', 'key = value' or a '#' comment");
            return false;
        }
        entry.key = Trim(line.substr(0, pos));
        if (entry.key.empty())
        {
            AddError(lineNumber, "empty key before '='");
            return false;
        }
    }

    // The value: quoted, or the rest of the line without its outer blanks.
    ++pos;
    // A line that ends after '=' is valid and gives an empty value.
    while (pos < line.size() && IsBlank(line[pos]))
        ++pos;
    if (pos < line.size() && line[pos] == '"')
    {
        std::string error;
        entry.value = Unquote(line, pos, error);
        if (!error.empty())
        {
            AddError(lineNumber, "value of '" + Base::ReportName(entry.key) + "': " + error);
            return false;
        }
        // Unquote left pos behind the closing quote, and only blanks may follow, not even a '#'
        // comment. In an unquoted value a '#' is part of the text.
        if (!Trim(line.substr(pos)).empty())
        {
            AddError(lineNumber, "text after the closing quote of '" + Base::ReportName(entry.key) + "'");
            return false;
        }
    }
    else
        entry.value = line.substr(pos);
    return true;
}

void TextSerializer::AddError(int lineNumber, const std::string& what)
{
    // Kept in m_errors as well as reported, in the form path:line: message.
    m_errors.push_back(Base::ReportName(m_path) + ":" + std::to_string(lineNumber) + ": " + what);
    Base::ReportProblem(m_errors.back());
}

// Only checks the target and remembers its path; the file itself appears with SaveFile, and an
// existing one stays as it is until then.
bool TextSerializer::CreateFileA(const std::string& path)
{
    const std::filesystem::path filePath = NormalizePath(path);
    std::filesystem::path folder = filePath.parent_path();
    if (folder.empty())
        folder = ".";
    std::error_code error;
    // A path that ends in a separator has no file name. The folder must be writable because a save
    // creates its temporary there and renames it.
    if (filePath.filename().empty() || std::filesystem::is_directory(filePath, error) ||
        !std::filesystem::is_directory(folder, error) || ::access(folder.c_str(), W_OK) != 0)
    {
        Base::ReportProblem(Base::ReportName(filePath.string()) +
                            ": cannot create the file (its folder is missing or not writable)");
        return false;
    }
    m_path = filePath.string();
    Clear();
    return true;
}

// Writes only what the blocks hold, so '#' comments and lines that failed to parse are not carried
// over from the file that was read.
bool TextSerializer::SaveFile()
{
    if (m_path.empty())
    {
        Base::ReportProblem("TextSerializer::SaveFile: no file was opened or created");
        return false;
    }

    // Build the text.
    std::string text;
    for (const Block& block : m_blocks)
    {
        if (!text.empty())
            text += '\n';
        text += '[';
        // Each place passes its own special characters: a bracket would upset a header, and a key
        // must also avoid '=' and a leading '#'. Values run to the end of the line and need none.
        text += NeedsQuotes(block.name, "[]") ? Quote(block.name) : block.name;
        text += "]\n";
        for (const Entry& entry : block.entries)
        {
            text += NeedsQuotes(entry.key, "[]=#") ? Quote(entry.key) : entry.key;
            text += " = ";
            text += NeedsQuotes(entry.value, "") ? Quote(entry.value) : entry.value;
            text += '\n';
        }
    }

    // Write beside the target and rename over it, so a failed save leaves the old file whole.
    RemoveStaleTemporaries(m_path);
    // In the same folder as the target, because rename cannot move a file to another file system.
    // The process id keeps two processes from sharing one temporary.
    const std::string temporary = TemporaryPath(m_path);
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
    {
        Base::ReportProblem(Base::ReportName(m_path) + ": cannot write the temporary file " +
                            Base::ReportName(temporary));
        return false;
    }
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // The call stands before && written so that it runs even after an earlier failure; above all,
    // fclose must not be skipped.
    written = std::fflush(file) == 0 && written;
    // fflush only hands the data to the system. fsync puts it on the disk before the rename, so a
    // power loss does not leave an incomplete file under the target's name.
    written = ::fsync(::fileno(file)) == 0 && written;
    written = std::fclose(file) == 0 && written;
    if (!written || std::rename(temporary.c_str(), m_path.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        Base::ReportProblem(Base::ReportName(m_path) + ": cannot save the file");
        return false;
    }
    return true;
}

// Drops the content without saving it. With the path empty, SaveFile refuses until a file is
// opened or created again.
void TextSerializer::CloseFile()
{
    m_path.clear();
    Clear();
}

int TextSerializer::GetBlockCount() const
{
    return static_cast<int>(m_blocks.size());
}

std::string TextSerializer::GetBlockName(int id) const
{
    if (id < 0 || id >= GetBlockCount())
        return {};
    return m_blocks[id].name;
}

// Gives -1 for an unknown name unless create is set. Test for it before calling a getter or
// setter, since Find and Set assert on a block id out of range.
int TextSerializer::GetBlockId(const std::string& name, bool create)
{
    const auto found = m_blockIds.find(name);
    if (found != m_blockIds.end())
        return found->second;
    if (!create)
        return -1;
    AddBlock(name);
    return GetBlockCount() - 1;
}

void TextSerializer::AddBlock(const std::string& name)
{
    // The index keeps the first block of a name, as the search in file order would find it.
    m_blockIds.emplace(name, GetBlockCount());
    // Comes after the index entry, which used the count before this push as the id of the new
    // block.
    m_blocks.push_back({name, {}});
}

// Leaves m_path alone; OpenFile, CreateFileA and CloseFile set it themselves.
void TextSerializer::Clear()
{
    m_blocks.clear();
    m_blockIds.clear();
    m_errors.clear();
}

// Searches the entries in order. The pointer refers into the block, so it is for immediate use and
// not to be kept across a Set or Clear.
const TextSerializer::Entry* TextSerializer::Find(int block, const std::string& key) const
{
    BASE_ASSERT(block >= 0 && block < GetBlockCount());
    // When execution goes on after the assert, a bad id counts as a missing key and the getters
    // return their default.
    if (block < 0 || block >= GetBlockCount())
        return nullptr;
    for (const Entry& entry : m_blocks[block].entries)
    {
        if (entry.key == key)
            return &entry;
    }
    return nullptr;
}

void TextSerializer::Set(int block, const std::string& key, std::string value)
{
    BASE_ASSERT(block >= 0 && block < GetBlockCount());
    if (block < 0 || block >= GetBlockCount())
        return;
    // An existing key is overwritten in place, which keeps its position in the saved file; a new
    // key goes to the end of the block.
    for (Entry& entry : m_blocks[block].entries)
    {
        if (entry.key == key)
        {
            entry.value = std::move(value);
            entry.line = 0;
            return;
        }
    }
    m_blocks[block].entries.push_back({key, std::move(value), 0});
}

// Indexes the block without a check, so it may only be called with an entry that Find returned for
// that same block.
void TextSerializer::ReportBadValue(int block, const Entry& entry, const char* kind) const
{
    // Built by appending: g++ 12 warns falsely about "text" + std::to_string(...).
    std::string text = Base::ReportName(m_path);
    if (entry.line > 0)
        text.append(":").append(std::to_string(entry.line));
    text.append(": [").append(Base::ReportName(m_blocks[block].name)).append("] ");
    text.append(Base::ReportName(entry.key)).append(" = '").append(Base::ReportName(entry.value));
    text.append("' is not ").append(kind).append("; the default is used");
    Base::ReportProblem(text);
}

// Returns the text untrimmed, because blanks kept by quotes belong to the value. The numeric and
// bool getters trim before they parse.
std::string TextSerializer::GetString(int block, const std::string& key, const std::string& def) const
{
    const Entry* entry = Find(block, key);
    return entry ? entry->value : def;
}

int TextSerializer::GetInt(int block, const std::string& key, int def) const
{
    const Entry* entry = Find(block, key);
    // An absent key gives the default without a report; only a value that is present but
    // unreadable is reported.
    if (!entry)
        return def;
    int value;
    if (!ParseInt(Trim(entry->value), value))
    {
        ReportBadValue(block, *entry, "an integer");
        return def;
    }
    return value;
}

float TextSerializer::GetFloat(int block, const std::string& key, float def) const
{
    const Entry* entry = Find(block, key);
    if (!entry)
        return def;
    float value;
    if (!ParseFloat(Trim(entry->value), value))
    {
        ReportBadValue(block, *entry, "a number");
        return def;
    }
    return value;
}

bool TextSerializer::GetBool(int block, const std::string& key, bool def) const
{
    const Entry* entry = Find(block, key);
    if (!entry)
        return def;
    const std::string text = Trim(entry->value);
    int value;
    // Numbers are tried first and only positive ones are true, so 0 and -1 both give false. The
    // words must be in lower case: True is reported and gives the default.
    if (ParseInt(text, value))
        return value > 0;
    if (text == "true")
        return true;
    if (text == "false")
        return false;
    ReportBadValue(block, *entry, "a bool (an integer, true or false)");
    return def;
}

void TextSerializer::SetString(int block, const std::string& key, const std::string& value)
{
    Set(block, key, value);
}

void TextSerializer::SetInt(int block, const std::string& key, int value)
{
    Set(block, key, std::to_string(value));
}

void TextSerializer::SetFloat(int block, const std::string& key, float value)
{
    Set(block, key, FormatFloat(value));
}

bool TextSerializer::HasKey(int block, const std::string& key) const
{
    return Find(block, key) != nullptr;
}

// False means the key is absent, and words is then left untouched. A key with an empty value gives
// true and an empty list.
bool TextSerializer::GetWordList(int block, const std::string& key, std::vector<std::string>& words,
                                 char separator) const
{
    const Entry* entry = Find(block, key);
    if (!entry)
        return false;
    // SplitString appends, so the caller's old words have to go first.
    words.clear();
    SplitString(entry->value, words, separator);
    return true;
}

void TextSerializer::SetWordList(int block, const std::string& key, const std::vector<std::string>& words,
                                 char separator)
{
    std::string text;
    JoinString(words, text, separator);
    Set(block, key, std::move(text));
}

void TextSerializer::SplitString(const std::string& text, std::vector<std::string>& words, char separator)
{
    // Without this the loop would make one empty word out of an empty text.
    if (text.empty())
        return;

    // Cut at separators outside braces; a backslash inside braces hides the next character.
    std::size_t itemStart = 0;
    int depth = 0;
    // Runs one step past the last character to close the final item, so "a," gives the words a and
    // an empty one.
    for (std::size_t i = 0; i <= text.size(); ++i)
    {
        if (i == text.size() || (text[i] == separator && depth == 0))
        {
            std::string item = Trim(text.substr(itemStart, i - itemStart));
            // With ',' as separator, "a, {b,c}, {}" gives a, then b,c, then an empty word: the
            // comma at depth 1 does not cut. Only one level of braces is removed, so an inner list
            // can be split by another call.
            words.push_back(IsWrapped(item) ? Unwrap(item) : std::move(item));
            itemStart = i + 1;
        }
        else if (text[i] == '\\' && depth > 0)
            ++i;
        else if (text[i] == '{')
            ++depth;
        else if (text[i] == '}' && depth > 0)
            --depth;
    }
}

// Replaces text, while SplitString appends to its list. The words a, b,c and an empty one joined
// with ',' give a,{b,c},{}.
void TextSerializer::JoinString(const std::vector<std::string>& words, std::string& text, char separator)
{
    text.clear();
    for (std::size_t i = 0; i < words.size(); ++i)
    {
        if (i > 0)
            text += separator;
        text += IsPlainWord(words[i], separator) ? words[i] : Wrap(words[i]);
    }
}

// Splits a text such as Base(a, b) into the name Base and the list a, b. Without a bracket the
// whole text is the name and the list is empty.
void TextSerializer::GetOverriddenString(const std::string& text, std::string& baseName,
                                         std::vector<std::string>& names, char separator)
{
    names.clear();
    const std::size_t open = text.find('(');
    if (open == std::string::npos)
    {
        baseName = Trim(text);
        return;
    }
    baseName = Trim(text.substr(0, open));
    // The last ')' is used so that inner brackets stay in the list: A(B(1),2) gives B(1) and 2.
    // Without a closing bracket the list runs to the end of the text.
    std::size_t close = text.rfind(')');
    if (close == std::string::npos || close < open)
        close = text.size();
    SplitString(text.substr(open + 1, close - open - 1), names, separator);
}
