/*
 * Fills collectors directly in code and checks how they order, look up and draw their items. A
 * collector sorts its list and indexes the names on first use or on Refresh, warning about empty
 * and duplicate entries as it goes. The lookups then work on that index, so positions refer to the
 * sorted names and not to the order in which the list was filled.
 */
#include "corelib/collections.h"

#include <set>
#include <stdexcept>

#include "support/game_test.h"

namespace {

using corelib::SoundCollector;
using corelib::StringCollector;
using engine::AudioClip;
using testing_support::GameTest;

class CollectionsTest : public GameTest {
protected:
    // Makes a new clip on each call, so two calls with one name give two distinct objects, as the
    // duplicate test needs.
    AudioClip* Clip(const std::string& name) {
        clips_.push_back(std::make_unique<AudioClip>(name, 100, std::vector<float>(10, 0.1f)));
        return clips_.back().get();
    }
    // Owns the clips, because the tests keep and compare raw pointers to them. Unique pointers
    // keep a clip's address stable when the vector grows.
    std::vector<std::unique_ptr<AudioClip>> clips_;
};

TEST_F(CollectionsTest, DuplicatesWarnOnceAndTheFirstByPositionWins) {
    SoundCollector sfx("Sfx");
    AudioClip* first = Clip("Jump");
    // The null is reported at 3, its position before sorting. Of the two Jump clips, the one at
    // position 1 must win over the one at 2, so the sort may not swap equal names.
    sfx.list = {Clip("Shoot"), first, Clip("Jump"), nullptr};
    EXPECT_EQ(sfx.Get("Jump"), first);
    EXPECT_EQ(log_.Texts(engine::LogLevel::Warning),
              (std::vector<std::string>{"Sfx Duplicated asset with name: Jump", "Sfx Asset is null at: 3"}));
    EXPECT_EQ(sfx.Get("Nope"), nullptr);
    ASSERT_EQ(sfx.list.size(), 4u);
    EXPECT_EQ(sfx.list[0]->name(), "Jump") << "sorted by name, empty entries last";
    EXPECT_EQ(sfx.list[2]->name(), "Shoot");
    EXPECT_FALSE(sfx.list[3]);
}

TEST_F(CollectionsTest, IndexOfIsThePositionInAlphabeticalOrder) {
    SoundCollector sfx("Sfx");
    sfx.list = {Clip("shoot"), Clip("Cash"), Clip("jump"), Clip("Typing")};
    struct Case {
        const char* id;
        int index;
    };
    // Sorting ignores case, as jump comes before Typing, but lookup does not: "cash" misses Cash
    // and gives -1.
    for (const Case& c : {Case{"Cash", 0}, Case{"jump", 1}, Case{"shoot", 2}, Case{"Typing", 3}, Case{"", -1},
                          Case{"Missing", -1}, Case{"cash", -1}})
        EXPECT_EQ(sfx.IndexOf(c.id), c.index) << c.id;
    EXPECT_EQ(sfx.GetIdAt(2), "shoot");
    // Four items have positions 0 to 3, so 4 is the first one out of range.
    EXPECT_THROW(sfx.GetIdAt(4), std::out_of_range);
}

TEST_F(CollectionsTest, GetRandom) {
    SoundCollector empty("Empty");
    EXPECT_EQ(empty.GetRandom(), nullptr);
    EXPECT_TRUE(log_.Has(engine::LogLevel::Warning, "Sound Collector null"));
    SoundCollector one("One");
    AudioClip* only = Clip("Only");
    one.list = {only};
    for (int i = 0; i < 20; ++i) EXPECT_EQ(one.GetRandom(), only);
    SoundCollector two("Two");
    two.list = {Clip("a"), Clip("b")};
    std::set<AudioClip*> seen;
    // With two equally likely clips, the chance that 200 draws miss one is about 2 in 2^200, so a
    // failure means the draw is wrong.
    for (int i = 0; i < 200; ++i) seen.insert(two.GetRandom());
    EXPECT_EQ(seen.size(), 2u) << "both come up";
}

TEST_F(CollectionsTest, StringCollectionsSortByCodeAndSkipEmptyNames) {
    StringCollector names("Typing");
    // Position 2 in the warning is again the one before sorting. Unlike a null clip, the empty
    // string sorts to the front.
    names.list = {"typing_b", "Typing_a", "", "typing_b"};
    names.Refresh();
    EXPECT_EQ(log_.Texts(engine::LogLevel::Warning),
              (std::vector<std::string>{"Typing Asset is null at: 2",
                                        "Typing Duplicated asset with name: typing_b"}));
    EXPECT_EQ(names.list, (std::vector<std::string>{"", "Typing_a", "typing_b", "typing_b"}));
    // The index skips the empty name and counts a duplicate once: Typing_a is 0 and typing_b is 1,
    // although typing_b stands at position 2 of the sorted list.
    EXPECT_EQ(names.IndexOf("typing_b"), 1);
    EXPECT_EQ(names.IndexOf(""), -1);
    EXPECT_EQ(names.Get("Typing_a"), "Typing_a");
    EXPECT_EQ(names.Get("none"), std::nullopt);
}

}  // namespace
