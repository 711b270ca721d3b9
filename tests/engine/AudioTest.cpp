// Audio sources: overlapping one-shots, a looping clip, and silence while switched off, as the
// native audio log records them.
#include "engine/AssetLibrary.h"
#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/AudioTypes.h"
#include "engine/Platform.h"
#include "engine/Reflection.h"
#include "engine/SceneLoader.h"
#include "engine/World.h"
#include "engine/native/AudioLog.h"

#include "tests/support/MessageOf.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::AudioClip;
using engine::AudioSource;
using Lines = std::vector<std::string>;

// Tests reach the audio code through the world: a source plays a clip, Step moves the clock on,
// and the log installed as the platform's audio gathers timed lines to compare with. Member order
// matters, since destruction runs in reverse: the world goes first, then the library that owns the
// clips, and the log last.
class AudioTest : public testing::Test {
protected:
    void SetUp() override {
        engine::Platform::SetAudio(&log);
        click = &library.Add("Click", std::make_unique<AudioClip>());
        click->length = 0.5f;
        music = &library.Add("Theme", std::make_unique<AudioClip>());
        music->length = 2.0f;
    }
    // Runs before the fixture's members are destroyed, so the platform no longer points at the log
    // by the time the log goes away.
    void TearDown() override { engine::Platform::SetAudio(nullptr); }

    // The fields are set inside the callback because a source with a clip starts by itself: the
    // looping test expects "0.000 loop Theme on Music" without calling Play. A null clip gives a
    // source that only carries one-shots.
    AudioSource& Source(const std::string& name, AudioClip* own, bool loop) {
        return world.CreateObject(name).AddComponentWith<AudioSource>([&](AudioSource& s) {
            s.clip = own;
            s.loop = loop;
        });
    }
    // The lines written since the last call.
    Lines Take() {
        // Copies from the first unread line to the end, then moves the mark. With two lines logged
        // and seen at 0 it returns both and sets seen to 2; calling again at once gives an empty
        // list. The cast is there because iterator offsets are signed while seen is not.
        Lines taken(log.lines().begin() + static_cast<std::ptrdiff_t>(seen), log.lines().end());
        seen = log.lines().size();
        return taken;
    }

    engine::AudioLog log;
    std::size_t seen = 0;
    engine::AssetLibrary library;
    AudioClip* click = nullptr;
    AudioClip* music = nullptr;
    engine::World world;
};

TEST_F(AudioTest, OneShotsOverlapAndEndAfterTheirLength) {
    AudioSource& sfx = Source("SFX", nullptr, false);
    sfx.PlayOneShot(click);
    world.Step(0.25f);
    sfx.PlayOneShot(click);
    EXPECT_EQ(sfx.voiceCount(), 2u) << "the second does not cut the first";
    EXPECT_FALSE(sfx.isPlaying()) << "one-shots are not the source's own clip";
    world.Step(0.3f); // 0.55 s: the first has ended by itself
    EXPECT_EQ(sfx.voiceCount(), 1u);
    // The clock is now at 0.85 s, past the second click's end at 0.25 + 0.5 = 0.75 s.
    world.Step(0.3f);
    EXPECT_EQ(sfx.voiceCount(), 0u);
    EXPECT_EQ(Take(), (Lines{"0.000 play Click on SFX", "0.250 play Click on SFX"}))
        << "no stop: they ran out";
}

TEST_F(AudioTest, DisabledSourceIsSilentAndEnablingRestartsItsMusic) {
    AudioSource& source = Source("Music", music, true); // plays on awake
    EXPECT_TRUE(source.isPlaying());
    // Two and a half lengths of the 2 s clip, so a source that ignored loop would have ended by
    // now.
    world.Step(5.0f);
    EXPECT_TRUE(source.isPlaying()) << "a loop outlasts its clip";
    source.PlayOneShot(click);

    // Switching off cuts the music and the one-shot alike, hence two stop lines at 5.000, the
    // source's own clip first.
    source.SetEnabled(false);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.voiceCount(), 0u);
    source.Play();
    source.PlayOneShot(click);
    EXPECT_EQ(source.voiceCount(), 0u) << "nothing starts while off";
    // Moves the clock to 6 s, so the restart is told apart from what happened at the cut. The
    // click does not come back with the music.
    world.Step(1.0f);

    source.SetEnabled(true);
    EXPECT_TRUE(source.isPlaying());
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(Take(),
              (Lines{"0.000 loop Theme on Music", "5.000 play Click on Music", "5.000 stop Theme on Music",
                     "5.000 stop Click on Music", "6.000 loop Theme on Music", "6.000 stop Theme on Music"}));
}

TEST_F(AudioTest, ClipsAndSourcesComeFromSceneFiles) {
    // Must come before LoadText, which finds "AudioClip" and "AudioSource" by the names used in
    // the scene text.
    engine::RegisterAudioTypes();
    engine::AssetLibrary& assets = library; // outlives the world, as the loaded source plays on
    engine::SceneLoader::LoadText(world, assets, R"({"assets": [{"id": "Song", "type": "AudioClip",
        "fields": {"length": 30}}], "objects": [{"name": "Music", "components": [{"type": "AudioSource",
        "fields": {"clip": "Song", "loop": true, "volume": 0.5}}]}]})",
                                  "good.json");
    auto* source = world.Find("Music")->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->volume, 0.5f);
    EXPECT_EQ(Take(), (Lines{"0.000 loop Song on Music"}));

    // The whole message is compared, so it has to name the file, the asset and the field as well
    // as the reason.
    EXPECT_EQ(MessageOf([&] {
                  engine::SceneLoader::LoadText(
                      world, assets,
                      R"({"assets": [{"id": "Bad", "type": "AudioClip", "fields": {"length": -1}}]})",
                      "bad.json");
              }),
              "bad.json: asset 'Bad': field 'length': a clip's length cannot be negative");
}

// What a component reads in its last hooks: the clip's length, after its library may be gone.
struct ClipReader : engine::Component {
    engine::AssetRef<AudioClip> clip;
    // Stays null until a test sets it, and the hook then writes nothing. The target must outlive
    // the component.
    float* lengthAtTeardown = nullptr;
    void OnDestroy() override {
        if (lengthAtTeardown)
            *lengthAtTeardown = clip->length;
    }
    // Only the clip is listed, so scene text can fill it; the output pointer is set by hand after
    // loading.
    static void Reflect(engine::FieldList<ClipReader>& f) { f.Add("clip", &ClipReader::clip); }
};

// Looping music sounds until its world is torn down, which cuts it. Whichever of the world and the
// asset library ends first, the cut names its clip and the last hooks read loaded assets (the
// sanitizer build reports any read of freed memory).
TEST(AudioTeardownTest, MusicPlayingAtTeardownIsCutWhicheverOfWorldAndLibraryEndsFirst) {
    engine::RegisterAudioTypes();
    engine::TypeRegistry::Instance().RegisterComponent<ClipReader>("ClipReader");
    for (const bool libraryFirst : {true, false}) {
        for (const bool loaded : {true, false}) {
            SCOPED_TRACE(std::string(libraryFirst ? "library first" : "world first") +
                         (loaded ? ", clip from a scene file" : ", clip added in code"));
            // A new log and a new world each round, so the expected times start again from 0.000.
            engine::AudioLog log;
            engine::Platform::SetAudio(&log);
            // Declared outside the inner block because the hook writes here during the world's
            // teardown. Starting at 0 means a final 30 proves that the hook ran and read the clip.
            float length = 0;
            {
                // Held by pointers so that either one can be ended first on demand.
                auto world = std::make_unique<engine::World>();
                auto library = std::make_unique<engine::AssetLibrary>();
                if (loaded) {
                    engine::SceneLoader::LoadText(*world, *library, R"({"assets": [{"id": "Theme",
                        "type": "AudioClip", "fields": {"length": 30}}], "objects": [{"name": "Music",
                        "components": [{"type": "AudioSource", "fields": {"clip": "Theme", "loop": true}},
                        {"type": "ClipReader", "fields": {"clip": "Theme"}}]}]})",
                                                  "music.json");
                    world->Find("Music")->GetComponent<ClipReader>()->lengthAtTeardown = &length;
                } else {
                    AudioClip& theme = library->Add("Theme", std::make_unique<AudioClip>());
                    world->CreateObject("Music").AddComponentWith<AudioSource>([&](AudioSource& s) {
                        s.clip = &theme;
                        s.loop = true;
                    });
                }
                world->Step(1.0f);
                // Otherwise the library lives until the end of the block, after the world's reset
                // below.
                if (libraryFirst)
                    library.reset();
                world.reset();
            }
            // Only after the world is gone, as its teardown writes the stop line, and before the
            // log itself leaves scope.
            engine::Platform::SetAudio(nullptr);
            EXPECT_EQ(log.lines(), (Lines{"0.000 loop Theme on Music", "1.000 stop Theme on Music"}));
            // Only the loaded scene has a ClipReader; in the other rounds length stays 0.
            if (loaded) {
                EXPECT_EQ(length, 30.0f) << "the world keeps what it loaded until its teardown ends";
            }
        }
    }
}

} // namespace
