/*
 * Turns one input into a save file, with an optional log and backup beside it, and opens it as a
 * game start would. It then reads, writes and commits, closes the database and opens it again.
 * Damaged input may be refused or repaired, but a commit reported as successful on a persistent
 * database must be readable at the second open.
 */
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "fuzz/FuzzTargets.h"
#include "platform/log/Log.h"
#include "platform/storage/SettingsDatabase.h"

namespace fuzz {

namespace {

[[noreturn]] void Broken(const std::string& what) {
    std::fprintf(stderr, "save fuzz: %s\n", what.c_str());
    std::abort();
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    // The stream is a temporary, so it is flushed and closed at the end of the statement and the
    // database finds the whole file.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Cuts `text` at the first `marker`: what follows goes to `tail`.
bool Split(std::string_view& text, std::string_view marker, std::string_view& tail) {
    size_t at = text.find(marker);
    if (at == std::string_view::npos) return false;
    tail = text.substr(at + marker.size());
    text = text.substr(0, at);
    return true;
}

}  // namespace

int SaveFile(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    // The process id keeps fuzzers running side by side out of each other's directory.
    static const fs::path dir = fs::temp_directory_path() / ("fishing-fuzz-save-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path save = dir / "save.db";

    std::string_view main(reinterpret_cast<const char*>(data), size), bak, wal;
    // The backup is cut off first because it comes last. For "A\n#wal\nB\n#bak\nC" this leaves
    // "A\n#wal\nB" and "C", and the next cut gives "A" and "B". Cutting at the log marker first
    // would leave the backup inside the log.
    const bool hasBak = Split(main, "\n#bak\n", bak);
    const bool hasWal = Split(main, "\n#wal\n", wal);
    WriteFile(save, main);
    if (hasWal) WriteFile(dir / "save.db-wal", wal);
    if (hasBak) WriteFile(dir / "save.db.bak", bak);

    eng::ScopedLogCapture quiet;
    bool persistent = false;
    bool committed = false;
    {
        // The inner scope closes this database before the file is opened again, so the second read
        // has to come from disk.
        eng::SettingsDatabase db;
        persistent = db.Open(save.string()).Persistent();
        // Read what a game start reads, of both kinds.
        (void)db.GetInt("TotalCoins");
        (void)db.GetFloat("ShipPosV3X");
        (void)db.HasKey("PlayerMode");
        db.SetInt("TotalCoins", 1234);
        db.SetFloat("ShipPosV3X", 2.5f);
        committed = db.Commit().ok;
    }
    // Whatever the file held, a committed write is there at the next start.
    if (persistent && committed) {
        // Exact comparison is right for the float too, as 2.5 has an exact binary form.
        eng::SettingsDatabase db;
        db.Open(save.string());
        if (db.GetInt("TotalCoins") != 1234 || db.GetFloat("ShipPosV3X") != 2.5f)
            Broken("a committed value is lost at the next open");
    }
    fs::remove_all(dir);
    return 0;
}

}  // namespace fuzz
