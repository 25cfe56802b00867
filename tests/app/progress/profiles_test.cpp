// Several children on one device: "Who is playing?" when there are two or more, the class
// forwarding from the chosen child, the choice kept across a restart, and the grown-ups' list
// where a child is added, changed and removed (asked twice, with the name).
#include "progress/ChildrenEditor.h"
#include "progress_support.h"

using namespace progress_test;
using slate::testing::SceneFixture;

namespace {
// Clicks through the class screen, "Who is playing?" and the grown-ups' list, checking what is
// shown as well as what the record holds. Scene changes and record work finish after the click
// that starts them, so a settle comes before their results are read, and two where the class
// screen is passed through on the way. These options give each fixture its data directory: the
// restart test hands the same one to two fixtures, each in its own block, so the first is
// destroyed before the second opens it.
slate::testing::FixtureOptions app(const std::filesystem::path& dir = {}) {
    auto o = slate::testing::nullRender();
    o.dataDir = dir;
    return o;
}
} // namespace

TEST(WhoIsPlaying, OneChildChangesNothingAndTheClassScreenForwardsAsBefore) {
    SceneFixture f(app());
    ASSERT_TRUE(settle(f));
    addChild(f, "Asha", 0, "LKG");
    // 1 stands for LKG, the same class as Asha's; the next test sees UKG saved as 2.
    f.prefs().setInt("SelectedClass", 1);
    ASSERT_TRUE(f.load("ClassSelection"));
    ASSERT_TRUE(settle(f));
    EXPECT_EQ(f.engine().activeSceneName(), "LKGRealD1Demo");
    auto* picture = f.scene().find("Canvas/ChildPicture");
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(picture->activeSelf()) << "nobody to hand over to";
}

TEST(WhoIsPlaying, TwoChildrenAreAskedForAndTheChosenOnesClassIsOpenedAndRemembered) {
    // The process id keeps test processes running side by side out of each other's data, and
    // clearing the directory first makes sure the ids start afresh.
    auto dir = std::filesystem::temp_directory_path() / ("slate-who-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::int64_t ravi = 0;
    {
        SceneFixture f(app(dir));
        ASSERT_TRUE(settle(f));
        addChild(f, "Asha", 0, "LKG");
        ravi = addChild(f, "Ravi", 3, "UKG").id;
        // Deliberately not Ravi's class: finding 2 here later shows that choosing him replaced the
        // saved value.
        f.prefs().setInt("SelectedClass", 1);
        ASSERT_TRUE(f.load("ClassSelection"));
        ASSERT_TRUE(settle(f));
        ASSERT_EQ(f.engine().activeSceneName(), "WhoIsPlaying");
        ASSERT_TRUE(settle(f));
        // Asha is the first child in a new record, so her id is 1; Ravi's id is taken from
        // addChild.
        EXPECT_EQ(labelText(f, "Canvas/Children/Child1/Caption"), "Asha");
        // Ravi was added with picture 3, which is the lion; Asha's picture 0 is the cat seen
        // further down.
        EXPECT_EQ(
            part<slate::ui::Image>(f, "Canvas/Children/Child" + std::to_string(ravi) + "/Picture")->sprite,
            "cards/Animals/lion.png");
        click(f, "Canvas/Children/Child" + std::to_string(ravi));
        ASSERT_TRUE(settle(f));
        ASSERT_TRUE(settle(f)); // the class screen forwards once more
        EXPECT_EQ(f.engine().activeSceneName(), "UKGRealD");
        EXPECT_EQ(record(f).activeChild(), ravi);
        EXPECT_EQ(f.prefs().getInt("SelectedClass"), 2);
        // Asked once a run: back on the class screen it forwards straight away.
        ASSERT_TRUE(f.load("ClassSelection"));
        ASSERT_TRUE(settle(f));
        EXPECT_EQ(f.engine().activeSceneName(), "UKGRealD");
        // The class screen's small picture is the child playing; it hands over to the next one.
        ASSERT_TRUE(f.scene().find("Canvas/ChildPicture")->activeSelf());
        EXPECT_EQ(part<slate::ui::Image>(f, "Canvas/ChildPicture/Icon")->sprite, "cards/Animals/lion.png");
        click(f, "Canvas/ChildPicture");
        ASSERT_TRUE(settle(f));
        ASSERT_EQ(f.engine().activeSceneName(), "WhoIsPlaying");
        ASSERT_TRUE(settle(f));
        click(f, "Canvas/Children/Child1");
        ASSERT_TRUE(settle(f));
        ASSERT_TRUE(settle(f));
        EXPECT_EQ(f.engine().activeSceneName(), "LKGRealD1Demo");
        EXPECT_EQ(part<slate::ui::Image>(f, "Canvas/ChildPicture/Icon")->sprite, "cards/Animals/cat.png");
        EXPECT_NE(record(f).activeChild(), ravi);
        click(f, "Canvas/ChildPicture"); // back to Ravi for the restart below
        ASSERT_TRUE(settle(f));
        ASSERT_TRUE(settle(f));
        click(f, "Canvas/Children/Child" + std::to_string(ravi));
        ASSERT_TRUE(settle(f));
        ASSERT_TRUE(settle(f));
        EXPECT_EQ(record(f).activeChild(), ravi);
    }
    {
        SceneFixture f(app(dir));
        ASSERT_TRUE(settle(f));
        // Nothing was chosen in this run, so the id can only come from what the first run stored
        // in the directory.
        EXPECT_EQ(record(f).activeChild(), ravi);
    }
    std::filesystem::remove_all(dir);
}

TEST(ChildrenScreen, AChildIsAddedNamedAndGivenAnotherPictureAndClass) {
    SceneFixture f(app());
    ASSERT_TRUE(settle(f));
    addChild(f, "Asha", 0, "");
    ASSERT_TRUE(f.load("Children"));
    ASSERT_TRUE(settle(f));
    click(f, "Canvas/AddChild");
    ASSERT_TRUE(settle(f));
    ASSERT_EQ(record(f).children().size(), 2u);
    // The new child gets a picture nobody has.
    EXPECT_EQ(record(f).children()[1].picture, 1);
    EXPECT_EQ(labelText(f, "Canvas/List/Viewport/Content/Child1/Class/Caption"), "No class yet");
    auto* name = part<slate::ui::InputField>(f, "Canvas/List/Viewport/Content/Child2/Name");
    ASSERT_NE(name, nullptr);
    ASSERT_TRUE(name->isActiveAndEnabled());
    ASSERT_TRUE(name->isInteractable());
    // The name is entered as on a device: focus, text, then leaving the field. It is checked in
    // the record only after the settles that follow.
    name->activate();
    ASSERT_TRUE(name->isFocused());
    name->setText("Ravi");
    name->deactivate();
    // One tap moves on by one: the picture from 1 to 2, and below it the class from none to
    // Nursery.
    click(f, "Canvas/List/Viewport/Content/Child2/Picture");
    ASSERT_TRUE(settle(f));
    click(f, "Canvas/List/Viewport/Content/Child2/Class");
    ASSERT_TRUE(settle(f));
    const auto& kid = record(f).children()[1];
    EXPECT_EQ(kid.name, "Ravi");
    EXPECT_EQ(kid.picture, 2);
    EXPECT_EQ(kid.grade, "Nursery");
    EXPECT_EQ(labelText(f, "Canvas/List/Viewport/Content/Child2/Class/Caption"), "Nursery");
}

TEST(ChildrenScreen, RemovingAChildIsAskedTwiceWithItsNameAndNoKeepsIt) {
    SceneFixture f(app());
    ASSERT_TRUE(settle(f));
    auto asha = addChild(f, "Asha", 0, "LKG");
    addChild(f, "Ravi", 1, "UKG");
    // Makes the event written next Asha's, and lets the end of the test check that removing the
    // active child clears the choice.
    record(f).setActiveChild(asha.id);
    slate::record::write(f.engine(), slate::record::modelViewed("Lion"));
    ASSERT_TRUE(f.load("Children"));
    ASSERT_TRUE(settle(f));

    click(f, "Canvas/List/Viewport/Content/Child1/Remove");
    EXPECT_EQ(labelText(f, "Canvas/Confirm/Card/Text"),
              "Remove Asha and everything Asha has learnt on this device?");
    click(f, "Canvas/Confirm/Card/No");
    EXPECT_FALSE(f.scene().find("Canvas/Confirm")->activeInHierarchy());
    ASSERT_TRUE(settle(f));
    EXPECT_EQ(record(f).children().size(), 2u);

    click(f, "Canvas/List/Viewport/Content/Child1/Remove");
    click(f, "Canvas/Confirm/Card/Yes");
    // The second question reuses the same card and the same Yes button; only the text changes, so
    // the text is what tells the two steps apart.
    EXPECT_EQ(labelText(f, "Canvas/Confirm/Card/Text"), "Really remove Asha? This cannot be undone.");
    ASSERT_TRUE(settle(f));
    EXPECT_EQ(record(f).children().size(), 2u); // not before the second yes
    click(f, "Canvas/Confirm/Card/Yes");
    ASSERT_TRUE(settle(f));
    ASSERT_EQ(record(f).children().size(), 1u);
    EXPECT_EQ(record(f).children()[0].name, "Ravi");
    // 0 means that no child is active: Ravi is not put in Asha's place although he is the only one
    // left.
    EXPECT_EQ(record(f).activeChild(), 0);
    // 99 is both the starting value and the fallback, so a query that failed or never ran cannot
    // pass for an empty table.
    std::size_t events = 99;
    record(f).run<std::size_t>(
        [](slate::record::RecordStore& s) { return s.db().select("SELECT * FROM LearningEvent").size(); },
        [&](const slate::storage::Outcome<std::size_t>& o) { events = o.value.value_or(99); });
    ASSERT_TRUE(settle(f));
    // The whole table is counted, which works because the one event written belonged to Asha.
    EXPECT_EQ(events, 0u);
}
