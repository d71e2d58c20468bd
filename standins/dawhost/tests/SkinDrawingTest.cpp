// The host's drawing of skin templates: the layout reader refuses hostile descriptions, images
// decode only within their bytes, a bound template shows what the controller's features and page
// let through, and a person's presses reach the host controls and their owner.
#include "interfaces/host/IPlugController2.h"
#include "interfaces/host/IPlugController3.h"
#include "sdk/base/FObject.h"
#include "sdk/base/IPtr.h"
#include "standins/dawhost/HostControls.h"
#include "standins/dawhost/SkinArt.h"
#include "standins/dawhost/SkinTemplate.h"
#include "standins/dawhost/TemplateRenderer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

namespace {

using namespace Korvat;
using namespace lx62::dawhost;

// --- the layout reader ---------------------------------------------------------------------

TEST(SkinTemplateTest, TheExtensionsSkinReadsWithEveryTemplateAndItsParts)
{
    std::ifstream file(LX62_SKIN_XML);
    std::stringstream text;
    text << file.rdbuf();
    std::string error;
    const std::optional<SkinDescription> skin = parseSkin(text.str(), error);
    ASSERT_TRUE(skin) << error;
    const SkinTemplate* setup = skin->find("AudioHardwareSetupPanel");
    ASSERT_NE(nullptr, setup);
    EXPECT_EQ(480, setup->width);
    EXPECT_EQ(232, setup->height);
    EXPECT_EQ("background", setup->background);
    ASSERT_NE(nullptr, skin->find("ZelvaneInputHardwareContent"));
    EXPECT_EQ("hasHardwareCustomPane", skin->find("ZelvaneInputHardwareContent")->feature);
    const SkinTemplate* levels = skin->find("MasterLevelView");
    ASSERT_NE(nullptr, levels);
    const auto knob = std::find_if(levels->elements.begin(), levels->elements.end(),
                                   [](const SkinElement& e) { return e.name == "reverbLevel0"; });
    ASSERT_NE(levels->elements.end(), knob);
    EXPECT_EQ("list", knob->kind);
    EXPECT_EQ("knob", knob->bitmap);
    EXPECT_EQ(61, skin->bitmap("knob")->frames);
    const SkinElement& page1 = setup->elements.at(3);
    EXPECT_EQ("ReverbRoutingView", page1.templateName);
    EXPECT_EQ(1, page1.page);
    EXPECT_EQ("showReverbRouting", page1.feature);
}

TEST(SkinTemplateTest, HostileDescriptionsAreRefusedWithTheReason)
{
    const std::string bitmaps = R"(<Bitmaps><Bitmap name="b" file="b.png"/></Bitmaps>)";
    auto skin = [&](const std::string& templates) {
        return "<Skin name=\"x\">" + bitmaps + templates + "</Skin>";
    };
    const struct
    {
        std::string xml;
        std::string reason;
    } cases[] = {
        {"", "an element was expected"},
        {"<Skin>", "not closed"},
        {skin("<Template name=\"A\" size=\"10,10\">"), "</Skin> closes <Template>"},
        {"<!DOCTYPE x [<!ENTITY a \"b\">]><Skin/>", "document types"},
        {"<Other/>", "not <Skin>"},
        {skin("<Template name=\"A\" size=\"10,10\"/>") + "<Skin/>", "after the root"},
        {skin("<Template name=\"A\" size=\"10,10\">text</Template>"), "text is not allowed"},
        {skin("<Template name=\"A\" size=\"10,10\" size=\"1,1\"/>"), "repeated"},
        {skin("<Template name=\"A\" size=\"10,10\" colour=\"red\"/>"), "unknown attribute colour"},
        {skin("<Template name=\"A\" size=\"10\"/>"), "needs 2 numbers"},
        {skin("<Template name=\"A\" size=\"10,x\"/>"), "not a number"},
        {skin("<Template name=\"A\" size=\"10,99999999999\"/>"), "not a number"},
        {skin("<Template name=\"A\" size=\"0,10\"/>"), "out of range"},
        {skin("<Template name=\"A\" size=\"5000,10\"/>"), "out of range"},
        {skin("<Template name=\"A\"/>"), "needs size"},
        {skin("<Template size=\"1,1\"/>"), "needs name"},
        {skin("<Template name=\"A\" size=\"1,1\"/><Template name=\"A\" size=\"1,1\"/>"), "defined twice"},
        {skin("<Template name=\"A\" size=\"1,1\" background=\"nope\"/>"), "unknown background bitmap nope"},
        {skin("<Template name=\"A\" size=\"1,1\"><Control name=\"c\" kind=\"onoff\" rect=\"0,0,1,1\" "
              "bitmap=\"nope\"/></Template>"),
         "unknown bitmap nope"},
        {skin("<Template name=\"A\" size=\"1,1\"><View template=\"B\"/></Template>"), "unknown template B"},
        {skin("<Template name=\"A\" size=\"1,1\"><View template=\"B\"/></Template>"
              "<Template name=\"B\" size=\"1,1\"><View template=\"A\"/></Template>"),
         "contains itself"},
        {skin("<Template name=\"A\" size=\"1,1\"><View template=\"A\"/></Template>"), "contains itself"},
        {skin("<Template name=\"A\" size=\"1,1\"><View origin=\"0,0\"/></Template>"), "template or a name"},
        {skin("<Template name=\"A\" size=\"1,1\"><Control name=\"c\" kind=\"dial\" "
              "rect=\"0,0,1,1\"/></Template>"),
         "unknown control kind dial"},
        {skin("<Template name=\"A\" size=\"1,1\"><Control name=\"c\" kind=\"onoff\"/></Template>"),
         "needs rect"},
        {skin("<Template name=\"A\" size=\"1,1\"><Control name=\"c\" kind=\"onoff\" rect=\"0,0,1,1\" "
              "page=\"-1\"/></Template>"),
         "out of range"},
        {skin("<Template name=\"A\" size=\"1,1\"><Control name=\"c\" kind=\"onoff\" rect=\"0,0,1,1\" "
              "hidden=\"yes\"/></Template>"),
         "true or false"},
        {skin("<Template name=\"A\" size=\"1,1\"><Button/></Template>"), "unknown element <Button>"},
        {skin("<Template name=\"A\" size=\"1,1\"><Control name=\"c\" kind=\"list\" rect=\"0,0,1,1\" "
              "texts=\"a|b\"/></Template>"),
         "only a stepped control takes texts"},
        {skin("<Template name=\"A\" size=\"1,1\" if=\"a&b\"/>"), "unknown entity"},
        {skin("<Template name=\"A\" size=\"1,1\" if=\"a<b\"/>"), "'<' inside"},
        {"<Skin name=\"unterminated/>", "unterminated attribute"},
        {"<Skin><Bitmaps><Bitmap name=\"b\" file=\"f\" frames=\"0\"/></Bitmaps></Skin>", "out of range"},
        {"<Skin><Bitmaps><Bitmap name=\"b\" file=\"f\"/><Bitmap name=\"b\" file=\"g\"/></Bitmaps></Skin>",
         "defined twice"},
        {"<Skin><a><a><a><a><a><a><a><a><a></a></a></a></a></a></a></a></a></a></Skin>", "too deeply"},
        {"<Skin>\n<!-- never closed", "unterminated comment"},
        {std::string("<Skin name=\"a\0b\"/>", 17), "zero byte"},
        {std::string(kMaxSkinSize + 1, ' '), "larger than"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parseSkin(c.xml, error)) << c.xml;
        EXPECT_NE(std::string::npos, error.find(c.reason)) << c.xml << "\n  gave: " << error;
    }
}

TEST(SkinTemplateTest, EntitiesCommentsAndLinesAreRead)
{
    std::string error;
    const auto skin = parseSkin("<?xml version=\"1.0\"?>\n<!-- a -->\n<Skin name='a&amp;b'>\n"
                                "  <Template name=\"A\" size=\"2,3\" if=\"x&lt;y\"/>\n</Skin>\n",
                                error);
    ASSERT_TRUE(skin) << error;
    EXPECT_EQ("a&b", skin->name);
    EXPECT_EQ("x<y", skin->templates.at(0).feature);

    const auto stepped =
        parseSkin("<Skin><Template name=\"A\" size=\"9,9\"><Control name=\"s\" kind=\"stepped\" "
                  "rect=\"0,0,9,9\" texts=\"Off||On\"/></Template></Skin>",
                  error);
    ASSERT_TRUE(stepped) << error;
    EXPECT_EQ((std::vector<std::string>{"Off", "", "On"}), stepped->templates.at(0).elements.at(0).texts);

    EXPECT_FALSE(parseSkin("<Skin>\n\n<Template name=\"A\" size=\"1\"/></Skin>", error));
    EXPECT_EQ(0u, error.find("line 3:")) << error;
}

// --- images ----------------------------------------------------------------------------------

std::vector<uint8_t> bmp(int width, int height, int bits, const std::vector<uint32_t>& rgbTopDown,
                         bool bottomUp)
{
    std::vector<uint8_t> out;
    auto put = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) {
            out.push_back(uint8_t(v >> (8 * i)));
        }
    };
    const int row = (width * bits / 8 + 3) & ~3;
    out.push_back('B');
    out.push_back('M');
    put(uint32_t(54 + row * height), 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(uint32_t(width), 4);
    put(uint32_t(bottomUp ? height : -height), 4);
    put(1, 2);
    put(uint32_t(bits), 2);
    put(0, 4);
    put(uint32_t(row * height), 4);
    put(0, 4);
    put(0, 4);
    put(0, 4);
    put(0, 4);
    for (int y = 0; y < height; ++y) {
        const int source = bottomUp ? height - 1 - y : y;
        for (int x = 0; x < width; ++x) {
            put(rgbTopDown[size_t(source * width + x)], bits / 8);
        }
        for (int pad = width * bits / 8; pad < row; ++pad) {
            out.push_back(0);
        }
    }
    return out;
}

uint32_t pixel(cairo_surface_t* surface, int x, int y)
{
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const uint32_t*>(data + size_t(stride) * size_t(y))[x] & 0xFFFFFFu;
}

TEST(SkinImageTest, BmpsDecodeInBothRowOrdersAndBadOnesAreRefused)
{
    const std::vector<uint32_t> colours = {0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xABCDEF, 0x000001};
    for (const bool bottomUp : {true, false}) {
        for (const int bits : {24, 32}) {
            std::string error;
            const Surface image = decodeSkinImage(bmp(3, 2, bits, colours, bottomUp), error);
            ASSERT_TRUE(image) << error;
            ASSERT_EQ(3, cairo_image_surface_get_width(image.get()));
            ASSERT_EQ(2, cairo_image_surface_get_height(image.get()));
            for (int i = 0; i < 6; ++i) {
                EXPECT_EQ(colours[size_t(i)], pixel(image.get(), i % 3, i / 3)) << i << " bits " << bits;
            }
        }
    }
    std::vector<uint8_t> truncated = bmp(3, 2, 24, colours, true);
    truncated.resize(truncated.size() - 1);
    std::vector<uint8_t> huge = bmp(1, 1, 24, {0}, true);
    huge[18] = 0xFF; // width 0x000000FF...
    huge[21] = 0x7F; // ... about two thousand million pixels wide
    std::vector<uint8_t> badOffset = bmp(1, 1, 24, {0}, true);
    badOffset[10] = 0xF0;
    badOffset[11] = 0xFF;
    std::vector<uint8_t> paletted = bmp(1, 1, 24, {0}, true);
    paletted[28] = 8;
    const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0,    13,
                                      'I',  'H', 'D', 'R', 0,    0,    0,    1,    0, 0, 0x10, 0};
    const std::vector<uint8_t> hugePng = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13,
                                          'I',  'H', 'D', 'R', 0,    1,    0,    0,    0, 1, 0, 0};
    for (const auto& bytes : {truncated, huge, badOffset, paletted, png, hugePng,
                              std::vector<uint8_t>{'B', 'M'}, std::vector<uint8_t>{'G', 'I', 'F'}}) {
        std::string error;
        EXPECT_FALSE(decodeSkinImage(bytes, error));
        EXPECT_FALSE(error.empty());
    }
}

// --- a bound template ------------------------------------------------------------------------

// The extension's side of a window: controls by name, the features it answers, what it heard,
// and the controllers of its "hardware..." parts.
class FakeController : public FObject,
                       public IPlugController,
                       public IPlugController2,
                       public IPlugController3
{
public:
    tresult queryInterface(const TUID iid, void** obj) override
    {
        if (obj && (answerInterface<IPlugController>(this, iid, obj) ||
                    answerInterface<IPlugController2>(this, iid, obj) ||
                    answerInterface<IPlugController3>(this, iid, obj))) {
            return kResultOk;
        }
        return FObject::queryInterface(iid, obj);
    }
    tresult getSubController(const char8* name, IPlugController** controller) override
    {
        auto found = parts.find(name);
        if (found == parts.end()) {
            return kResultFalse;
        }
        IPlugController* part = found->second.get();
        part->addRef();
        *controller = part;
        return kResultOk;
    }
    std::map<std::string, IPtr<FakeController>> parts;
    KORVAT_REFCOUNT_FROM(FObject)

    tresult findControl(const char8* name, FUnknown** control) override
    {
        auto found = controls.find(name);
        if (found == controls.end()) {
            return kResultFalse;
        }
        *control = static_cast<HostParameter*>(found->second.get());
        return kResultOk;
    }
    tresult controlChanged(HostParameter* control, int32 tag) override
    {
        heard.emplace_back(tag, control->getValue());
        return kResultOk;
    }
    tresult isFeatureShown(const char8* name) override
    {
        return features.contains(name) ? kResultOk : kResultFalse;
    }

    HostControl& add(const std::string& name, ControlKind kind, int32 tag)
    {
        IPtr<HostControl> control = owned(new HostControl(kind));
        control->setOwner(this, tag);
        controls[name] = control;
        return *control;
    }

    std::map<std::string, IPtr<HostControl>> controls;
    std::set<std::string> features;
    std::vector<std::pair<int32, int32>> heard;
};

// Two rows; the state is the selected row.
class FakeMatrix : public FObject, public IMatrixDef
{
public:
    KORVAT_REFCOUNT_FROM(FObject)
    tresult queryInterface(const TUID iid, void** obj) override { return FObject::queryInterface(iid, obj); }
    tresult getText(int32 row, const char8* attribute, const char16** text) override
    {
        text_ = std::string(attribute) == "name" ? (row == 0 ? u"Mix 1" : u"Mix 2") : u"-6.0 dB";
        *text = text_.c_str();
        return kResultOk;
    }
    tresult setText(int32 row, const char8* attribute, const char16* text) override
    {
        typed.emplace_back(row, std::string(attribute), std::u16string(text));
        return kResultOk;
    }
    std::vector<std::tuple<int32, std::string, std::u16string>> typed;
    tresult getState(int32 row, const char8*, uint8* state) override
    {
        *state = row == selected;
        return kResultOk;
    }
    tresult setState(int32 row, const char8*, int32) override
    {
        selected = row;
        return kResultOk;
    }
    int32 selected = 0;

private:
    std::u16string text_;
};

constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlue = 0x0000FF;

class TemplateViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        auto skin = parseSkin(R"(<Skin name="t">
  <Bitmaps><Bitmap name="knob" file="k.png" frames="3"/></Bitmaps>
  <Template name="Main" size="200,120">
    <Control name="pageSelect" kind="stepped" hidden="true"/>
    <View template="PageA" origin="0,30" page="0"/>
    <View template="PageB" origin="0,30" page="1"/>
    <Control name="power" kind="onoff" rect="4,4,40,16" title="On"/>
    <Control name="secret" kind="onoff" rect="50,4,16,16" if="showSecret"/>
    <Control name="missing" kind="list" rect="70,4,40,16"/>
  </Template>
  <Template name="PageA" size="200,90">
    <Control name="choice" kind="list" rect="4,0,80,16"/>
    <Control name="step" kind="stepped" rect="100,0,80,16"/>
  </Template>
  <Template name="PageB" size="200,90" if="showB">
    <Control name="level" kind="list" rect="4,0,10,10" bitmap="knob"/>
    <Control name="routes" kind="matrix" rect="100,0,90,40"/>
  </Template>
</Skin>)",
                              error);
        ASSERT_TRUE(skin) << error;
        // Three frames of 10 x 10: red, green, blue.
        Surface knob(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 10, 30), cairo_surface_destroy);
        cairo_t* cr = cairo_create(knob.get());
        const uint32_t frames[] = {kRed, kGreen, kBlue};
        for (int i = 0; i < 3; ++i) {
            cairo_set_source_rgb(cr, (frames[i] >> 16) / 255.0, ((frames[i] >> 8) & 255) / 255.0,
                                 (frames[i] & 255) / 255.0);
            cairo_rectangle(cr, 0, i * 10, 10, 10);
            cairo_fill(cr);
        }
        cairo_destroy(cr);
        art = SkinArt::make(std::move(*skin), {{"knob", knob}});

        controller = owned(new FakeController);
        controller->add("pageSelect", ControlKind::Stepped, 1).setMaximum(1);
        controller->add("power", ControlKind::OnOff, 2);
        controller->add("secret", ControlKind::OnOff, 3);
        HostControl& choice = controller->add("choice", ControlKind::List, 4);
        const char16* texts[] = {u"Hall", u"Room", u"Plate", nullptr};
        choice.setTexts(texts);
        HostControl& step = controller->add("step", ControlKind::Stepped, 5);
        step.setMaximum(2);
        controller->add("level", ControlKind::List, 6).setMaximum(2);
        HostControl& routes = controller->add("routes", ControlKind::Matrix, 7);
        matrix = owned(new FakeMatrix);
        routes.setDefinition(matrix);
        routes.setRowCount(2);
        view = std::make_unique<TemplateView>(art, "Main", controller);
    }

    std::vector<std::string> shownNames() const
    {
        std::vector<std::string> names;
        for (const auto& placed : view->layout().controls) {
            names.push_back(placed.element->name + (placed.control ? "" : "?"));
        }
        return names;
    }
    HostControl& control(const std::string& name) { return *controller->controls.at(name); }

    std::shared_ptr<const SkinArt> art;
    IPtr<FakeController> controller;
    IPtr<FakeMatrix> matrix;
    std::unique_ptr<TemplateView> view;
};

TEST_F(TemplateViewTest, FeaturesAndThePageSelectWhatIsShownAndNamesBindControls)
{
    using Names = std::vector<std::string>;
    EXPECT_EQ((Names{"choice", "step", "power", "missing?"}), shownNames());

    controller->features = {"showSecret"};
    control("pageSelect").setValue(1, 0);
    EXPECT_EQ((Names{"power", "secret", "missing?"}), shownNames()) << "page 1 is hidden without showB";

    controller->features = {"showSecret", "showB"};
    EXPECT_EQ((Names{"level", "routes", "power", "secret", "missing?"}), shownNames());
    const TemplateLayout layout = view->layout();
    EXPECT_EQ(30, layout.find("level")->rect.y) << "a view's parts sit at its origin";

    // Without a controller the template shows alone: every part, nothing bound.
    TemplateView alone(art, "Main", nullptr);
    EXPECT_EQ(5u, alone.layout().controls.size());
    EXPECT_EQ(nullptr, alone.layout().find("power")->control);
    EXPECT_FALSE(TemplateView(art, "Nothing", controller).valid());
}

TEST(TemplateViewParts, AHardwarePartIsBoundToTheControllerItsOwnerGives)
{
    std::string error;
    auto skin = parseSkin(R"(<Skin>
  <Template name="W" size="100,100">
    <View template="P" origin="0,0" name="hardwareInputs"/>
    <View template="P" origin="0,50" name="other"/>
  </Template>
  <Template name="P" size="100,50"><Control name="gain" kind="stepped" rect="0,0,50,20"/></Template>
</Skin>)",
                          error);
    ASSERT_TRUE(skin) << error;
    IPtr<FakeController> owner = owned(new FakeController);
    IPtr<FakeController> inputs = owned(new FakeController);
    owner->parts["hardwareInputs"] = inputs;
    HostControl& outer = owner->add("gain", ControlKind::Stepped, 1);
    HostControl& inner = inputs->add("gain", ControlKind::Stepped, 2);
    const TemplateView view(SkinArt::make(std::move(*skin), {}), "W", owner);
    const TemplateLayout layout = view.layout();
    ASSERT_EQ(2u, layout.controls.size());
    EXPECT_EQ(&inner, layout.controls[0].control) << "the part asked of IPlugController3";
    EXPECT_EQ(&outer, layout.controls[1].control) << "a part of another name stays with the owner";
    EXPECT_EQ(50, layout.controls[1].rect.y);
}

TEST_F(TemplateViewTest, ValuesAreDrawnOnOffFacesAndKnobFrames)
{
    const uint32_t off = pixel(view->render().get(), 24, 6);
    control("power").setValue(1, 0);
    const uint32_t on = pixel(view->render().get(), 24, 6);
    EXPECT_NE(off, on);
    EXPECT_GT(on & 0xFF, (on >> 16) & 0xFF) << "the on face is the accent colour (blue-green)";

    controller->features = {"showB"};
    control("pageSelect").setValue(1, 0);
    const struct
    {
        int32 value;
        uint32_t colour;
    } knob[] = {{0, kRed}, {1, kGreen}, {2, kBlue}, {7, kBlue}, {-3, kRed}};
    for (const auto& k : knob) {
        control("level").setValue(k.value, 0);
        EXPECT_EQ(k.colour, pixel(view->render().get(), 9, 35)) << "value " << k.value;
    }
}

TEST_F(TemplateViewTest, APersonsPressesChangeTheControlsAndTheOwnerHearsThem)
{
    using Heard = std::vector<std::pair<int32, int32>>;
    EXPECT_TRUE(view->press(10, 10, 1));
    EXPECT_EQ(1, control("power").value());
    EXPECT_TRUE(view->press(10, 10, 1));
    EXPECT_EQ((Heard{{2, 1}, {2, 0}}), controller->heard);

    // A stepper: its left half steps down, its right half up, within its range; the wheel steps too.
    controller->heard.clear();
    view->press(170, 36, 1);
    view->press(170, 36, 1);
    view->press(170, 36, 1);
    view->press(105, 36, 1);
    view->press(140, 36, 5);
    view->press(140, 36, 5);
    EXPECT_EQ((Heard{{5, 1}, {5, 2}, {5, 2}, {5, 1}, {5, 0}, {5, 0}}), controller->heard);

    // Nothing there, or a control not bound: nothing happens.
    controller->heard.clear();
    EXPECT_FALSE(view->press(150, 110, 1));
    EXPECT_FALSE(view->press(80, 10, 1));
    EXPECT_TRUE(controller->heard.empty());
}

TEST_F(TemplateViewTest, AListPopsItsTextsAndThePickedOneIsSet)
{
    const uint32_t closed = pixel(view->render().get(), 20, 58);
    EXPECT_TRUE(view->press(10, 36, 1));
    EXPECT_EQ("choice", view->openList());
    EXPECT_NE(closed, pixel(view->render().get(), 20, 58)) << "the popped list is drawn below the control";
    EXPECT_TRUE(controller->heard.empty());
    // The third text, "Plate": rows of 16 below the control (30 + 16 + 1).
    EXPECT_TRUE(view->press(20, 47 + 2 * 16 + 4, 1));
    EXPECT_EQ("", view->openList());
    EXPECT_EQ(2, control("choice").value());
    EXPECT_EQ(u"Plate", control("choice").displayText());
    EXPECT_EQ((std::vector<std::pair<int32, int32>>{{4, 2}}), controller->heard);

    // A press outside a popped list only closes it.
    view->press(10, 36, 1);
    EXPECT_TRUE(view->press(190, 110, 1));
    EXPECT_EQ("", view->openList());
    EXPECT_EQ(1u, controller->heard.size());
}

TEST_F(TemplateViewTest, AMatrixRowIsSelectedThroughItsDefinition)
{
    controller->features = {"showB"};
    control("pageSelect").setValue(1, 0);
    const uint32_t before = pixel(view->render().get(), 110, 60);
    EXPECT_TRUE(view->press(150, 30 + 20 + 5, 1));
    EXPECT_EQ(1, matrix->selected);
    EXPECT_NE(before, pixel(view->render().get(), 110, 60)) << "the selected row is drawn marked";
}

TEST_F(TemplateViewTest, AValueIsTypedIntoAnEntryAndTheControlsParserDecides)
{
    using Key = TemplateView::Key;
    const uint32_t before = pixel(view->render().get(), 60, 38);
    EXPECT_TRUE(view->press(10, 36, 3));
    ASSERT_TRUE(view->entryOpen());
    EXPECT_NE(before, pixel(view->render().get(), 60, 38)) << "the entry is drawn over the list";
    view->typeText("Roomy");
    EXPECT_FALSE(view->typeKey(Key::Backspace));
    const std::optional<TemplateView::Typed> typed = view->typeKey(Key::Enter);
    ASSERT_TRUE(typed);
    EXPECT_EQ("choice", typed->control);
    EXPECT_EQ("Room", typed->text);
    EXPECT_TRUE(typed->accepted);
    EXPECT_EQ(1, control("choice").value());
    EXPECT_EQ((std::vector<std::pair<int32, int32>>{{4, 1}}), controller->heard);
    EXPECT_FALSE(view->entryOpen());

    // Text no parser takes changes nothing and stays in the entry, its frame red, for the person
    // to mend; Escape and a press elsewhere give the entry up.
    view->press(10, 36, 3);
    view->typeText("Cathedral");
    const uint32_t frame = pixel(view->render().get(), 4, 38);
    EXPECT_FALSE(view->typeKey(Key::Enter)->accepted);
    ASSERT_TRUE(view->entryOpen()) << "refused text stays for the person to mend";
    const uint32_t refused = pixel(view->render().get(), 4, 38);
    EXPECT_NE(frame, refused);
    EXPECT_GT(refused >> 16, refused & 0xFF) << "the refused entry's frame is red";
    view->typeText("s");
    EXPECT_EQ(frame, pixel(view->render().get(), 4, 38)) << "the mark goes once the text changes";
    EXPECT_FALSE(view->typeKey(Key::Escape));
    EXPECT_FALSE(view->entryOpen());
    view->press(10, 36, 3);
    view->typeText("Plate");
    EXPECT_FALSE(view->typeKey(Key::Escape));
    view->press(10, 36, 3);
    EXPECT_TRUE(view->press(190, 110, 1));
    EXPECT_FALSE(view->entryOpen());
    EXPECT_FALSE(view->typeText("x"));
    EXPECT_EQ(1, control("choice").value());
    EXPECT_EQ(1u, controller->heard.size());

    // Only values are typed: not into an on/off control or nothing.
    EXPECT_FALSE(view->press(10, 10, 3));
    EXPECT_FALSE(view->entryOpen());

    // A matrix row's value goes to the matrix's definition.
    controller->features = {"showB"};
    control("pageSelect").setValue(1, 0);
    EXPECT_TRUE(view->press(150, 30 + 20 + 5, 3));
    view->typeText("-3");
    EXPECT_EQ(1, view->typeKey(Key::Enter)->row);
    EXPECT_EQ((std::vector<std::tuple<int32, std::string, std::u16string>>{{1, "value", u"-3"}}),
              matrix->typed);
}

} // namespace
