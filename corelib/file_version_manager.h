// The cache's index, "version.json" in the folder "sys": which cache ids the
// loader has stored and under which version number, in the order they were
// first recorded. Writes are saved once, at the start of the next loader
// step, however many happen in a frame. A broken file reads as empty and is
// overwritten by the next save.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace corelib {

class FileVersionManager {
public:
    struct FileVersion {
        std::string id;
        int version = 0;
    };

    std::vector<std::shared_ptr<FileVersion>> files;
    // None until Load() or BuildCache(); every lookup without it warns.
    std::optional<std::unordered_map<std::string, std::shared_ptr<FileVersion>>> versionMap;

    void Load();
    void Save();
    void BuildCache();
    // The recorded version, or -1.
    int GetVersion(const std::string& id) const;
    bool Write(const std::string& id, int version);
    bool Delete(const std::string& id);

    // The saved text: {"files":[{"id":...,"version":...},...]}.
    std::string ToJson() const;
};

}  // namespace corelib
