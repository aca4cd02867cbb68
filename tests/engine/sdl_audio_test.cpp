/*
 * Checks sound playback through SDL and the recording version that tests use in its place. Both
 * load a file into a shared sound, play it on a numbered channel and report its end through
 * onComplete. That report waits for pump(), so a test stops or finishes a channel, sees that
 * nothing was heard yet, then pumps. A play that cannot happen returns channel 0.
 */
#include "engine/sdl/sdl_audio.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/testing/recording_audio.hpp"
#include "tests/support/paths.hpp"

namespace {

using engine::audio::SdlAudio;

const std::string tapSound() {
    return testsupport::assetsDir() + "/sounds/tap.mp3";
}

TEST(SdlAudio, PlaysOnFreeChannelsAndReportsStopsOnThePump) {
    SdlAudio audio;
    ASSERT_TRUE(audio.enabled()) << "tests run with SDL_AUDIODRIVER=dummy";
    auto sound = audio.load(tapSound());
    ASSERT_TRUE(sound);
    std::vector<std::pair<int, bool>> ended;
    auto record = [&](int channel, bool completed) { ended.emplace_back(channel, completed); };

    // With loops at -1 the sound repeats without end, so neither channel can finish by itself
    // during the test. A stopped channel reports completed as false.
    const int looping = audio.play(sound, {.volume = 0.5, .loops = -1, .onComplete = record});
    const int other = audio.play(sound, {.volume = 1, .loops = -1, .onComplete = record});
    EXPECT_GE(looping, 1);
    EXPECT_NE(other, looping);
    EXPECT_TRUE(audio.isPlaying(looping));
    EXPECT_TRUE(audio.busy());

    audio.stop(looping);
    EXPECT_TRUE(ended.empty()) << "completions run on the loop";
    audio.pump();
    EXPECT_EQ(ended, (std::vector<std::pair<int, bool>>{{looping, false}}));
    EXPECT_FALSE(audio.isPlaying(looping));
    EXPECT_TRUE(audio.isPlaying(other));
    // The callbacks refer to a local that is destroyed before the audio object, so both channels
    // are stopped and pumped before the test ends.
    audio.stop(other);
    audio.pump();
    EXPECT_FALSE(audio.busy());
}

TEST(SdlAudio, PlayingChannelHoldsTheSoundUntilItStops) {
    SdlAudio audio;
    ASSERT_TRUE(audio.enabled());
    auto sound = audio.load(tapSound());
    std::weak_ptr<const engine::audio::Sound> watch = sound;
    const int channel = audio.play(sound, {.loops = -1});
    // From here the channel holds the last owning reference, since a weak_ptr keeps nothing alive.
    // It lets go after the stop has been pumped.
    sound.reset();
    EXPECT_FALSE(watch.expired());
    audio.stop(channel);
    audio.pump();
    EXPECT_TRUE(watch.expired());
}

TEST(SdlAudio, MissingFileLoadsNothingAndPlaysNothing) {
    SdlAudio audio;
    auto sound = audio.load(testsupport::assetsDir() + "/sounds/no-such-sound.mp3");
    EXPECT_FALSE(sound);
    EXPECT_EQ(audio.play(sound, {}), 0);
    // Channel 0 is what a failed play returns, so callers may pass it back; stopping it, or a
    // channel that plays nothing, has to do no harm.
    audio.stop(0);
    audio.stop(99);
}

TEST(SdlAudio, WithoutADeviceSoundIsOffQuietly) {
    // Copied into a string because a later setenv may invalidate the pointer that getenv returned.
    const std::string saved = std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "";
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        SdlAudio audio;
        EXPECT_FALSE(audio.enabled());
        EXPECT_FALSE(audio.load(tapSound()));
        audio.pump();
        EXPECT_FALSE(audio.busy());
    }
    ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    // Built after the inner block has destroyed the disabled object and the variable has been put
    // back, so a failed start must not spoil a later one.
    SdlAudio after;
    EXPECT_EQ(after.enabled(), !saved.empty());
}

TEST(SdlAudio, OnlyOneMixerOpenAtATime) {
    SdlAudio first;
    SdlAudio second;
    EXPECT_TRUE(first.enabled());
    // The second object does not share the first one's mixer; it stays disabled, so a test needs
    // its earlier SdlAudio destroyed before it builds another.
    EXPECT_FALSE(second.enabled());
}

TEST(RecordingAudio, RecordsPlaysAndEndsChannelsOnThePump) {
    engine::testing::RecordingAudio audio;
    auto sound = audio.load(tapSound());
    ASSERT_TRUE(sound);
    EXPECT_FALSE(audio.load("/no/such/sound.mp3"));
    std::vector<std::pair<int, bool>> ended;
    const int channel = audio.play(sound, {.volume = 0.5, .onComplete = [&](int c, bool done) {
                                               ended.emplace_back(c, done);
                                           }});
    ASSERT_EQ(audio.played().size(), 1u);
    EXPECT_EQ(audio.played()[0].file, tapSound());
    EXPECT_EQ(audio.played()[0].volume, 0.5);
    // finish() ends the channel as if the sound had played through, hence completed is true here.
    audio.finish(channel);
    EXPECT_TRUE(ended.empty());
    audio.pump();
    EXPECT_EQ(ended, (std::vector<std::pair<int, bool>>{{channel, true}}));

    audio.setEnabled(false);
    // While disabled, a play returns 0 and leaves no entry in the record.
    EXPECT_EQ(audio.play(sound, {}), 0);
    EXPECT_EQ(audio.played().size(), 1u);
}

}  // namespace
