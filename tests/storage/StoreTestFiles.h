#pragma once
// Temporary directories and raw file access for the store tests.
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace storetest {

// A fresh directory, removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "store-test-XXXXXX").string();
        dir_ = mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(dir_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string File(const std::string& name) const { return dir_ + "/" + name; }
    const std::string& Path() const { return dir_; }

    // Names in the directory that start with `prefix`, sorted.
    std::vector<std::string> Matching(const std::string& prefix) const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir_)) {
            std::string name = e.path().filename().string();
            if (name.rfind(prefix, 0) == 0) names.push_back(dir_ + "/" + name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string dir_;
};

inline std::string ReadBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs SQL on the file through a connection of its own, as the sqlite3 shell
// would. Returns the first column of every row, joined by '|'.
inline std::string Sql(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    std::string out;
    sqlite3_stmt* s = nullptr;
    const char* tail = sql.c_str();
    while (tail && *tail) {
        if (sqlite3_prepare_v2(db, tail, -1, &s, &tail) != SQLITE_OK) {
            out += std::string("error: ") + sqlite3_errmsg(db);
            break;
        }
        if (!s) break;
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            if (!out.empty()) out += "|";
            const unsigned char* t = sqlite3_column_text(s, 0);
            out += t ? reinterpret_cast<const char*>(t) : "NULL";
        }
        if (rc != SQLITE_DONE) out += std::string("error: ") + sqlite3_errmsg(db);
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return out;
}

}  // namespace storetest
