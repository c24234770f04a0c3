#pragma once
// One settings store: 32-bit ints and floats under string keys, kept in memory
// and saved to a SQLite file. Reads and writes touch only memory; Commit()
// writes everything changed since the last commit in one transaction (the
// engine commits at the end of every frame that wrote, and at quit).
//
// File format (readable and seedable with the sqlite3 shell):
//   CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL,
//     kind TEXT NOT NULL CHECK (kind IN ('int','float')), value NOT NULL)
//   - kind 'int':   value is an INTEGER.
//   - kind 'float': value is a REAL holding the float widened to double
//     (exact for every non-NaN float: infinities, -0.0 and denormals
//     included), or, for NaN, a 4-byte BLOB with the float's IEEE-754 bit
//     pattern, most significant byte first (X'7FC00000' is the usual quiet
//     NaN). SQLite turns a NaN double into NULL, and widening would lose a
//     signalling NaN's payload, hence the blob. An INTEGER is also read as a
//     float, so `INSERT ... VALUES('Speed','float',3)` works from the shell.
//   - Journal mode WAL, synchronous NORMAL: a crash of the game never loses a
//     committed write nor corrupts the file.
//   - The header's user_version is the save id (see SettingsFiles); 0, as
//     in a save seeded with the shell, is none and the store gives it one.
//   - `<path>.bak`, the files moved aside and how a bad file is told from
//     one that merely cannot be used now: see SettingsRecovery (what opening
//     does), SettingsFileCheck (what counts as bad) and SettingsFiles (the
//     names and how they change).
//
// Keys are arbitrary byte strings (empty and non-ASCII included) and are only
// ever bound as statement parameters. Reading a key with the other kind than
// the one stored gives the default. The store owns its file while open:
// changes made by another program meanwhile are not seen and may be
// overwritten.
//
// Main thread only.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/storage/SettingsCommitStatus.h"
#include "platform/storage/SettingsOpenResult.h"
#include "platform/storage/SettingsRecovery.h"

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class SettingsDatabase {
public:
    // An empty in-memory store (no file): commits always succeed and keep
    // nothing. Open() attaches it to a file.
    SettingsDatabase();
    // Commits what is pending (a failure is logged) and closes the file.
    ~SettingsDatabase();
    SettingsDatabase(const SettingsDatabase&) = delete;
    SettingsDatabase& operator=(const SettingsDatabase&) = delete;

    // Closes whatever was open (committing it) and opens the store file at
    // `path`, repairing it from the backup when it is bad. Never throws; the
    // store is usable whatever the outcome. One line in the log says what
    // happened to the save, naming the file.
    SettingsOpenResult Open(const std::string& path);
    // Commits, closes the file and leaves an empty in-memory store.
    SettingsCommitStatus Close();

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0) const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    // True when the key holds a value of either kind (or one that could not
    // be read from the file).
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);

    // Writes the changes since the last successful commit in one transaction.
    // On failure (disk full, I/O error, file locked) the values stay in memory
    // and pending, the failure is logged, and the next commit retries them.
    // A store whose file could not be opened (Unavailable, OpenedReadOnly)
    // tries to open it first; once that works, every value written since is
    // saved, over what the file held for those keys. A store whose file was
    // Unreadable at open never writes it and always fails here.
    [[nodiscard]] SettingsCommitStatus Commit();
    bool HasPendingWrites() const { return !dirty_.empty(); }

    // The file, or empty for an in-memory store.
    const std::string& Path() const { return path_; }
    bool IsInMemory() const { return path_.empty(); }
    // The open connection, or null. For diagnostics and tests that need to
    // reach SQLite itself; writing through it bypasses the in-memory values.
    sqlite3* Connection() const { return db_; }

private:
    enum class Kind : std::uint8_t { Int, Float, Unreadable, Deleted };
    struct Entry {
        Kind kind = Kind::Deleted;
        bool dirty = false;
        // The int, or the float's bit pattern (so NaN payloads survive).
        std::uint32_t bits = 0;
    };
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
    };
    using Map = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;

    void Write(std::string_view key, Kind kind, std::uint32_t bits);
    SettingsOpenResult OpenFile(const std::string& path);
    SettingsRecovery::Target RecoveryTarget();
    bool Reopen();
    // Drops the values that came from the file, keeping those still to be
    // written.
    void DropFileValues();
    static int WalCommitted(void* self, sqlite3* db, const char* name, int frames);
    bool Attach(sqlite3* db, std::string& error);
    bool LoadReadOnly(sqlite3* db, std::string& error);
    bool LoadRows(std::string& error);
    void CloseConnection();
    SettingsCommitStatus Fail(const char* what, const std::string& cause);

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* stamp_ = nullptr;
    // The next commit rewrites the save id (see WalCommitted).
    bool needStamp_ = true;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    // Why an Unavailable store cannot save yet; empty otherwise.
    std::string unavailable_;
    // The values came from a read-only look at the file, which could not be
    // written: they are what the game plays from, so a failed retry keeps
    // them, and the store writes once the file opens.
    bool readOnlyValues_ = false;
    // The file was there but could not be read at start: this session never
    // writes to it (see SettingsRecovery).
    bool keepOut_ = false;
    // The SQLite message of the failure streak in progress, so that a
    // failing commit is logged once rather than every frame.
    std::string failing_;

    Map entries_;
    // Entries changed since the last successful commit. Map nodes never move,
    // so these stay valid until the entries are erased at commit.
    std::vector<Map::value_type*> dirty_;
};

}  // namespace eng
