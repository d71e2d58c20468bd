// The panel plug-ins as the effect windows see them: loaded from the fx folder, answering their
// interface ids with their type, editing the device parameters of their unit, and carrying those
// values in their component state.
#include "mixer/app/fxapi/LXEffectPanel.h"
#include "platform/com/ComObject.h"
#include "protocol/ParamIds.h"
#include "sdk/base/IPtr.h"
#include "standins/fxpanels/PanelState.h"
#include "standins/vst3host/MemoryStream.h"
#include "testsupport/FakeParmlink.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPluginLoader>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

using lx62::testsupport::FakeParmlink;
namespace p = lx62::protocol::param;

namespace {

QObject* loadPanel(const QString& name)
{
    QPluginLoader loader(QStringLiteral(LX62_FX_PANEL_DIR "/") + name + QStringLiteral(".so"));
    QObject* root = loader.instance();
    EXPECT_NE(root, nullptr) << name.toStdString() << ": " << loader.errorString().toStdString();
    return root;
}

// A panel's editor in a window, editing `unit` of the memory; a null editor when it did not load.
struct OpenPanel
{
    ILXEffect* effect = nullptr;
    QWidget* editor = nullptr;
};
OpenPanel openPanel(const QString& name, QWidget& window, ILXParmlink* memory, int unit)
{
    QObject* root = loadPanel(name);
    auto* effect = root != nullptr ? qobject_cast<ILXEffect*>(root) : nullptr;
    QWidget* editor = effect != nullptr ? effect->createEditor(&window, 0x0162) : nullptr;
    if (editor != nullptr) {
        effect->setParmlink(memory);
        effect->setUnit(unit);
    }
    return {effect, editor};
}

// The knob of a parameter in a panel's editor.
QAbstractSlider* dial(QWidget* editor, uint16_t param)
{
    QWidget* control = editor->findChild<QWidget*>(QStringLiteral("dial%1").arg(param));
    return control != nullptr ? control->findChild<QAbstractSlider*>() : nullptr;
}

} // namespace

TEST(FxPanelPlugins, EachAnswersItsInterfacesAndType)
{
    struct Case
    {
        const char* file;
        int kind;   // -1: not a channel effect
        int amp;    // -1: not an amp
        int reverb; // -1: not the reverb
    };
    const Case cases[] = {
        {"fx_channelstrip", 0, -1, -1}, {"fx_amp_clean", 1, 0, -1},      {"fx_amp_crunch", 1, 1, -1},
        {"fx_amp_lead", 1, 2, -1},      {"fx_amp_drive", 1, 3, -1},      {"fx_sonaris_hall", -1, -1, 0},
        {"fx_sonaris_room", -1, -1, 1}, {"fx_sonaris_plate", -1, -1, 2},
    };
    std::vector<Korvat::FUID> classIds;
    for (const Case& c : cases) {
        QObject* root = loadPanel(QString::fromLatin1(c.file));
        ASSERT_NE(root, nullptr);
        auto* effect = qobject_cast<ILXEffect*>(root);
        ASSERT_NE(effect, nullptr) << c.file;
        auto* chFx = qobject_cast<ILXEffectChFx*>(root);
        auto* amp = qobject_cast<ILXEffectChGtrFx*>(root);
        auto* reverb = qobject_cast<ILXEffectSonaris*>(root);
        EXPECT_EQ(chFx ? chFx->effectKind() : -1, c.kind) << c.file;
        EXPECT_EQ(amp ? amp->ampType() : -1, c.amp) << c.file;
        EXPECT_EQ(reverb ? reverb->reverbType() : -1, c.reverb) << c.file;
        std::vector<Korvat::FUID> accepted;
        effect->acceptedClassIds(&accepted);
        ASSERT_EQ(accepted.size(), 1u) << c.file;
        EXPECT_EQ(accepted[0], *effect->classId()) << c.file;
        for (const Korvat::FUID& other : classIds) {
            EXPECT_FALSE(other == *effect->classId()) << c.file << " shares a class id";
        }
        classIds.push_back(*effect->classId());
        const QSize size = effect->editorSize();
        EXPECT_GE(size.width(), 417) << c.file;
        EXPECT_GT(size.height(), 30) << c.file;
    }
}

TEST(FxPanelPlugins, EditorEditsItsUnitAndStateCarriesTheValues)
{
    auto fake = lx62::com::make<FakeParmlink>();
    for (uint16_t id = p::FxCompBypass; id <= p::FxEqPeqGain; ++id) {
        fake->setRange(id, 0, 100);
    }
    QObject* root = loadPanel(QStringLiteral("fx_channelstrip"));
    ASSERT_NE(root, nullptr);
    auto* effect = qobject_cast<ILXEffect*>(root);
    QWidget window;
    EXPECT_EQ(effect->createEditor(&window, 0x1234), nullptr) << "another product";
    QWidget* editor = effect->createEditor(&window, 0x0162);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->parent(), &window);
    EXPECT_EQ(editor->size(), effect->editorSize());
    effect->setParmlink(fake.get());
    effect->setUnit(2);
    QCoreApplication::processEvents();

    // A turned dial writes its parameter of FX unit 2.
    auto* drive = dial(editor, p::FxCompDrive);
    ASSERT_NE(drive, nullptr);
    fake->clearLog();
    drive->setValue(37);
    EXPECT_EQ(fake->peek(p::FxCompDrive, 2), 37);
    EXPECT_EQ(fake->peek(p::FxCompDrive, 0), 0) << "another unit untouched";
    // The device's own change moves the dial.
    fake->deviceChange(p::FxEqMidGain, 2, 64);
    auto* mid = dial(editor, p::FxEqMidGain);
    ASSERT_NE(mid, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([mid] { return mid->value() == 64; }, 2000));

    // The state holds the unit's values; setting it back restores them.
    Korvat::Vst::IComponent* component = effect->component();
    auto saved = Korvat::owned(new lx62::vst3host::MemoryStream);
    ASSERT_EQ(component->getState(saved.get()), Korvat::kResultOk);
    fake->poke(p::FxCompDrive, 2, 5);
    fake->poke(p::FxEqMidGain, 2, 6);
    saved->rewind();
    ASSERT_EQ(component->setState(saved.get()), Korvat::kResultOk);
    EXPECT_EQ(fake->peek(p::FxCompDrive, 2), 37);
    EXPECT_EQ(fake->peek(p::FxEqMidGain, 2), 64);

    // A state that is not whole changes nothing.
    std::vector<uint8_t> hostile = saved->content();
    hostile.resize(hostile.size() - 3);
    auto bad = Korvat::owned(new lx62::vst3host::MemoryStream(hostile));
    fake->clearLog();
    EXPECT_NE(component->setState(bad.get()), Korvat::kResultOk);
    EXPECT_TRUE(fake->writes().empty());
    std::vector<uint8_t> huge(100000, 'L');
    auto big = Korvat::owned(new lx62::vst3host::MemoryStream(huge));
    EXPECT_NE(component->setState(big.get()), Korvat::kResultOk);
    EXPECT_TRUE(fake->writes().empty());
    effect->setParmlink(nullptr);
}

// Every knob carries the name the plug-in of the same device parameter gives it, and its value the
// unit the plug-in reads it in; a text that is no number stays as the device gives it.
TEST(FxPanelPlugins, KnobsTakeThePluginsNamesAndUnits)
{
    struct Case
    {
        const char* panel;
        uint16_t param;
        const char16_t* deviceText;
        const char* name;
        const char* shown;
    };
    const Case cases[] = {
        {"fx_amp_lead", p::GtrFxLeadSensitivity, u"High", "TYPE", "High"},
        {"fx_amp_lead", p::GtrFxLeadPreAmp, u"7.5", "GAIN", "7.5"},
        {"fx_amp_lead", p::GtrFxLeadOutput, u"-19.2dB", "OUTPUT", "-19.2dB"},
        {"fx_amp_crunch", p::GtrFxCrunchType, u"Bright", "TYPE", "Bright"},
        {"fx_amp_crunch", p::GtrFxCrunchVolume, u"4.6", "GAIN", "4.6"},
        {"fx_channelstrip", p::FxCompAttack, u"4.122", "ATTACK", "4.122ms"},
        {"fx_channelstrip", p::FxCompRelease, u"91.9", "RELEASE", "91.9ms"},
        {"fx_channelstrip", p::FxEqLsvFreq, u"100.0", "LOW F", "100.0Hz"},
        {"fx_channelstrip", p::FxEqHsvFreq, u"12.5k", "HIGH F", "12.5kHz"},
        {"fx_channelstrip", p::FxEqPeqGain, u"-3.5", "TOTAL GAIN", "-3.5dB"},
        {"fx_channelstrip", p::FxCompRatio, u"INF", "RATIO", "INF"},
        {"fx_sonaris_hall", p::FxRevIniDly, u"3.3", "INITIAL DELAY", "3.3ms"},
        {"fx_sonaris_hall", p::FxRevTime, u"2.51", "REVERB TIME", "2.51s"},
        {"fx_sonaris_hall", p::FxRevBal, u"50.0", "MIX", "50.0%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.panel) + " " + c.name);
        auto fake = lx62::com::make<FakeParmlink>();
        fake->setRange(c.param, 0, 127);
        fake->poke(c.param, 0, 5);
        fake->setText(c.param, 5, c.deviceText);
        QWidget window;
        const OpenPanel opened = openPanel(QString::fromLatin1(c.panel), window, fake.get(), 0);
        ILXEffect* effect = opened.effect;
        QWidget* editor = opened.editor;
        ASSERT_NE(editor, nullptr);
        // The panel's own copy of the controls: known here by name and property only.
        auto* field = editor->findChild<QWidget*>(QStringLiteral("field%1").arg(c.param));
        ASSERT_NE(field, nullptr);
        const auto shown = [&] { return field->property("shownText").toString().toStdString(); };
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == c.shown; }, 2000)) << shown();
        EXPECT_EQ(field->toolTip().toStdString(), c.name);
        effect->setParmlink(nullptr);
        delete editor;
    }
}

// A knob whose device texts run from negative to positive (a gain) lights its ring from the value
// that reads 0, not from the bottom of its range: at 0 dB nothing is lit, above it the right half.
TEST(FxPanelPlugins, AGainKnobLightsItsRingFromZero)
{
    auto fake = lx62::com::make<FakeParmlink>();
    for (uint16_t id = p::FxCompBypass; id <= p::FxEqPeqGain; ++id) {
        fake->setRange(id, 0, 180);
    }
    fake->setText(p::FxEqMidGain, 0, u"-15.0");
    fake->setText(p::FxEqMidGain, 90, u"0");
    fake->setText(p::FxEqMidGain, 180, u"15.0");
    fake->poke(p::FxEqMidGain, 2, 90);
    QWidget window;
    const OpenPanel opened = openPanel(QStringLiteral("fx_channelstrip"), window, fake.get(), 2);
    ILXEffect* effect = opened.effect;
    QWidget* editor = opened.editor;
    ASSERT_NE(editor, nullptr);
    QCoreApplication::processEvents();
    QAbstractSlider* knob = dial(editor, p::FxEqMidGain);
    ASSERT_NE(knob, nullptr);
    ASSERT_EQ(knob->value(), 90);

    // Pixels of the panel's accent (0x109bbe) around the knob, left and right of its top.
    const QRect around = knob->parentWidget()->geometry().adjusted(-6, -6, 6, 6);
    const auto lit = [&](bool right) {
        const QImage picture = editor->grab().toImage();
        int count = 0;
        for (int y = around.top(); y <= around.bottom(); ++y) {
            for (int x = around.left(); x <= around.right(); ++x) {
                // A band over the top stays out: the lit arc starts there.
                if (right ? x <= around.center().x() + 2 : x >= around.center().x() - 2) {
                    continue;
                }
                const QColor c = picture.pixelColor(x, y);
                count += std::abs(c.red() - 0x10) + std::abs(c.green() - 0x9b) + std::abs(c.blue() - 0xbe) < 60;
            }
        }
        return count;
    };
    EXPECT_EQ(lit(false), 0) << "at 0 dB the left half stays dark";
    EXPECT_EQ(lit(true), 0) << "and so does the right";
    fake->deviceChange(p::FxEqMidGain, 2, 160);
    ASSERT_TRUE(QTest::qWaitFor([&] { return knob->value() == 160; }, 2000));
    EXPECT_GT(lit(true), 10) << "above 0 dB the ring lights to the right of its top";
    EXPECT_EQ(lit(false), 0) << "and not from the bottom of the range";
    effect->setParmlink(nullptr);
    delete editor;
}

int main(int argc, char** argv)
{
    Q_INIT_RESOURCE(mixer_app_images);
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
