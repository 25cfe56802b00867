// The rich text label: its markup (nesting, sizes, colours, what stays text) and how the runs
// are laid out and drawn (word wrap across runs, one baseline, alignment, fonts per run).
#include "ui_rig.h"

#include "support/scene_fixture.h"

#include "engine/render/frame_record.h"
#include "engine/render/null_painter.h"

using namespace uitest;

namespace {

using Run = RichLabel::Run;

// Colour and size keep the defaults of Run, so a case that doesn't mention them also checks that
// the parser left them alone.
Run run(std::string text, bool bold = false, bool italic = false) {
    Run r;
    r.text = std::move(text);
    r.bold = bold;
    r.italic = italic;
    return r;
}
// Takes and returns the run by value, so the helpers can be nested around each other.
Run colored(Run r, Color c) {
    r.hasColor = true;
    r.color = c;
    return r;
}
// With absolute set, size is a font size; without it, size is a factor on the label's own size, so
// 200% is written as 2.
Run sized(Run r, float size, bool absolute) {
    r.size = size;
    r.absoluteSize = absolute;
    return r;
}

// The name becomes part of the test's name, so it must be unique and hold only letters and digits.
struct ParseCase {
    const char* name;
    std::string markup;
    std::vector<Run> runs;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ParseCase. Without it a failure would print the raw bytes of the case.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}
class Markup : public ::testing::TestWithParam<ParseCase> {};

TEST_P(Markup, SplitsIntoRunsOfOneLook) {
    const ParseCase& c = GetParam();
    auto got = RichLabel::parse(c.markup);
    // An assert, because the loop below indexes both lists by the same i.
    ASSERT_EQ(got.size(), c.runs.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].text, c.runs[i].text);
        EXPECT_EQ(got[i].bold, c.runs[i].bold);
        EXPECT_EQ(got[i].italic, c.runs[i].italic);
        EXPECT_EQ(got[i].hasColor, c.runs[i].hasColor);
        // The colour counts only when the run has one of its own; otherwise its value carries no
        // meaning and is not compared.
        if (c.runs[i].hasColor) {
            EXPECT_EQ(got[i].color, c.runs[i].color);
        }
        EXPECT_FLOAT_EQ(got[i].size, c.runs[i].size);
        EXPECT_EQ(got[i].absoluteSize, c.runs[i].absoluteSize);
    }
}

// The same colour as #E0529B in the markup of the cases below.
const Color kPink = Color::rgb255(0xE0, 0x52, 0x9B);

// Nested percentages multiply: 200% around 50% gives 2 * 0.5 = 1, the default, so "y" is expected
// as a plain run. Inside an absolute 80, 50% gives an absolute 40. A tag that is unknown or has a
// bad value stays in the text as typed and joins the run around it, while a valid closer with
// nothing open vanishes. Named colours are the toolkit's own shades, so "green" is not pure green.
INSTANTIATE_TEST_SUITE_P(
    Cases, Markup,
    ::testing::Values(
        ParseCase{"Plain", "apple", {run("apple")}},
        ParseCase{
            "BoldInTheMiddle", "an <b>apple</b> a day", {run("an "), run("apple", true), run(" a day")}},
        ParseCase{"Nested",
                  "<b>big <i>red</i></b> ball",
                  {run("big ", true), run("red", true, true), run(" ball")}},
        ParseCase{"HexColour", "<color=#E0529B>a</color>pple", {colored(run("a"), kPink), run("pple")}},
        ParseCase{"HexWithAlphaAndQuotes",
                  "<color=\"#FF000080\">x</color>",
                  {colored(run("x"), Color::rgb255(255, 0, 0, 128))}},
        ParseCase{"NamedColourAnyCase",
                  "<COLOR=Green>go</color>",
                  {colored(run("go"), Color::rgb255(0x2F, 0xA6, 0x5E))}},
        ParseCase{"InnerColourWins",
                  "<color=red>a<color=#E0529B>b</color>c</color>",
                  {colored(run("a"), Color::rgb255(0xE5, 0x39, 0x35)), colored(run("b"), kPink),
                   colored(run("c"), Color::rgb255(0xE5, 0x39, 0x35))}},
        ParseCase{"AbsoluteSize", "<size=120>A</size>a", {sized(run("A"), 120, true), run("a")}},
        ParseCase{"PercentOfTheSizeAround",
                  "<size=200%>x<size=50%>y</size></size>",
                  {sized(run("x"), 2, false), run("y")}},
        ParseCase{"PercentOfAnAbsoluteSize",
                  "<size=80>x<size=50%>y</size></size>",
                  {sized(run("x"), 80, true), sized(run("y"), 40, true)}},
        ParseCase{"UnknownTagIsText", "<u>hi</u>", {run("<u>hi</u>")}},
        ParseCase{"BadValuesAreText",
                  "<size=big>a<color=#12>b<size=-3>c",
                  {run("<size=big>a<color=#12>b<size=-3>c")}},
        ParseCase{"LoneAngleBrackets", "3 < 4 and 5 > 2", {run("3 < 4 and 5 > 2")}},
        ParseCase{"AngleBeforeATag", "a<<b>c</b>", {run("a<"), run("c", true)}},
        ParseCase{"StrayClosersAreDropped", "</b>x</color></size>", {run("x")}},
        ParseCase{"OpenTagRunsToTheEnd", "<i>still", {run("still", false, true)}},
        ParseCase{"EmptyTagsLeaveNoRun", "<b></b>x", {run("x")}},
        ParseCase{"Devanagari",
                  "<color=#E0529B><b>अ</b></color>नार",
                  {colored(run("अ", true), kPink), run("नार")}}),
    [](const auto& info) { return std::string(info.param.name); });

// Follows the same rule as parse: the unknown <u> is kept, and <size=10> goes even though it is
// never closed.
TEST(RichLabelText, PlainTextDropsOnlyTheTags) {
    EXPECT_EQ(RichLabel::plainText("<b>A</b> <u>is</u> <color=red>for</color> <size=10>apple"),
              "A <u>is</u> for apple");
}

// A rig with one label in the middle of a 1080 x 1920 canvas, so a 600 x 300 box covers x 240 to
// 840 and y 810 to 1110.
struct Laid {
    Rig rig;
    RichLabel* label = nullptr;
    explicit Laid(const std::string& text, Vec2 size, float fontSize = 40,
                  TextAnchor align = TextAnchor::MiddleCenter, bool wrap = true) {
        RectTransform* rt =
            rig.rect("Label", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
        label = rt->gameObject().addComponent<RichLabel>();
        label->text = text;
        label->fontSize = fontSize;
        label->alignment = align;
        label->wrap = wrap;
        label->color = Color::black();
        rig.step();
    }
    // Draws the canvas anew into a fresh painter on each call, so a field changed after
    // construction shows in the next result. The rectangles have y down: a later line has a larger
    // y.
    std::vector<Op> only() {
        RecordingPainter p(1080, 1920);
        drawCanvas(rig, 1080, 1920, &p);
        return p.only("text");
    }
};

TEST(RichLabelLayout, WordsWrapBetweenWordsNeverInsideOneThatChangesLook) {
    // 20 px per letter at size 40: "<b>a</b>pple" is one 100 px word, wider than the box.
    Laid l("<b>a</b>pple pie", {80, 400}, 40, TextAnchor::UpperLeft);
    auto t = l.only();
    // Three pieces and not four: the space where the line breaks is not drawn.
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].what, "a");
    EXPECT_EQ(t[1].what, "pple");
    EXPECT_FLOAT_EQ(t[0].rect.y, t[1].rect.y) << "one word, one line";
    // The second run starts right where the one-letter "a" ends, with no gap at the change of
    // look.
    EXPECT_FLOAT_EQ(t[1].rect.x, t[0].rect.x + 20);
    EXPECT_EQ(t[2].what, "pie");
    EXPECT_GT(t[2].rect.y, t[0].rect.y) << "the next word goes to the next line";
    EXPECT_FLOAT_EQ(t[2].rect.x, t[0].rect.x) << "no space at the start of a line";
    // Without a content folder there is no bold file to find: the font engine emboldens.
    EXPECT_TRUE(t[0].style.bold);
    EXPECT_FALSE(t[1].style.bold);
    EXPECT_EQ(t[1].style.font, "fonts/Andika-Regular.ttf");
}

// Needs the content folder, since the choice depends on which font files exist, so it uses the
// scene fixture instead of the rig. The null backend is enough because layout() is called directly
// and only the styles are read.
TEST(RichLabelLayout, BoldTakesTheFamilysBoldFileWhenThereIsOne) {
    slate::testing::FixtureOptions o;
    o.render = platform::RenderBackend::Null;
    o.loadSceneList = false;
    slate::testing::SceneFixture f(o);
    GameObject* obj = f.emptyScene().createObject("Label");
    auto* label = obj->addComponent<RichLabel>();
    label->text = "<b>A</b><b><i>a</i></b>";
    label->font = "fonts/NotoSansDevanagari-Regular.ttf";
    render::NullPainter painter(100, 100);
    auto pieces = label->layout(painter, {0, 0, 100, 100}, 1);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].style.font, "fonts/NotoSansDevanagari-Bold.ttf");
    // The bold file already has the weight. Leaving the flag set as well would ask the font engine
    // to embolden it a second time.
    EXPECT_FALSE(pieces[0].style.bold);
    EXPECT_TRUE(pieces[1].style.italic);
    label->font = "fonts/Lohit-Devanagari.ttf"; // a face without a bold file
    // The same label again with only the font changed, so the choice has to be made on each layout
    // and not kept from the first.
    pieces = label->layout(painter, {0, 0, 100, 100}, 1);
    EXPECT_EQ(pieces[0].style.font, "fonts/Lohit-Devanagari.ttf");
    EXPECT_TRUE(pieces[0].style.bold);
}

TEST(RichLabelLayout, RunsShareABaselineAndLinesFollowTheAlignment) {
    Laid l("<size=200%>A</size>b", {600, 300});
    auto t = l.only();
    ASSERT_EQ(t.size(), 2u);
    // For text, value is the font size: 200% of 40 is 80, and the run after the closing tag is
    // back at 40.
    EXPECT_FLOAT_EQ(t[0].value, 80);
    EXPECT_FLOAT_EQ(t[1].value, 40);
    // Takes the baseline at 0.8 of each rectangle's height. The two heights differ, so runs
    // aligned by their tops or bottoms would fail here.
    EXPECT_NEAR(t[0].rect.y + 0.8f * t[0].rect.h, t[1].rect.y + 0.8f * t[1].rect.h, 0.01f);
    // Centred: the 40 + 20 px wide line sits in the middle of the 600 px box (x 240..840).
    float left = 540 - 300, width = t[0].rect.w + t[1].rect.w;
    // The line is 40 + 20 = 60 wide, so it should start at 240 + (600 - 60) / 2 = 510.
    EXPECT_NEAR(t[0].rect.x, left + (600 - width) / 2, 0.01f);

    // The box ends at x 540 + 300 = 840 and, with y down, at y 960 + 150 = 1110; the line has to
    // touch both.
    Laid right("ab", {600, 300}, 40, TextAnchor::LowerRight);
    auto r = right.only();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_NEAR(r[0].rect.x + r[0].rect.w, 840, 0.01f);
    EXPECT_NEAR(r[0].rect.y + r[0].rect.h, 960 + 150, 0.01f);
}

TEST(RichLabelLayout, LineBreaksColoursItalicsAndBestFit) {
    Laid l("one\n<i><color=#E0529B>two</color></i>", {600, 300}, 40, TextAnchor::UpperLeft);
    auto t = l.only();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_GT(t[1].rect.y, t[0].rect.y);
    EXPECT_EQ(t[1].color.r8(), 0xE0);
    EXPECT_TRUE(t[1].style.italic);
    // A run without a colour tag takes the label's own colour, which Laid sets to black.
    EXPECT_EQ(t[0].color, Color::black());

    // The 16 letters alone take 320 px at size 40 and wrapping is off, so the text can fit the 200
    // px box only by shrinking.
    Laid fit("<b>much</b> too long for it", {200, 60}, 40, TextAnchor::MiddleCenter, false);
    // Set after the constructor has already stepped; it still counts because only() draws again.
    fit.label->bestFit = true;
    fit.label->minFontSize = 10;
    auto f = fit.only();
    ASSERT_FALSE(f.empty());
    // Holds the rightmost edge over the pieces, not yet a width; the start of the first piece is
    // taken off in the check below.
    float width = 0;
    for (auto& op : f)
        width = std::max(width, op.rect.x + op.rect.w);
    EXPECT_LE(width - f[0].rect.x, 200.5f);
    EXPECT_LT(f[0].value, 40);
    EXPECT_FLOAT_EQ(f[0].value, f[1].value) << "every run shrinks together";
}

// Looks only for the field names in the type's registry entry; it loads no scene and sets no
// values.
TEST(RichLabelLayout, ASceneFileSetsItLikeALabel) {
    Rig rig;
    const TypeInfo* info = rig.engine.registry().find("RichLabel");
    ASSERT_NE(info, nullptr);
    for (const char* field :
         {"text", "font", "fontSize", "color", "alignment", "wrap", "bestFit", "minFontSize"})
        EXPECT_TRUE(info->fields.count(field)) << field;
}

TEST(RichLabelLayout, BoldAndItalicRunsReachThePainterThroughTheFrameRecord) {
    // The renderer records each frame and replays it: the run's look must survive that.
    Laid l("<i>so</i> <b>big</b>", {600, 300});
    RecordingPainter target(1080, 1920);
    // The canvas draws into the record, and the target gets the text on replay. Expecting exactly
    // two text pieces also shows that nothing was drawn straight through as well, which would give
    // four.
    render::FrameRecord record(target);
    record.begin(1080, 1920);
    render::DrawContext ctx{record, l.rig.engine, nullptr, 1080, 1920, nullptr};
    l.rig.canvas->draw(ctx);
    record.replay(target);
    auto t = target.only("text");
    ASSERT_EQ(t.size(), 2u);
    // Both flags are checked on both runs, so a record that swapped them, or let one run's style
    // leak into the next, would fail.
    EXPECT_TRUE(t[0].style.italic);
    EXPECT_FALSE(t[0].style.bold);
    EXPECT_TRUE(t[1].style.bold);
    EXPECT_FALSE(t[1].style.italic);
}

} // namespace
