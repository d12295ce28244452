/*
 * Looks up clips by name in ordered collections and plays them either as one-shot effects or
 * through a pooled audio source per music track. The static calls reach the live component through
 * a slot in the current engine context, which Awake fills and OnDestroy clears. Music takes two
 * steps: SetMusic finds the clip and creates or reuses the pooled source, then PlayMusic starts
 * it. Pausing, stopping and volume changes only find sources already in the pool, so they do
 * nothing for a track that was never set up.
 */
#include "services/sound/easy_sound.h"

#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/tween/tween.h"

namespace services {
namespace {

struct EasySoundInstance {
    engine::WeakRef<EasySound> one;
};

EasySoundInstance& Slot() {
    return engine::Context::Current().Get<EasySoundInstance>();
}

// The first clip named `name` over the collections, in order.
engine::AudioClip* FindIn(const std::vector<engine::WeakRef<corelib::SoundCollector>>& collections,
                          std::string_view name, bool& missingItem) {
    // Tells the caller why the result is null: true means a dead entry ended the search, false
    // means no clip has that name. A dead entry counts only if the search gets that far; with a
    // match in the first collection and a dead second one, the clip is still returned.
    missingItem = false;
    for (auto& ref : collections) {
        corelib::SoundCollector* c = ref.get();
        if (!c) {
            missingItem = true;
            return nullptr;
        }
        for (auto& clip : c->list)
            if (engine::AudioClip* a = clip.get(); a && a->name() == name) return a;
    }
    return nullptr;
}

}  // namespace

EasySound* EasySound::Current() {
    return Slot().one.get();
}

void EasySound::Awake() {
    auto& slot = Slot();
    // The first live instance keeps the slot. A later one removes only its own component, leaving
    // its game object in place, and returns before it can be made persistent.
    if (slot.one && slot.one.get() != this) {
        gameObject().world().Destroy(*this);
        return;
    }
    slot.one = this;
    gameObject().world().DontDestroyOnLoad(gameObject());
}

void EasySound::OnDestroy() {
    // A rejected duplicate also ends up here, so the slot is cleared only by the instance that
    // holds it.
    if (Slot().one.get() == this) Slot().one = nullptr;
}

namespace {

std::vector<engine::WeakRef<corelib::SoundCollector>> Collections(engine::FieldValue& v) {
    std::vector<engine::WeakRef<corelib::SoundCollector>> out;
    for (auto& item : v.Items()) {
        engine::Object* found = item->Asset();
        auto* collection = dynamic_cast<corelib::SoundCollector*>(found);
        if (!collection) item->Fail("asset '" + found->name() + "' is not a SoundCollector");
        out.emplace_back(collection);
    }
    return out;
}

}  // namespace

void EasySound::Declare(engine::ComponentType<EasySound>& t) {
    t.Custom("sounds", engine::FieldKind::List,
             [](EasySound& s, engine::FieldValue& v) { s.sounds = Collections(v); });
    t.Custom("music", engine::FieldKind::List, [](EasySound& s, engine::FieldValue& v) {
        // A null value leaves the optional empty, which GetMusic reports differently from a list
        // that is present but lacks the track.
        if (v.IsNull())
            s.music.reset();
        else
            s.music = Collections(v);
    });
    t.Custom("masterGroup", engine::FieldKind::String, [](EasySound& s, engine::FieldValue& v) {
        std::string name = v.String();
        engine::AudioMixer* mixer = engine::AudioSystem::Current().mixer();
        s.masterGroup = mixer ? mixer->FindGroup(name) : nullptr;
        // Having no mixer at all ends in this same failure, since the group is null in both cases.
        if (!s.masterGroup) v.Fail("the game's mixer has no group '" + name + "'");
    });
}

engine::AudioClip* EasySound::GetSound(std::string_view name) const {
    if (sounds.empty()) {
        engine::LogWarning("List Sound Colection is null!");
        return nullptr;
    }
    bool missing = false;
    engine::AudioClip* clip = FindIn(sounds, name, missing);
    if (missing) {
        engine::LogWarning("Missing item in Sound Colection!");
        return nullptr;
    }
    if (!clip) engine::LogWarning("Don't have sound with name : " + std::string(name));
    return clip;
}

engine::AudioClip* EasySound::GetMusic(std::string_view name) const {
    if (!music) {
        engine::LogWarning("List music is null!");
        return nullptr;
    }
    bool missing = false;
    engine::AudioClip* clip = FindIn(*music, name, missing);
    if (missing) {
        engine::LogWarning("Missing item in Sound Colection!");
        return nullptr;
    }
    if (!clip) engine::LogWarning("Don't have music with name : " + std::string(name));
    return clip;
}

// Finds the pooled source whose game object bears the track's name, so renaming that object would
// detach it from its track. With autoAdd a miss creates a child object under this one; without it
// a miss returns null.
engine::AudioSource* EasySound::GetMusicControl(std::string_view name, bool autoAdd) {
    // Dropping expired references first lets the loop below dereference each entry without a null
    // check.
    std::erase_if(poolMBG, [](const engine::WeakRef<engine::AudioSource>& s) { return !s; });
    for (auto& s : poolMBG)
        if (s->gameObject().name() == name && !s->gameObject().destroyed()) return s.get();
    if (!autoAdd) return nullptr;
    auto& obj = gameObject().world().CreateObject(std::string(name), &gameObject());
    obj.transform().localPosition = glm::vec3(0);
    obj.transform().localRotation = glm::quat(1, 0, 0, 0);
    auto& source = obj.AddComponent<engine::AudioSource>();
    poolMBG.emplace_back(&source);
    return &source;
}

engine::AudioSource* EasySound::SetMusic(std::string_view name, float volume, bool isLoop,
                                         engine::AudioMixerGroup* mixerGroup) {
    EasySound* self = Current();
    if (!self) return nullptr;
    engine::AudioClip* clip = self->GetMusic(name);
    if (!clip) return nullptr;
    engine::AudioSource* source = self->GetMusicControl(name, true);
    source->clip = clip;
    // A reused source may still be playing; it is silenced here and stays so until PlayMusic is
    // called.
    source->Stop();
    source->spatialBlend = 0;
    source->loop = isLoop;
    source->volume = volume;
    source->outputAudioMixerGroup = mixerGroup ? mixerGroup : self->masterGroup;
    return source;
}

bool EasySound::PlayMusic(std::string_view name) {
    EasySound* self = Current();
    if (!self) return false;
    if (!self->GetMusic(name)) {
        engine::LogWarning("EasySound: not found clip: " + std::string(name));
        return false;
    }
    engine::AudioSource* source = self->GetMusicControl(name, false);
    if (!source) {
        engine::LogWarning("EasySound: not setup control for: " + std::string(name));
        return false;
    }
    if (!source->isPlaying()) {
        // A paused track picks up where it was.
        source->UnPause();
        // Still not playing after UnPause means there was no paused position to resume, so the
        // track is started. A track already playing is left alone and also answers true.
        if (!source->isPlaying()) source->Play();
    }
    return true;
}

namespace {
bool PauseOrStop(std::string_view name, bool remove, bool stop) {
    EasySound* self = EasySound::Current();
    if (!self) return false;
    engine::AudioSource* source = self->GetMusicControl(name, false);
    if (!source) return false;
    if (stop)
        source->Stop();
    else
        source->Pause();
    if (remove) {
        // Taken out of the pool before its object is destroyed, so a later SetMusic for the same
        // name builds a new source.
        std::erase_if(self->poolMBG,
                      [source](const engine::WeakRef<engine::AudioSource>& s) { return s == source; });
        source->gameObject().world().Destroy(source->gameObject());
    }
    return true;
}
}  // namespace

bool EasySound::PauseMusic(std::string_view name, bool remove) {
    return PauseOrStop(name, remove, false);
}
bool EasySound::StopMusic(std::string_view name, bool remove) {
    return PauseOrStop(name, remove, true);
}

void EasySound::SetVolume(std::string_view name, float volume) {
    if (engine::AudioSource* s = GetMusicControl(name)) s->volume = volume;
}

void EasySound::SetVolumeWithBlendEff(std::string_view name, float volume, float duration) {
    engine::AudioSource* s = GetMusicControl(name);
    if (!s) return;
    engine::WeakRef<engine::AudioSource> ref(s);
    // Ends an earlier fade on this object so that two tweens don't write the volume at once. It
    // finds that fade through the target set below.
    engine::Tween::Kill(&s->gameObject());
    engine::Tween::To([ref] { return ref->volume; }, [ref](float v) { ref->volume = v; }, volume, duration)
        .SetTarget(&s->gameObject());
}

engine::AudioSource* EasySound::GetMusicControl(std::string_view name) {
    EasySound* self = Current();
    return self ? self->GetMusicControl(name, false) : nullptr;
}

bool EasySound::PlaySound(std::string_view name, bool is2DSound, engine::AudioMixerGroup* mixerGroup) {
    EasySound* self = Current();
    if (!self) return false;
    engine::AudioClip* clip = self->GetSound(name);
    // GetSound has already logged its own warning, so a miss here logs two.
    if (!clip) {
        engine::LogWarning("Missing Sound with name " + std::string(name) + ".");
        return false;
    }
    engine::AudioSource& source = engine::PlayClipOnce(*clip);
    source.spatialBlend = is2DSound ? 0.0f : 1.0f;
    source.outputAudioMixerGroup = mixerGroup ? mixerGroup : self->masterGroup;
    return true;
}

// Passing the same exceptIndex variable each time keeps an entry from playing twice in a row,
// because the chosen index is written back to it. Lists of zero or one entry leave it untouched.
void EasySound::PlayRandomSound(corelib::StringCollector& lstSoundName, int& exceptIndex) {
    int count = static_cast<int>(lstSoundName.list.size());
    if (count == 0) {
        engine::LogWarning("List sound null!!");
        return;
    }
    if (count == 1) {
        PlaySound(lstSoundName.list[0]);
        engine::LogWarning("Must have more than 1 sound to random.");
        return;
    }
    int index = corelib::detail::RandomIndex(count);
    // A draw of the excepted index moves on to the next entry, wrapping at the end: with 3 sounds
    // and exceptIndex 2, a draw of 2 becomes (2 + 1) % 3 = 0. A value outside the list, such as
    // -1, excludes nothing.
    if (index == exceptIndex) index = (index + 1) % count;
    exceptIndex = index;
    PlaySound(lstSoundName.list[static_cast<size_t>(index)]);
}

engine::AudioClip* EasySound::GetSoundClip(std::string_view name) {
    EasySound* self = Current();
    return self ? self->GetSound(name) : nullptr;
}

}  // namespace services
