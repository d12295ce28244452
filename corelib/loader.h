// The resource loader: fetches files by URL (bytes, text, images, sounds),
// keeps a copy of every download in the cache folder "data1" of the
// persistent data folder, indexed by "sys/version.json", and serves later
// requests for the same URL from there. One long-lived component works off
// the queue once per frame: at most `maxWebRequest` requests run at once and
// at most `maxFileIOPerFrame` cached files are read per frame. A group
// completes a set of files together and hands back their data by position.
//
// Promises beyond the plain download-and-cache: a cache file is written
// atomically and only once its download fully succeeded; a URL whose cache id
// could name anything but a file inside "data1" is downloaded without
// caching; a group with nothing to load still completes; a request never
// outlives the HTTP time-outs (engine/net).
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/scene.h"

namespace engine {
class HttpRequest;
}

namespace corelib {

class FileVersionManager;

using Bytes = std::vector<std::uint8_t>;
// Decoded images and sounds; the decoders come from the render and audio
// layers (Loader::SetDecoder). The game itself loads only text.
struct Texture {
    std::shared_ptr<void> handle;
};
struct AudioClip {
    std::shared_ptr<void> handle;
};

class Loader : public engine::Component {
public:
    enum class LDStatus { Idle = 0, LCExist = 1, Start = 2, Failed = 3, Success = 4 };
    enum class DataType { None, Bytes, Text, Texture, AudioClip };
    static constexpr float LOCAL_WEIGHT = 0.2f;
    static constexpr float WEB_WEIGHT = 0.8f;

    struct LDInfo;
    using Callback = std::function<void(LDInfo&)>;
    // Says whether fetched or cached content is what the caller expects; a
    // refused download fails (and is not cached), a refused cached file is
    // dropped with its record and fetched again.
    using Accept = std::function<bool(std::string_view content)>;
    using Data = std::variant<std::monostate, Bytes, std::string, Texture, AudioClip>;

    struct LDInfo {
        std::string id;
        std::string localId;  // cache file name; empty: not cached
        std::string url;
        DataType dataType = DataType::None;
        int version = 0;
        Data loadedData;
        Callback onComplete;
        std::string errorMessage;
        Callback onError;
        Callback onProgress;
        LDStatus lcStatus = LDStatus::Idle;
        LDStatus wbStatus = LDStatus::Idle;
        std::optional<std::filesystem::path> _localPath;
        float progress = 0;
        std::shared_ptr<engine::HttpRequest> lcRequest;
        std::shared_ptr<engine::HttpRequest> webRequest;
        Accept accept;

        bool isLoading() const { return lcStatus == LDStatus::Start || wbStatus == LDStatus::Start; }
        bool isDone() const {
            return lcStatus == LDStatus::Success || wbStatus == LDStatus::Failed ||
                   wbStatus == LDStatus::Success;
        }
        bool isSuccess() const { return lcStatus == LDStatus::Success || wbStatus == LDStatus::Success; }
        bool isFailed() const { return wbStatus == LDStatus::Failed; }
        bool willCheckWeb() const { return lcStatus == LDStatus::Failed && wbStatus == LDStatus::Idle; }
        bool local_needCheck() const { return lcStatus == LDStatus::Idle && !localId.empty(); }
        bool local_willLoadUsingFileIO() const {
            return dataType == DataType::Bytes || dataType == DataType::Text;
        }

        // The cache file, computed once (its folder is created then); none
        // without a usable localId.
        const std::filesystem::path* localPath();

        // The data as T, or none (with a warning when T is not the entry's kind).
        template <class T>
        const T* GetLoadedData() const;
    };
    using LDInfoPtr = std::shared_ptr<LDInfo>;

    class LDGroup : public std::enable_shared_from_this<LDGroup> {
    public:
        std::vector<LDInfoPtr> list;
        float progress = 0;
        int nLoading = 0;
        int nSuccess = 0;
        int nFailed = 0;
        std::function<void(LDGroup&)> onComplete;
        bool _needRefresh = false;

        // The entry's callbacks become the group's; none adds a failed
        // placeholder so positions keep matching the caller's list.
        LDGroup& Add(LDInfoPtr item);
        template <class T>
        LDGroup& Add(const std::string& url, int version = 0, Accept accept = {});
        template <class T>
        LDGroup& Add(const std::vector<std::string>& urls);

        template <class T>
        const T* GetLoadedDataAt(int index) const;
        template <class T>
        std::vector<const T*> GetLoadedData() const;

        // Schedules one check for the next loader step.
        void Refresh();
        void Check();
    };
    using LDGroupPtr = std::shared_ptr<LDGroup>;

    int maxWebRequest = 4;
    int maxFileIOPerFrame = 10;
    int nLoading = 0;

    // Queues a request; none (with a warning) for an empty URL or one that is
    // not http or https.
    template <class T>
    static LDInfoPtr Load(const std::string& url, Callback onComplete = {}, Callback onError = {},
                          int version = 0) {
        return LoadKind(KindOf<T>(), url, std::move(onComplete), std::move(onError), version);
    }
    static void Load(LDInfoPtr info);
    static LDGroupPtr CreateGroup(std::function<void(LDGroup&)> onComplete);
    template <class T>
    static LDGroupPtr CreateGroup(const std::vector<std::string>& urls,
                                  std::function<void(LDGroup&)> onComplete) {
        auto g = CreateGroup(std::move(onComplete));
        g->Add<T>(urls);
        return g;
    }

    // The cache id of a URL; none for an empty URL. At most kMaxIdLength
    // characters: a longer one keeps its end behind a hash of the whole.
    static constexpr std::size_t kMaxIdLength = 128;
    static std::optional<std::string> GetAutoId(std::string_view url);
    // True when the id names a file directly inside the cache folder.
    static bool IsSafeCacheId(std::string_view id);
    // The persistent data folder / path / fileName; the folder is made when
    // `createDir`, and when it cannot be a real folder of its own (a symlink
    // is there) the answer is empty, with a warning. The version does not
    // enter the path: one cache file per id, whatever version it was fetched
    // under.
    static std::filesystem::path GetLocalPath(const std::string& path, const std::string& fileName,
                                              int version, bool createDir = false);
    // Runs once at the start of the next loader step; a second call with the
    // same non-null key before then keeps the first.
    static void CallNextFrame(std::function<void()> callback, const void* key = nullptr);
    static void Initialize();
    static Loader* Current();
    static FileVersionManager* fvManager();
    // The groups not done yet: the loader holds each until it completes.
    static const std::vector<LDGroupPtr>& allGroups();
    static const std::vector<LDInfoPtr>& queue();
    using Decoder = std::function<std::shared_ptr<void>(const std::string& bytes)>;
    static void SetDecoder(DataType kind, Decoder decoder);

    static const char* StatusName(LDStatus s);
    static const char* KindName(DataType k);
    template <class T>
    static constexpr DataType KindOf() {
        if constexpr (std::is_same_v<T, Bytes>)
            return DataType::Bytes;
        else if constexpr (std::is_same_v<T, std::string>)
            return DataType::Text;
        else if constexpr (std::is_same_v<T, Texture>)
            return DataType::Texture;
        else if constexpr (std::is_same_v<T, AudioClip>)
            return DataType::AudioClip;
        else
            static_assert(sizeof(T) == 0, "the loader fetches Bytes, std::string, Texture or AudioClip");
    }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static LDInfoPtr LoadKind(DataType kind, const std::string& url, Callback onComplete, Callback onError,
                              int version);
    static void InvalidCast(DataType have, DataType want);
    engine::Routine Run();
    void Step();
    void Check(std::vector<LDInfoPtr>& q);
    void StartRequests(std::vector<LDInfoPtr>& q);
    void LookAtCache(LDInfo& e);
    void ReadFromCache(LDInfo& e);
    void StartDownload(LDInfo& e);
    void UpdateEntry(LDInfo& e);
    void UpdateRequest(LDInfo& e, LDStatus& side, std::shared_ptr<engine::HttpRequest>& request);
    void WriteCache(LDInfo& e);
};

template <class T>
const T* Loader::LDInfo::GetLoadedData() const {
    if (KindOf<T>() != dataType) {
        InvalidCast(dataType, KindOf<T>());
        return nullptr;
    }
    return std::get_if<T>(&loadedData);
}

template <class T>
Loader::LDGroup& Loader::LDGroup::Add(const std::string& url, int version, Accept accept) {
    auto item = Load<T>(url);
    if (item) {
        item->version = version;
        item->accept = std::move(accept);
    }
    return Add(std::move(item));
}

template <class T>
Loader::LDGroup& Loader::LDGroup::Add(const std::vector<std::string>& urls) {
    for (auto& url : urls) Add<T>(url, 0);
    return *this;
}

template <class T>
const T* Loader::LDGroup::GetLoadedDataAt(int index) const {
    if (index < 0 || index >= static_cast<int>(list.size()) || !list[index]) return nullptr;
    return list[index]->GetLoadedData<T>();
}

template <class T>
std::vector<const T*> Loader::LDGroup::GetLoadedData() const {
    std::vector<const T*> out;
    for (int i = 0; i < static_cast<int>(list.size()); ++i) out.push_back(GetLoadedDataAt<T>(i));
    return out;
}

}  // namespace corelib
