/*
 * Keeps the index of cached files in memory and on disk. Each record sits in two places that share
 * one object: the list "files", which holds the saved order, and versionMap, which finds it by id.
 * Load fills both from version.json, and Write and Delete change both and then ask the loader for
 * a single delayed Save. The map has to exist before lookups or changes, so Load or BuildCache
 * comes first.
 */
#include "corelib/file_version_manager.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "corelib/loader.h"
#include "engine/core/files.h"
#include "engine/core/json_int.h"
#include "engine/core/json_limits.h"
#include "engine/core/log.h"

namespace corelib {
namespace {

using Json = nlohmann::ordered_json;

Json RecordJson(const FileVersionManager::FileVersion& f) {
    return Json{{"id", f.id}, {"version", f.version}};
}

// Ids come from URLs: a byte sequence that is not UTF-8 is written replaced
// rather than throwing in the middle of a save.
std::string Dump(const Json& j) {
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Throws for anything JsonInt does not accept, and Load then turns down the whole file rather than
// a single entry.
int ReadVersion(const Json& v) {
    if (auto n = engine::JsonInt(v)) return *n;
    throw std::runtime_error("version: expected an integer from " + std::to_string(INT_MIN) + " to " +
                             std::to_string(INT_MAX));
}

// Empty when the "sys" folder can't be used, so callers test for that before writing.
std::filesystem::path VersionPath() {
    return Loader::GetLocalPath("sys", "version.json", 0, true);
}

}  // namespace

void FileVersionManager::Load() {
    auto path = VersionPath();
    // Read before anything is written: a temporary beside it is what a
    // killed write left.
    if (!path.empty()) engine::RemoveStaleTemporaries(path.parent_path(), path.filename().string());
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        auto text = engine::ReadFile(path);
        try {
            if (!text) throw std::runtime_error("cannot read " + path.string());
            if (!engine::JsonNestingWithin(*text))
                throw std::runtime_error(std::string(engine::kJsonTooDeep));
            Json j = Json::parse(*text);
            // Entries are gathered in a local list first: if a later one throws, "files" has not
            // been touched.
            std::vector<std::shared_ptr<FileVersion>> read;
            for (const auto& entry : j.at("files"))
                read.push_back(std::make_shared<FileVersion>(
                    FileVersion{entry.at("id").get<std::string>(), ReadVersion(entry.at("version"))}));
            files = std::move(read);
            BuildCache();
        } catch (const std::exception& e) {
            engine::LogWarning(std::string("Invalid version.json!\n") + e.what());
        }
    }
    // With no file or a rejected one the map still has to exist, or GetVersion, Write and Delete
    // would keep refusing.
    if (!versionMap) versionMap.emplace();
}

void FileVersionManager::BuildCache() {
    versionMap.emplace();
    // If two records carry the same id, the later one in the list is the one lookups find.
    for (auto& f : files) (*versionMap)[f->id] = f;
}

int FileVersionManager::GetVersion(const std::string& id) const {
    if (!versionMap) {
        engine::LogWarning("versionMap not inited!");
        return -1;
    }
    auto it = versionMap->find(id);
    return it == versionMap->end() ? -1 : it->second->version;
}

bool FileVersionManager::Write(const std::string& id, int version) {
    if (!versionMap) {
        engine::LogWarning("versionMap not inited!");
        return false;
    }
    if (auto it = versionMap->find(id); it != versionMap->end()) {
        if (it->second->version >= version)
            engine::LogWarning("Can not update to lower version: " + Dump(RecordJson(*it->second)) +
                               " newVersion=" + std::to_string(version));
        // The record is shared, so this one assignment changes what both the map and the saved
        // list show.
        it->second->version = version;
    } else {
        auto f = std::make_shared<FileVersion>(FileVersion{id, version});
        files.push_back(f);
        (*versionMap)[id] = f;
    }
    // The key "this" merges requests: ten writes before the next step lead to one Save, which
    // writes the state as it is by then.
    Loader::CallNextFrame([this] { Save(); }, this);
    return true;
}

bool FileVersionManager::Delete(const std::string& id) {
    if (!versionMap) {
        engine::LogWarning("versionMap not inited!");
        return false;
    }
    auto it = versionMap->find(id);
    if (it == versionMap->end()) return false;
    // This copy keeps the record alive after the map entry goes; the list is then searched for
    // that same pointer.
    auto record = it->second;
    versionMap->erase(it);
    std::erase(files, record);
    Loader::CallNextFrame([this] { Save(); }, this);
    return true;
}

std::string FileVersionManager::ToJson() const {
    Json list = Json::array();
    for (auto& f : files) list.push_back(RecordJson(*f));
    return Dump(Json{{"files", std::move(list)}});
}

void FileVersionManager::Save() {
    auto path = VersionPath();
    if (path.empty()) return;  // the folder is refused, with its warning
    std::string error;
    // A failed save is only logged. The index in memory stays valid, and the next Write or Delete
    // schedules another attempt.
    if (!engine::WriteFileAtomic(path, ToJson(), &error))
        engine::LogWarning("Cannot save version.json: " + error);
}

}  // namespace corelib
