#pragma once
// A save file in the temp folder for tests that run the game as a process:
// seeded and read with SQLite through connections of its own, as anyone
// would with the sqlite3 shell. Removed (with its journal and backup) on both
// ends of the test.
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class SaveFile {
public:
    explicit SaveFile(const std::string& name);
    // The save at exactly this path (one the game made itself, such as a
    // save it set aside), removed the same way.
    static SaveFile At(const std::string& path);
    ~SaveFile();
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    const std::string& path() const { return path_; }

    // Runs SQL on the file; creates the file with the game's table when needed.
    void Exec(const std::string& sql) const;
    void SetInt(const std::string& key, int value) const;

    // The stored value of a key, of either kind.
    std::optional<double> Value(const std::string& key) const;
    std::optional<int> Int(const std::string& key) const;
    std::optional<double> Float(const std::string& key) const;
    // The three floats of a stored vector (key + "V3X", "V3Y", "V3Z").
    std::optional<std::array<double, 3>> Vector(const std::string& key) const;
    // Every stored key ending in `suffix` with its value, by key.
    std::vector<std::pair<std::string, double>> EndingIn(const std::string& suffix) const;
    // Keys of float rows that hold no finite number (a NaN blob, an infinity).
    std::vector<std::string> NonFiniteFloats() const;

private:
    struct ExactPath {};
    SaveFile(ExactPath, const std::string& path);
    std::optional<double> OfKind(const std::string& key, const char* kind) const;
    // Rows of (key, value) for a query with up to two text parameters.
    std::vector<std::pair<std::string, double>> Rows(const char* sql, const std::string& first,
                                                     const char* second = nullptr) const;
    void Remove() const;

    std::string path_;
};

}  // namespace testsupport
