#pragma once
// A text file of named blocks of key/value entries: the format of design, level and save files.
//
//     # a comment
//     [PLAYER_KNIGHT]
//     type = Entity
//     Components = Transform,Render
//     name = "Sir, the \"brave\""
//
// A line is blank, a '#' comment, a "[name]" block header or a "key = value" entry; blanks
// around names, keys and values are dropped. Blocks keep file order, keys their order inside a
// block. A value (key, block name) that would not read back as itself is quoted with C escapes,
// so every string reads back unchanged. Nested word lists (JoinString) wrap every item that
// holds a separator, a brace or nothing in braces, so inner values stay one item at every
// depth. Comments are not kept by SaveFile. Not thread-safe: one thread at a time.

#include "Base/BaseAPI.h"

#include <string>
#include <unordered_map>
#include <vector>

class BASE_API TextSerializer
{
public:
    TextSerializer();
    ~TextSerializer();
    TextSerializer(const TextSerializer&) = delete;
    TextSerializer& operator=(const TextSerializer&) = delete;

    /// Reads the file. A malformed line or block is reported (path and line) and skipped; the
    /// rest is kept. False when the file cannot be read.
    bool OpenFile(const std::string& path);
    /// Starts an empty document that SaveFile writes to path. False when the path cannot be written.
    bool CreateFileA(const std::string& path);
    /// Writes the document to its path through a temporary file renamed over it; first removes the
    /// temporaries that interrupted saves of the same path left behind.
    bool SaveFile();
    /// Forgets the document.
    void CloseFile();

    int GetBlockCount() const;
    /// Name of block id (0 to count - 1, file order); empty for an id out of range.
    std::string GetBlockName(int id) const;
    /// Id of the (first) block of that name; -1 when absent and create is false. A file may hold
    /// two blocks of one name; both are kept, in file order.
    int GetBlockId(const std::string& name, bool create);

    std::string GetString(int block, const std::string& key, const std::string& def) const;
    /// Decimal or 0x hex; values up to 4294967295 come back as the same 32 bits. A value that is
    /// no number or does not fit 32 bits is reported and gives the default, as in GetFloat and GetBool.
    int GetInt(int block, const std::string& key, int def) const;
    float GetFloat(int block, const std::string& key, float def) const;
    /// True for a positive integer (also the words true and false); reads what SetInt(…, 1 or 0) wrote.
    bool GetBool(int block, const std::string& key, bool def) const;

    void SetString(int block, const std::string& key, const std::string& value);
    void SetInt(int block, const std::string& key, int value);
    /// Written so that it reads back bit-exact.
    void SetFloat(int block, const std::string& key, float value);

    /// Whether the block holds the key (with any value, the empty one too).
    bool HasKey(int block, const std::string& key) const;
    /// Replaces words with the items of the key's value; false (words untouched) when the key is absent.
    bool GetWordList(int block, const std::string& key, std::vector<std::string>& words,
                     char separator) const;
    void SetWordList(int block, const std::string& key, const std::vector<std::string>& words,
                     char separator);

    /// Appends the items of text to words, without their outer blanks; an item that JoinString
    /// wrapped comes back as one word. The empty text has no items.
    static void SplitString(const std::string& text, std::vector<std::string>& words, char separator);
    /// Joins words with the separator. A word holding the separator, a brace, outer blanks or
    /// nothing is wrapped in braces; inside them a backslash and an unpaired brace are escaped with a
    /// backslash.
    static void JoinString(const std::vector<std::string>& words, std::string& text, char separator);
    /// "PLAYER(Transform,Render)" gives the base "PLAYER" and the names Transform and Render
    /// (names is replaced; "Entity" gives no names).
    static void GetOverriddenString(const std::string& text, std::string& baseName,
                                    std::vector<std::string>& names, char separator);

    const std::string& GetPath() const { return m_path; }
    /// Problems found by the last OpenFile, each "path:line: what".
    const std::vector<std::string>& GetParseErrors() const { return m_errors; }

private:
    struct Entry
    {
        std::string key;
        std::string value;
        int line = 0; ///< line in the file it was read from; 0 when set in memory
    };
    struct Block
    {
        std::string name;
        std::vector<Entry> entries;
    };

    void Parse(const std::string& text);
    /// Appends an empty block and enters its name in the index.
    void AddBlock(const std::string& name);
    /// Forgets the blocks, the index and the problems.
    void Clear();
    bool ParseBlockHeader(const std::string& line, std::string& name, int lineNumber);
    bool ParseEntry(const std::string& line, Entry& entry, int lineNumber);
    void AddError(int lineNumber, const std::string& what);
    void ReportBadValue(int block, const Entry& entry, const char* kind) const;

    const Entry* Find(int block, const std::string& key) const;
    void Set(int block, const std::string& key, std::string value);

    std::string m_path;
    std::vector<Block> m_blocks;
    /// Block name -> id of the first block of that name, so look-ups stay constant as files grow.
    std::unordered_map<std::string, int> m_blockIds;
    std::vector<std::string> m_errors;
};
