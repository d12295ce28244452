/*
 * Downloads files over HTTP and keeps copies in a cache folder, so a later request can be served
 * from disk. LoadKind and Load queue an entry; Run calls Step once a frame, which makes the
 * delayed calls, lets Check advance and finish entries, and lets StartRequests begin new work
 * within its limits. An entry tries its cache side (lcStatus) first and its web side (wbStatus)
 * once the cache side has failed. Queue, groups and version index live in the context's
 * LoaderState, not in the component. Groups follow their entries through callbacks and count them
 * in a delayed call.
 */
#include "corelib/loader.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <map>

#include "corelib/file_version_manager.h"
#include "engine/core/context.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/net/http.h"

namespace corelib {
namespace fs = std::filesystem;
using engine::LogInfo;
using engine::LogWarning;

namespace {

// The folder of the data folder that holds the downloads.
constexpr const char* kCacheFolder = "data1";

// The key names who asked, and is used only to drop repeated requests from the same asker; null
// means the call is never merged.
struct DelayCall {
    std::function<void()> callback;
    const void* key;
};

// What the loader keeps in statics, one set per engine context.
struct LoaderState {
    engine::WeakRef<Loader> api;
    std::unique_ptr<FileVersionManager> fvManager;
    // These pointers keep a running group alive, since the entries' callbacks hold it only weakly;
    // LDGroup::Check removes it when it is complete.
    std::vector<Loader::LDGroupPtr> allGroups;
    std::vector<Loader::LDInfoPtr> queue;
    std::vector<DelayCall> delayCalls;
    std::map<Loader::DataType, Loader::Decoder> decoders;
};

LoaderState& State() {
    return engine::Context::Current().Get<LoaderState>();
}

// Works in one pass from left to right and doesn't look at replaced text again: "a___b" with "__"
// to "_" gives "a__b". "from" must not be empty, because the position would then never advance.
void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
    std::string out;
    std::size_t pos = 0;
    while (true) {
        std::size_t hit = s.find(from, pos);
        if (hit == std::string::npos) break;
        out.append(s, pos, hit - pos).append(to);
        pos = hit + from.size();
    }
    out.append(s, pos, std::string::npos);
    s = std::move(out);
}

// Decodes one level of escapes: "%252e" becomes "%2e", and a second call makes that ".". A "%"
// without two hex digits behind it is copied as it stands.
std::string PercentDecoded(std::string_view s) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && hex(s[i + 1]) >= 0 && hex(s[i + 2]) >= 0) {
            out += static_cast<char>(hex(s[i + 1]) * 16 + hex(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The explicit length 3 makes the NUL character part of the forbidden set; without it the view
// would stop at the backslash.
bool NamesOnlyAFile(std::string_view s) {
    return !s.empty() && s != "." && s != ".." &&
           s.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos;
}

// The stable 64-bit FNV-1a of the text, as 16 hex digits.
std::string Fnv1aHex(std::string_view s) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return fmt::format("{:016x}", h);
}

template <class F>
void Fire(const F& callback, Loader::LDInfo& e) {
    if (!callback) return;
    // A throwing callback must not end the loader's routine for every other request.
    try {
        callback(e);
    } catch (const std::exception& ex) {
        engine::LogError(std::string("Loader callback failed: ") + ex.what() + "\n" + e.url);
    }
}

// Progress runs over two stretches: the cache read fills the first LOCAL_WEIGHT and the download
// adds up to WEB_WEIGHT on top. In other states the last value stays.
void RefreshProgress(Loader::LDInfo& e) {
    using S = Loader::LDStatus;
    if (e.isSuccess())
        e.progress = 1;
    else if (e.wbStatus == S::Failed)
        e.progress = 0;
    else if (e.lcStatus == S::Start && e.lcRequest)
        e.progress = Loader::LOCAL_WEIGHT * e.lcRequest->progress();
    else if (e.wbStatus == S::Start && e.webRequest)
        e.progress = Loader::LOCAL_WEIGHT + Loader::WEB_WEIGHT * e.webRequest->progress();
}

}  // namespace

// ---- names ----

const char* Loader::StatusName(LDStatus s) {
    switch (s) {
        case LDStatus::Idle:
            return "Idle";
        case LDStatus::LCExist:
            return "LCExist";
        case LDStatus::Start:
            return "Start";
        case LDStatus::Failed:
            return "Failed";
        case LDStatus::Success:
            return "Success";
    }
    return "?";
}

const char* Loader::KindName(DataType k) {
    switch (k) {
        case DataType::None:
            return "none";
        case DataType::Bytes:
            return "bytes";
        case DataType::Text:
            return "text";
        case DataType::Texture:
            return "texture";
        case DataType::AudioClip:
            return "audio clip";
    }
    return "?";
}

void Loader::InvalidCast(DataType have, DataType want) {
    LogWarning(std::string("Invalid cast: ") + KindName(have) + " --> " + KindName(want));
}

// ---- ids and paths ----

std::optional<std::string> Loader::GetAutoId(std::string_view url) {
    if (url.empty()) return std::nullopt;
    std::string id(url);
    ReplaceAll(id, "http://", "");
    ReplaceAll(id, "https://", "");
    for (char c : std::string_view("?= &/")) std::replace(id.begin(), id.end(), c, '_');
    ReplaceAll(id, "__", "_");
    // Only ASCII is lowered; tolower on the single bytes of a UTF-8 sequence could damage it.
    for (char& c : id)
        if (static_cast<unsigned char>(c) < 128)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (id.size() > kMaxIdLength) {
        // Keeping only the last 128 characters made two long URLs that end
        // alike share one cache file, so one was served the other's content.
        // A long id keeps its end (the file name and extension) behind a hash
        // of the whole; every id up to 128 characters is left as it was.
        std::string hash = Fnv1aHex(id) + "_";
        // The hash and its "_" take 17 bytes, so 111 of the 128 are left for the end of the id:
        // for 200 bytes the copy starts at byte 89. Skipping continuation bytes can only make the
        // result shorter.
        std::size_t from = id.size() - (kMaxIdLength - hash.size());
        while (from < id.size() && (static_cast<unsigned char>(id[from]) & 0xC0) == 0x80)
            ++from;  // whole UTF-8
        id = hash + id.substr(from);
    }
    LogInfo(id + "\n" + std::string(url));
    return id;
}

bool Loader::IsSafeCacheId(std::string_view id) {
    // Read as the file system would, and as any layer that decodes percent
    // escapes (once or twice) would.
    std::string once = PercentDecoded(id);
    // "%252e%252e" passes the first two tests but decodes to ".." in the third and is refused. In
    // the same way a URL containing "%2F" is loaded without the cache.
    return NamesOnlyAFile(id) && NamesOnlyAFile(once) && NamesOnlyAFile(PercentDecoded(once));
}

// The version is not part of the path: an id has one file, and its version number is kept in the
// index. With createDir, an empty path means the folder could not be used.
fs::path Loader::GetLocalPath(const std::string& path, const std::string& fileName, int /*version*/,
                              bool createDir) {
    const fs::path& root = engine::Context::Current().paths().persistentData;
    if (createDir) {
        // A link at the folder would take the cache elsewhere: nothing is
        // cached then, and the game fetches what it needs.
        std::string error;
        if (!engine::EnsureFolderWithin(root, path, &error)) {
            LogWarning((root / path).string() + "\n" + error);
            return {};
        }
    }
    return root / path / fileName;
}

// The result is computed once and kept, including the empty path of a refused folder, so localId
// has to be final before the first call. The returned pointer refers to the entry's own member and
// lasts no longer than the entry.
const fs::path* Loader::LDInfo::localPath() {
    if (_localPath) return &*_localPath;
    if (localId.empty() || !IsSafeCacheId(localId)) {
        LogWarning("Something wrong: localId is null --> can not get localPath");
        return nullptr;
    }
    _localPath = GetLocalPath(kCacheFolder, localId, version, true);
    return _localPath->empty() ? nullptr : &*_localPath;
}

// ---- queueing ----

namespace {
void Enqueue(const Loader::LDInfoPtr& info) {
    // A cache id that could name anything but a file inside "data1" is not
    // used: the file is downloaded and not cached.
    if (!info->localId.empty() && !Loader::IsSafeCacheId(info->localId)) {
        LogWarning("Cache id can not be a file name, loading without cache: <" + info->localId + ">\n" +
                   info->url);
        info->localId.clear();
    }
    // Without a cache id there is nothing to look up. Marking the cache side Failed here sends the
    // entry straight to the download, which StartDownload allows only in that state.
    if (info->localId.empty() && info->lcStatus == Loader::LDStatus::Idle)
        info->lcStatus = Loader::LDStatus::Failed;
    State().queue.push_back(info);
}
}  // namespace

Loader::LDInfoPtr Loader::LoadKind(DataType kind, const std::string& url, Callback onComplete,
                                   Callback onError, int version) {
    // A refused URL returns null and calls neither callback, so the caller has to test the result;
    // LDGroup::Add accepts the null and counts it as a failure.
    if (url.empty()) {
        LogWarning("URL should not be null!");
        return nullptr;
    }
    if (!url.starts_with("http://") && !url.starts_with("https://")) {
        LogWarning("Unsupported protocol, are you using the - not yet supported - relative links? -->\n" +
                   url);
        return nullptr;
    }
    std::string fixed = url;
    std::replace(fixed.begin(), fixed.end(), '\\', '/');
    auto info = std::make_shared<LDInfo>();
    std::string id = GetAutoId(fixed).value_or("");
    info->id = id;
    info->localId = id;
    info->url = fixed;
    info->version = version;
    info->dataType = kind;
    info->onComplete = std::move(onComplete);
    info->onError = std::move(onError);
    // Clearing localId keeps the request but turns caching off for it; Enqueue then marks the
    // cache side as failed.
    if (id.empty() || !IsSafeCacheId(id)) {
        LogWarning("Cache id can not be a file name, loading without cache: <" + id + ">\n" + fixed);
        info->localId.clear();
    }
    Enqueue(info);
    return info;
}

void Loader::Load(LDInfoPtr info) {
    if (info) Enqueue(info);
}

void Loader::CallNextFrame(std::function<void()> callback, const void* key) {
    auto& calls = State().delayCalls;
    // The first callback under a key stays and later ones are dropped, so a keyed callback should
    // read the current state when it runs instead of capturing values.
    if (key && std::any_of(calls.begin(), calls.end(), [key](const DelayCall& c) { return c.key == key; }))
        return;
    calls.push_back({std::move(callback), key});
}

void Loader::SetDecoder(DataType kind, Decoder decoder) {
    State().decoders[kind] = std::move(decoder);
}

Loader* Loader::Current() {
    return State().api.get();
}
// Null until Run has started, so users of the index test it first.
FileVersionManager* Loader::fvManager() {
    return State().fvManager.get();
}
const std::vector<Loader::LDGroupPtr>& Loader::allGroups() {
    return State().allGroups;
}
const std::vector<Loader::LDInfoPtr>& Loader::queue() {
    return State().queue;
}

void Loader::Initialize() {
    if (Current()) return;
    engine::CurrentWorld().CreateObject("~Loader").AddComponent<Loader>();
}

// ---- the component ----

void Loader::Awake() {
    auto& s = State();
    // The first loader stays in charge. A second one would step the same shared queue twice a
    // frame, so it removes itself, and Start checks again before starting the routine.
    if (s.api && s.api.get() != this) {
        LogWarning("Multiple Loader found!!!");
        gameObject().world().Destroy(*this);
        return;
    }
    s.api = this;
    gameObject().world().DontDestroyOnLoad(gameObject());
}

void Loader::Start() {
    if (State().api.get() == this) StartRoutine(Run());
}

void Loader::OnDestroy() {
    auto& s = State();
    // A duplicate being destroyed must not unregister the loader that is in use.
    if (s.api.get() == this) s.api = nullptr;
}

engine::Routine Loader::Run() {
    auto& s = State();
    s.fvManager = std::make_unique<FileVersionManager>();
    // The index is loaded before the first Step, because LookAtCache treats an id without a record
    // as not cached.
    s.fvManager->Load();
    // Nothing is fetched yet: a temporary in the cache is what a killed
    // write left (a link there is never entered).
    fs::path cache = engine::Context::Current().paths().persistentData / kCacheFolder;
    std::error_code ec;
    // symlink_status looks at the folder entry itself, so a link in its place does not count as a
    // directory and is left alone.
    if (fs::is_directory(fs::symlink_status(cache, ec))) engine::RemoveStaleTemporaries(cache);
    co_await engine::NextFrame();
    while (true) {
        Step();
        co_await engine::NextFrame();
    }
}

void Loader::Step() {
    auto& s = State();
    if (!s.delayCalls.empty()) {
        // The list is taken out before the calls run: a call that asks for another one gets it in
        // the next step, and the loop doesn't walk a vector that is growing. Requests queued by
        // these calls still take part in this step.
        auto calls = std::exchange(s.delayCalls, {});
        for (auto& c : calls) {
            try {
                c.callback();
            } catch (const std::exception& ex) {
                engine::LogError(std::string("Loader call failed: ") + ex.what());
            }
        }
    }
    if (s.queue.empty()) return;
    // Callbacks fired from Check may call Load. Those entries land in the now empty s.queue, not
    // in the vector being walked, and are appended behind the older ones below, to be looked at in
    // the next step.
    auto working = std::exchange(s.queue, {});
    Check(working);
    StartRequests(working);
    for (auto& e : s.queue) working.push_back(e);
    s.queue = std::move(working);
}

// Advances the entries and takes out the finished ones. nLoading is counted afresh here, and
// StartRequests relies on that count for its free slots, so Check has to run first.
void Loader::Check(std::vector<LDInfoPtr>& q) {
    nLoading = 0;
    // Walking backwards means an erase shifts only entries already visited. It also means that of
    // several entries finishing in one step, the last queued reports first.
    for (int i = static_cast<int>(q.size()) - 1; i >= 0; --i) {
        // A copy of the pointer, since the entry is erased from the queue before its callback uses
        // it.
        LDInfoPtr e = q[i];
        if (e->local_needCheck()) {
            LookAtCache(*e);
            continue;
        }
        if (e->isLoading()) {
            UpdateEntry(*e);
            // Asked again because UpdateEntry may just have ended the request; a finished entry
            // falls through and reports in this same step.
            if (e->isLoading()) {
                ++nLoading;
                continue;
            }
        }
        // An entry that is neither loading nor done stays queued, and StartRequests decides on its
        // next move.
        if (!e->isDone()) continue;
        // Erased before the callback, so a finished entry reports its end once.
        q.erase(q.begin() + i);
        if (e->isSuccess()) {
            e->progress = 1;
            Fire(e->onComplete, *e);
        } else if (e->isFailed()) {
            e->progress = 0;
            Fire(e->onError, *e);
        } else {
            LogWarning("Invalid state!");
        }
    }
}

void Loader::StartRequests(std::vector<LDInfoPtr>& q) {
    // Requests share the slots that running ones leave free: with maxWebRequest at 5 and 3
    // running, 2 may start. Direct file reads have a separate budget for each step, because they
    // block the frame while they run.
    int n = maxWebRequest - nLoading;
    int f = maxFileIOPerFrame;
    for (auto& e : q) {
        if (e->lcStatus != LDStatus::LCExist) continue;
        if (e->local_willLoadUsingFileIO()) {
            if (f > 0) {
                --f;
                ReadFromCache(*e);
            }
        } else if (n > 0) {
            --n;
            ++nLoading;
            ReadFromCache(*e);
        }
    }
    // Cache reads get the slots first, and downloads take what is left. An entry whose direct read
    // failed in the loop above can already start its download here.
    if (n <= 0) return;
    for (auto& e : q) {
        if (!e->willCheckWeb()) continue;
        StartDownload(*e);
        ++nLoading;
        if (--n <= 0) break;
    }
}

void Loader::LookAtCache(LDInfo& e) {
    // Failed is the starting assumption, so each early return below leaves the entry ready for
    // download; only a recorded, usable file changes it to LCExist.
    e.lcStatus = LDStatus::Failed;
    const fs::path* path = e.localPath();
    if (!path) return;
    int version = fvManager() ? fvManager()->GetVersion(e.localId) : -1;
    if (version == -1) {
        LogInfo("A cached version with localId <" + e.localId + "> can not be found!\n" + path->string() +
                "\n" + e.url);
        return;
    }
    std::error_code ec;
    // On an error file_size returns the largest possible value, which would pass "> 0", so ec is
    // tested once more after it. An empty file counts as not cached.
    bool usable = fs::is_regular_file(*path, ec) && !ec && fs::file_size(*path, ec) > 0 && !ec;
    if (ec) {
        LogWarning(path->string() + "\n" + ec.message());
        return;
    }
    if (usable) {
        e.lcStatus = LDStatus::LCExist;
        LogInfo(fmt::format("A cached version [{0}] with localId <{1}> found!\n{2}\n{3}", version, e.localId,
                            path->string(), e.url));
    }
}

void Loader::ReadFromCache(LDInfo& e) {
    if (e.lcStatus != LDStatus::LCExist) {
        LogWarning(std::string("Invalid status: lcStatus = ") + StatusName(e.lcStatus));
        return;
    }
    const fs::path* path = e.localPath();
    if (!path) {
        e.lcStatus = LDStatus::Failed;
        return;
    }
    // Bytes and text are read here in one go and are finished on return. Textures and audio clips
    // go through a file request instead, which UpdateEntry follows over the next frames.
    switch (e.dataType) {
        case DataType::Bytes:
        case DataType::Text: {
            // A cached file is at most what a download may bring.
            std::string error;
            auto data = engine::ReadFile(
                *path, engine::Context::Current().Get<engine::Http>().settings().maxBytes, &error);
            if (!data) {
                e.lcStatus = LDStatus::Failed;
                LogWarning(path->string() + "\n" + error);
                return;
            }
            if (e.accept && !e.accept(*data)) {
                // Served once and kept for good otherwise: the file goes, and
                // so does its record, before the download that replaces it.
                e.lcStatus = LDStatus::Failed;
                std::error_code ec;
                fs::remove(*path, ec);
                if (fvManager()) fvManager()->Delete(e.localId);
                LogWarning(path->string() + "\n" +
                           "Unexpected content in the cache, dropped and fetched again: " + e.url);
                return;
            }
            if (e.dataType == DataType::Text)
                e.loadedData = std::move(*data);
            else
                e.loadedData = Bytes(data->begin(), data->end());
            e.lcStatus = LDStatus::Success;
            return;
        }
        case DataType::Texture:
        case DataType::AudioClip:
            e.lcStatus = LDStatus::Start;
            e.lcRequest = engine::Http::Current().Get("file://" + path->string());
            return;
        case DataType::None:
            break;
    }
    LogWarning(std::string("Unsupported dataType: ") + KindName(e.dataType));
    e.lcStatus = LDStatus::Failed;
}

void Loader::StartDownload(LDInfo& e) {
    // A download starts once per entry and only after the cache side has failed; in any other
    // state the call just warns.
    if (e.wbStatus != LDStatus::Idle || e.lcStatus != LDStatus::Failed) {
        LogWarning(std::string("Invalid status: wbStatus = ") + StatusName(e.wbStatus) +
                   " : lcStatus = " + StatusName(e.lcStatus));
        return;
    }
    e.wbStatus = LDStatus::Start;
    e.webRequest = engine::Http::Current().Get(e.url);
}

void Loader::UpdateEntry(LDInfo& e) {
    if (e.lcStatus == LDStatus::Start) {
        UpdateRequest(e, e.lcStatus, e.lcRequest);
    } else if (e.wbStatus == LDStatus::Start) {
        UpdateRequest(e, e.wbStatus, e.webRequest);
        // The cache is written only after the web side succeeded, so content that "accept" refused
        // never reaches it.
        if (e.wbStatus == LDStatus::Success && !e.localId.empty()) WriteCache(e);
    } else {
        LogWarning("Invalid state!");
    }
}

// "side" refers to one of the entry's own two status fields, so the same code finishes a cache
// read and a download. An unfinished request only refreshes the progress and reports it.
void Loader::UpdateRequest(LDInfo& e, LDStatus& side, std::shared_ptr<engine::HttpRequest>& request) {
    if (!request) {
        side = LDStatus::Failed;
        return;
    }
    if (!request->isDone()) {
        RefreshProgress(e);
        Fire(e.onProgress, e);
        return;
    }
    if (request->isError()) {
        side = LDStatus::Failed;
        e.errorMessage = request->error();
        return;
    }
    // The address tells which side is being updated. Only downloads are put to "accept" here;
    // ReadFromCache does that itself for cached bytes and text.
    bool web = &side == &e.wbStatus;
    if (web && e.accept && !e.accept(request->text())) {
        side = LDStatus::Failed;
        e.errorMessage = "Unexpected content";
        return;
    }
    side = LDStatus::Success;
    switch (e.dataType) {
        case DataType::Text:
            e.loadedData = request->text();
            break;
        case DataType::Bytes:
            e.loadedData = request->bytes();
            break;
        case DataType::Texture:
        case DataType::AudioClip: {
            auto& decoders = State().decoders;
            auto it = decoders.find(e.dataType);
            try {
                if (it == decoders.end() || !it->second)
                    throw std::runtime_error(std::string("no decoder for ") + KindName(e.dataType));
                auto handle = it->second(request->text());
                if (e.dataType == DataType::Texture)
                    e.loadedData = Texture{std::move(handle)};
                else
                    e.loadedData = AudioClip{std::move(handle)};
            } catch (const std::exception& ex) {
                LogWarning(ex.what());
            }
            break;
        }
        case DataType::None:
            LogWarning(std::string("Unsupported dataType: ") + KindName(e.dataType));
            break;
    }
}

void Loader::WriteCache(LDInfo& e) {
    const fs::path* path = e.localPath();
    if (!path) return;
    std::string error;
    // The request is complete here: the file is replaced in one step, so a
    // crash never leaves half a file under the id.
    if (!engine::WriteFileAtomic(*path, e.webRequest->text(), &error)) {
        LogWarning("Write cache error: " + e.url + "\n" + path->string() + "\n" + error);
        return;
    }
    // Recorded after the file is in place. If the run ends between the two, the file has no record
    // and is fetched again, whereas the other order could list a file that isn't there.
    if (fvManager()) fvManager()->Write(e.localId, e.version);
}

// ---- groups ----

Loader::LDGroupPtr Loader::CreateGroup(std::function<void(LDGroup&)> onComplete) {
    auto g = std::make_shared<LDGroup>();
    g->onComplete = std::move(onComplete);
    State().allGroups.push_back(g);
    // Checked once in the next step even if no entry ever reports, so a group
    // with nothing to load (or only refused URLs) completes instead of
    // holding its caller forever.
    g->Refresh();
    return g;
}

// Takes over the entry's three callbacks, replacing those set before, so a caller reads results
// from the group's list or its onComplete. They hold the group weakly; a strong pointer would form
// a cycle from group to entry to callback and back.
Loader::LDGroup& Loader::LDGroup::Add(LDInfoPtr item) {
    if (item) {
        std::weak_ptr<LDGroup> self = weak_from_this();
        auto update = [self](LDInfo&) {
            if (auto g = self.lock()) g->Refresh();
        };
        item->onProgress = update;
        item->onComplete = update;
        item->onError = update;
    } else {
        // A null entry, such as LoadKind's result for a refused URL, becomes a failed placeholder,
        // so the counts still add up to the list size and the group can complete.
        item = std::make_shared<LDInfo>();
        item->lcStatus = LDStatus::Failed;
        item->wbStatus = LDStatus::Failed;
    }
    list.push_back(std::move(item));
    return *this;
}

void Loader::LDGroup::Refresh() {
    // Many entries may report in one step; the flag reduces that to one Check in the next step.
    if (_needRefresh) return;
    _needRefresh = true;
    std::weak_ptr<LDGroup> self = weak_from_this();
    CallNextFrame(
        [self] {
            if (auto g = self.lock()) g->Check();
        },
        this);
}

void Loader::LDGroup::Check() {
    // Cleared first, so a report arriving from here on can schedule a new check.
    _needRefresh = false;
    nLoading = nSuccess = nFailed = 0;
    float sum = 0;
    for (auto& e : list) {
        if (e->isSuccess())
            ++nSuccess;
        else if (e->isFailed())
            ++nFailed;
        else if (e->isLoading())
            ++nLoading;
        sum += e->progress;
    }
    // The plain average of the entries: 1, 0.5, 0 and 0 give 0.375. Failed requests are reported
    // with 0, so three successes and one failure end at 0.75; completion is judged by the counts,
    // not by this value.
    progress = list.empty() ? 1.0f : sum / static_cast<float>(list.size());
    // An empty list gives 0 equal to 0 and completes at once, so entries have to be added before
    // the step that runs this check.
    if (nSuccess + nFailed != static_cast<int>(list.size())) return;
    // Done: the loader lets it go (its caller may still hold it).
    std::erase_if(State().allGroups, [this](const LDGroupPtr& g) { return g.get() == this; });
    if (onComplete) {
        // Moved out before the call, so a later check of the same group can't run it again. The
        // delayed call in Refresh holds the group, which keeps it alive after it left allGroups.
        auto callback = std::exchange(onComplete, nullptr);
        callback(*this);
    }
}

}  // namespace corelib
