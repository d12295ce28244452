// A scratch data folder for the fuzz targets that read their input from a
// file, as the game does: made once per run, removed at exit.
#pragma once
#include <stdlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

inline const std::filesystem::path& FuzzFolder() {
    static const std::filesystem::path folder = [] {
        std::string tmpl = (std::filesystem::temp_directory_path() / "stickduel-fuzz-XXXXXX").string();
        // Without a scratch folder (a full or read-only temp folder) no input
        // can be tried: say so and stop, rather than fuzz on a null path.
        const char* made = mkdtemp(tmpl.data());
        if (!made) {
            std::fprintf(stderr, "cannot make a scratch folder %s: %s\n", tmpl.c_str(), std::strerror(errno));
            std::exit(2);
        }
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(FuzzFolder(), ec);
        });
        return std::filesystem::path(made);
    }();
    return folder;
}

// Empties the folder so each input starts from nothing.
inline void ClearFuzzFolder() {
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator(FuzzFolder(), ec))
        std::filesystem::remove_all(entry.path(), ec);
}

inline void WriteFuzzFile(const std::filesystem::path& file, std::string_view bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
