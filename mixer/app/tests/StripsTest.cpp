// The mixer's strips, units and areas on a fake device memory: what each control binds for each
// mix, the writes that reach past a control (Alt, Control+Shift, double-click), linking a pair,
// the send mask, the reverb-send and headphone buttons, and copying a mix by dragging its tab.
#include "mixer/app/binding/DialController.h"
#include "mixer/app/binding/FaderController.h"
#include "mixer/app/binding/LabelController.h"
#include "mixer/app/binding/MeterController.h"
#include "mixer/app/binding/PopupMenuBoxController2.h"
#include "mixer/app/binding/SetupData.h"
#include "mixer/app/binding/TextSliderController.h"
#include "mixer/app/binding/ToggleButtonController.h"
#include "mixer/app/views/ChStrip.h"
#include "mixer/app/views/DawMasterArea.h"
#include "mixer/app/views/EffectModule.h"
#include "mixer/app/views/MasterUnit.h"
#include "mixer/app/views/MixerArea.h"
#include "mixer/app/views/OutputUnit.h"
#include "mixer/app/widgets/ApplicationFonts.h"
#include "mixer/app/widgets/LXUtilities.h"
#include "mixer/app/widgets/MyMessageBox.h"
#include "testsupport/FakeParmlink.h"

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "protocol/ParamIds.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using lx62::com::ComPtr;
using lx62::testsupport::FakeParmlink;
namespace param = lx62::protocol::param;

namespace {

using Write = FakeParmlink::Write;

class Strips : public testing::Test
{
protected:
    Strips() : fake(lx62::com::make<FakeParmlink>())
    {
        SetupData::setComponentFactory(
            [this](REFIID iid, void** object) { return fake->QueryInterface(iid, object); });
        NS_LXUtilities::setModifierReader([this] { return modifiers; });
        MyMessageBox::setExecHook([this](MyMessageBox& box) {
            questions.push_back(box.text());
            box.button(answer)->click();
            return box.result();
        });
        data = std::make_unique<SetupData>(nullptr);
        window = std::make_unique<QWidget>();
        window->resize(485, 504);
        mixer = new MixerArea(window.get(), data.get());
        mixer->move(2, 31);
        daw = new DawMasterArea(window.get(), data.get());
        daw->move(308, 31);
        settle();
        fake->clearLog();
    }
    ~Strips() override
    {
        window.reset();
        data.reset();
        MyMessageBox::setExecHook({});
        NS_LXUtilities::setModifierReader({});
        SetupData::setComponentFactory({});
    }

    static void settle() { QCoreApplication::processEvents(); }
    ChStrip* strip(int channel) const
    {
        ChUnit* unit = mixer->unit(channel / 2);
        return channel % 2 == 0 ? unit->stripA() : unit->stripB();
    }
    std::vector<Write> writes() const { return fake->writes(); }

    ComPtr<FakeParmlink> fake;
    int modifiers = 0;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    std::vector<QString> questions;
    std::unique_ptr<SetupData> data;
    std::unique_ptr<QWidget> window;
    MixerArea* mixer = nullptr;
    DawMasterArea* daw = nullptr;
};

struct MixIds
{
    int mute, solo, pan, level;
};

MixIds idsOf(const ChStripBase* strip)
{
    return {strip->muteButton()->param(), strip->soloButton()->param(), strip->panKnob()->param(),
            strip->fader()->param()};
}

} // namespace

TEST_F(Strips, EveryMixControlRebindsToTheShownMixAndAThirdMixChangesNothing)
{
    struct Row
    {
        int mix;
        MixIds channel, dawStrip;
        int masterLevel, masterReturn, masterMute, masterPan;
    };
    const Row table[] = {
        {0, {9, 7, 15, 12}, {19, 17, 23, 21}, 30, 79, 28, 32},
        {1, {10, 8, 16, 13}, {20, 18, 24, 22}, 31, 80, 29, 33},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.mix);
        data->setOutputChannel(row.mix);
        for (int channel = 0; channel < 6; ++channel) {
            const MixIds ids = idsOf(strip(channel));
            EXPECT_EQ(ids.mute, row.channel.mute);
            EXPECT_EQ(ids.solo, row.channel.solo);
            EXPECT_EQ(ids.pan, row.channel.pan);
            EXPECT_EQ(ids.level, row.channel.level);
            EXPECT_EQ(strip(channel)->fader()->element(), channel);
            EXPECT_EQ(strip(channel)->panField()->param(), row.channel.pan);
            EXPECT_EQ(strip(channel)->levelField()->param(), row.channel.level);
            EXPECT_EQ(strip(channel)->sendModule()->knob()->param(), param::ChSendFxBusLevel);
        }
        const MixIds dawIds = idsOf(daw->dawUnit());
        EXPECT_EQ(dawIds.mute, row.dawStrip.mute);
        EXPECT_EQ(dawIds.solo, row.dawStrip.solo);
        EXPECT_EQ(dawIds.pan, row.dawStrip.pan);
        EXPECT_EQ(dawIds.level, row.dawStrip.level);
        EXPECT_EQ(daw->dawUnit()->levelField()->param(), row.dawStrip.level);
        EXPECT_TRUE(daw->headPhoneUnit()->icon()->isEnabled() == (row.mix == 0))
            << "the icon's disabled half";
        MasterUnit* master = daw->masterUnit();
        EXPECT_EQ(master->fader()->param(), row.masterLevel);
        EXPECT_EQ(master->reverbReturnKnob()->param(), row.masterReturn);
        EXPECT_EQ(master->muteButton()->param(), row.masterMute);
        EXPECT_EQ(master->panKnob()->param(), row.masterPan);
        EXPECT_EQ(master->reverbReturnField()->param(), row.masterReturn);
        EXPECT_EQ(master->levelField()->param(), row.masterLevel);
    }
    EXPECT_EQ(fake->peek(param::PatchMasterMeter, 0), 1);
    EXPECT_EQ(fake->peek(param::PatchDawMeter, 0), 1);

    // Only two mixes exist: mix 3 would bind the effect bus's on-switch and level.
    strip(0)->slotOutputChannelChanged(2);
    daw->dawUnit()->slotOutputChannelChanged(2);
    daw->masterUnit()->slotOutputChannelChanged(2);
    EXPECT_EQ(idsOf(strip(0)).mute, 10);
    EXPECT_EQ(idsOf(strip(0)).level, 13);
    EXPECT_EQ(idsOf(daw->dawUnit()).level, 22);
    EXPECT_EQ(daw->masterUnit()->fader()->param(), 31);
}

TEST_F(Strips, WritesWithModifiersReachBothMixesOrEveryChannel)
{
    data->setOutputChannel(1);
    fake->clearLog();
    modifiers = Qt::AltModifier;
    strip(2)->fader()->setValue(90, true);
    EXPECT_EQ(fake->peek(param::ChSendMixBus1Level, 2), 90);
    EXPECT_EQ(fake->peek(param::ChSendMixBus2Level, 2), 90);
    EXPECT_EQ(fake->peek(param::ChSendMixBus1Level, 3), 0) << "Alt stays on its own channel";
    daw->dawUnit()->fader()->setValue(70, true);
    EXPECT_EQ(fake->peek(param::DawSendMixBus1Level, 0), 70);
    EXPECT_EQ(fake->peek(param::DawSendMixBus2Level, 0), 70);
    daw->masterUnit()->muteButton()->setChecked(true);
    EXPECT_EQ(fake->peek(param::MasterMixBus1Onf, 0), 0);
    EXPECT_EQ(fake->peek(param::MasterMixBus2Onf, 0), 0);

    modifiers = Qt::ControlModifier | Qt::ShiftModifier;
    strip(4)->fader()->setValue(40, true);
    for (uint16_t element = 0; element < 6; ++element) {
        EXPECT_EQ(fake->peek(param::ChSendMixBus2Level, element), 40) << element;
    }
    fake->clearLog();
    daw->dawUnit()->fader()->setValue(20, true);
    EXPECT_EQ(writes(), (std::vector<Write>{{param::DawSendMixBus2Level, 0, 20}}))
        << "Control+Shift has no effect on the DAW strip";

    modifiers = Qt::AltModifier | Qt::ShiftModifier;
    fake->clearLog();
    strip(1)->fader()->setValue(33, true);
    EXPECT_EQ(writes(),
              (std::vector<Write>{{param::ChFaderLinkOnf, 1, 1}, {param::ChSendMixBus2Level, 1, 33}}))
        << "only the exact keys count";
}

TEST_F(Strips, ADoubleClickedFaderGoesToItsDefaultLevel)
{
    FaderController* fader = strip(0)->fader();
    QTest::mouseDClick(fader, Qt::LeftButton, Qt::NoModifier, QPoint(8, fader->knobOffset() + 4));
    settle();
    EXPECT_EQ(fake->peek(param::ChSendMixBus1Level, 0), 103);
    daw->masterUnit()->slotFaderDoubleClicked();
    EXPECT_EQ(fake->peek(param::MasterMixBus1Level, 0), 103);
}

TEST_F(Strips, InputsCarryTheirOwnSwitchesIconsAndPhantomIndicators)
{
    for (int channel = 0; channel < 6; ++channel) {
        SCOPED_TRACE(channel);
        ChStrip* s = strip(channel);
        EXPECT_EQ(s->hpfButton() != nullptr, channel < 4);
        EXPECT_EQ(s->phantomModule() != nullptr, channel < 4);
        ASSERT_NE(s->phaseButton(), nullptr);
        EXPECT_EQ(s->phaseButton()->param(), param::ChPhaseOnf);
        EXPECT_EQ(s->meter()->meterChannel(), channel);
        EXPECT_EQ(s->geometry().width(), channel % 2 == 0 ? 51 : 49);
        EXPECT_EQ(s->height(), 448);
        ASSERT_NE(s->inputIcon(), nullptr);
        EXPECT_EQ(s->inputIcon()->pos(), QPoint(24, 18));
        EXPECT_EQ(s->nameLabel()->text(), QStringLiteral("ANLG %1").arg(channel + 1));
        EXPECT_EQ(s->insertPointBox()->itemText(1), QStringLiteral("MON.FX"));
    }
    EXPECT_NE(strip(0)->inputIcon()->grab().toImage(), strip(4)->inputIcon()->grab().toImage())
        << "analog and line icons differ";
    EXPECT_EQ(daw->dawUnit()->nameLabel()->text(), QStringLiteral("DAW"));
    EXPECT_EQ(daw->masterUnit()->nameLabel()->text(), QStringLiteral("MASTER"));
    EXPECT_EQ(daw->masterUnit()->reverbTypeBox()->itemText(2), QStringLiteral("PLATE"));
    EXPECT_EQ(strip(0)->hpfButton()->pos(), QPoint(25, 42));
    EXPECT_EQ(strip(0)->phantomModule()->geometry(), QRect(8, 333, 15, 21));
    EXPECT_EQ(strip(0)->effectModule()->geometry(), QRect(QPoint(2, 103), QPoint(46, 144)));
    EXPECT_EQ(strip(0)->fader()->geometry(), QRect(QPoint(32, 261), QPoint(47, 423)));
    EXPECT_EQ(strip(0)->sendModule()->geometry(), QRect(1, 149, 48, 51));
    EXPECT_EQ(mixer->unit(2)->geometry(), QRect(204, 0, 100, 448));
    EXPECT_EQ(daw->dawUnit()->meterLeft()->meterChannel(), 6);
    EXPECT_EQ(daw->dawUnit()->meterRight()->meterChannel(), 7);
    EXPECT_EQ(daw->masterUnit()->geometry(), QRect(55, 0, 67, 448));
    EXPECT_EQ(daw->outputUnit()->geometry(), QRect(124, 0, 49, 106));
    EXPECT_EQ(daw->headPhoneUnit()->geometry(), QRect(126, 108, 47, 340));

    // The +48V indicator shows the device's switch of its group.
    fake->deviceChange(param::HaP48VOnf, 1, 1);
    settle();
    EXPECT_FALSE(strip(0)->phantomModule()->isOn());
    EXPECT_TRUE(strip(2)->phantomModule()->isOn());
    EXPECT_TRUE(strip(3)->phantomModule()->isOn());
}

// Each name a strip's pull-down can show is drawn whole in the mixer's own font: no glyph cut at
// the box's edge and no ellipsis in place of its last letters (a dot on the baseline, where the
// last letter of every name here stands as tall as the first).
TEST_F(Strips, EveryPullDownNameShowsWholeInItsBox)
{
    // The views built after the fonts are made, as the main window builds them.
    ApplicationFonts::create(window.get());
    auto* mixerWithFonts = new MixerArea(window.get(), data.get());
    auto* dawWithFonts = new DawMasterArea(window.get(), data.get());
    settle();
    const auto check = [](PopupMenuBoxController2* box) {
        for (int item = 0; item < box->count(); ++item) {
            box->setCurrentIndex(item, false);
            const QImage image = box->grab().toImage();
            const QString name = box->itemText(item);
            SCOPED_TRACE(name.toStdString());
            // The ink's columns, each with the rows it spans.
            std::vector<std::pair<int, int>> rows(size_t(image.width()), {image.height(), -1});
            int left = image.width(), right = -1;
            for (int x = 0; x < image.width(); ++x) {
                for (int y = 0; y < image.height(); ++y) {
                    if (image.pixelColor(x, y).lightness() > 110) {
                        rows[size_t(x)] = {std::min(rows[size_t(x)].first, y), std::max(rows[size_t(x)].second, y)};
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
                }
            }
            ASSERT_LE(left, right) << "no text drawn";
            EXPECT_GT(left, 0) << "cut at the left edge";
            EXPECT_LT(right, image.width() - 1) << "cut at the right edge";
            const auto height = [&](int x) { return rows[size_t(x)].second - rows[size_t(x)].first + 1; };
            // The last glyph: the columns after the last column without ink.
            int lastGlyph = right;
            while (lastGlyph > left && height(lastGlyph - 1) > 0) {
                --lastGlyph;
            }
            int tallest = 0, lastTallest = 0;
            for (int x = left; x <= right; ++x) {
                tallest = std::max(tallest, height(x));
                lastTallest = x >= lastGlyph ? std::max(lastTallest, height(x)) : lastTallest;
            }
            EXPECT_GE(lastTallest * 2, tallest) << "the name ends low, like an ellipsis";
        }
    };
    for (int unit = 0; unit < 3; ++unit) {
        check(mixerWithFonts->unit(unit)->stripA()->insertPointBox());
        check(mixerWithFonts->unit(unit)->stripB()->insertPointBox());
    }
    check(dawWithFonts->masterUnit()->reverbTypeBox());
}

TEST_F(Strips, LinkingAPairCopiesTheFirstChannelAndADeviceChangeWritesNothingBack)
{
    // Channel 0 has a post-insert amp of type 2 (index 3 with the present flag).
    const uint8_t points[6] = {1, 0, 0, 0, 0, 0};
    const uint8_t types[6] = {3, 0, 0, 0, 0, 0};
    data->setFxInsPointStatus(points, false);
    data->setChFxTypeStatus(types, false);
    ChUnit* unit = mixer->unit(0);
    EXPECT_TRUE(unit->showsGap());

    QTest::mouseClick(unit->linkButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(fake->peek(param::ChPairOnf, 0), 1);
    EXPECT_TRUE(unit->stripB()->effectModule()->isHidden());
    EXPECT_EQ(data->fxInsPoint(1), 1);
    EXPECT_EQ(static_cast<uint8_t>(data->chFxTypeStatus().at(1)), 3);
    EXPECT_FALSE(unit->showsGap());
    EXPECT_EQ(unit->stripA()->effectModule()->typeItems(), QStringList{QStringLiteral("Ch.Strip")});

    fake->clearLog();
    fake->deviceChange(param::ChPairOnf, 0, 0);
    settle();
    EXPECT_FALSE(unit->linkButton()->isChecked());
    EXPECT_FALSE(unit->stripB()->effectModule()->isHidden());
    EXPECT_TRUE(unit->showsGap());
    EXPECT_EQ(unit->stripA()->effectModule()->typeItems().size(), 5);
    EXPECT_TRUE(writes().empty()) << "the device's own change is not written back";
}

TEST_F(Strips, TheSendKnobIsMaskedWhileTheReverbListensToTheOtherMix)
{
    fake->deviceChange(param::PatchFxSend, 0, 1);
    settle();
    for (int channel = 0; channel < 6; ++channel) {
        EXPECT_TRUE(strip(channel)->sendModule()->isMasked()) << channel;
    }
    EXPECT_FALSE(daw->masterUnit()->reverbSendButton()->isChecked());
    data->setOutputChannel(1);
    settle();
    EXPECT_FALSE(strip(0)->sendModule()->isMasked());
    EXPECT_TRUE(daw->masterUnit()->reverbSendButton()->isChecked());
}

TEST_F(Strips, ReverbSendAndHeadphoneButtonsCannotBeSwitchedOff)
{
    ToggleButtonController* send = daw->masterUnit()->reverbSendButton();
    fake->deviceChange(param::PatchFxSend, 0, 0);
    settle();
    ASSERT_TRUE(send->isChecked());
    fake->clearLog();
    QTest::mouseClick(send, Qt::LeftButton);
    settle();
    EXPECT_TRUE(send->isChecked());
    EXPECT_EQ(writes(), (std::vector<Write>{{param::PatchFxSend, 0, 0}}));

    HeadPhoneUnit* phones = daw->headPhoneUnit();
    data->setOutputChannel(1);
    fake->clearLog();
    QTest::mouseClick(phones->button(), Qt::LeftButton);
    settle();
    EXPECT_EQ(writes(), (std::vector<Write>{{param::PatchAuxPhoneOutput, 0, 1}}));
    EXPECT_TRUE(phones->button()->isChecked());
    QTest::mouseClick(phones->button(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(phones->button()->isChecked());
}

TEST_F(Strips, TheReverbEditFollowsTheMasterEffectState)
{
    MasterUnit* master = daw->masterUnit();
    const std::pair<int, std::pair<bool, bool>> states[] = {
        {0, {false, false}}, {2, {true, true}}, {1, {true, false}}};
    for (const auto& [state, look] : states) {
        master->slotEffectEditValueChanged(8, state);
        EXPECT_EQ(master->reverbEditButton()->isEnabled(), look.first) << state;
        EXPECT_EQ(master->reverbEditButton()->isChecked(), look.second) << state;
    }
    master->slotEffectEditValueChanged(3, 0);
    EXPECT_TRUE(master->reverbEditButton()->isEnabled()) << "other channels are not the reverb's";
}

TEST_F(Strips, TheReverbTypeIsNotWrittenBeforeTheDeviceIsRead)
{
    fake->poke(param::FxRevType, 0, 2);
    fake->clearLog();
    MasterUnit master(nullptr, data.get());
    EXPECT_EQ(master.reverbTypeBox()->currentIndex(), 0);
    settle();
    EXPECT_EQ(master.reverbTypeBox()->currentIndex(), 2) << "the device's own type";
    for (const Write& write : writes()) {
        EXPECT_NE(write.param, param::FxRevType);
    }
}

// The reverb time reads in seconds as in the reverb plug-ins ("2.51s"); the return level in dB, as
// the reverb window's LEVEL 1 and LEVEL 2.
TEST_F(Strips, TheReverbTimeAndReturnReadInTheirUnits)
{
    fake->setText(param::FxRevTime, 40, u"2.51");
    fake->setText(param::FxRevBus1Level, 90, u"-6.0");
    MasterUnit master(nullptr, data.get());
    fake->deviceChange(param::FxRevTime, 0, 40);
    fake->deviceChange(param::FxRevBus1Level, 0, 90);
    settle();
    EXPECT_EQ(master.reverbTimeField()->shownText().toStdString(), "2.51s");
    EXPECT_EQ(master.reverbReturnField()->shownText().toStdString(), "-6.0dB");
}

TEST_F(Strips, TheInsertPointFollowsTheChannelAndAnInsertedEffect)
{
    ChStrip* first = strip(0);
    first->slotEffectInsertPointChanged(1);
    EXPECT_EQ(data->fxInsPoint(0), 1);
    EXPECT_EQ(first->insertPointBox()->currentIndex(), 1);
    EXPECT_EQ(strip(1)->insertPointBox()->currentIndex(), 0) << "an unlinked partner keeps its own";
    fake->deviceChange(param::ChPairOnf, 0, 1);
    settle();
    first->slotEffectInsertPointChanged(0);
    EXPECT_EQ(strip(1)->insertPointBox()->currentIndex(), 0);
    first->slotEffectInsertPointChanged(1);
    EXPECT_EQ(strip(1)->insertPointBox()->currentIndex(), 1) << "a linked partner follows";

    // A channel strip inserted after the channel: post, and the type of a channel strip.
    fake->deviceChange(param::ChFxInsPostPatch, 2, 5);
    settle();
    EXPECT_EQ(data->fxInsPoint(2), 1);
    EXPECT_EQ(strip(2)->insertPointBox()->currentIndex(), 1);
    EXPECT_TRUE(strip(2)->effectModule()->onOffButton()->isChecked());
    for (const Write& write : writes()) {
        EXPECT_NE(write.param, param::ChFxInsPostPatch) << "the box is bound to nothing";
    }
}

TEST_F(Strips, DraggingAMixTabOntoTheOtherCopiesTheMixAfterYes)
{
    OutputUnit* output = daw->outputUnit();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ToggleButtonController* from = output->tab(0);
    ToggleButtonController* to = output->tab(1);
    const auto drag = [&](ToggleButtonController* target, int distance) {
        const QPoint start(20, 10);
        QCursor::setPos(from->mapToGlobal(start));
        QTest::mousePress(from, Qt::LeftButton, Qt::NoModifier, start);
        const QPoint end = target == from ? start + QPoint(distance, 0)
                                          : from->mapFromGlobal(target->mapToGlobal(QPoint(20, 10)));
        QCursor::setPos(from->mapToGlobal(end));
        QTest::mouseMove(from, end);
        QTest::mouseRelease(from, Qt::LeftButton, Qt::NoModifier, end);
        settle();
    };
    fake->poke(param::ChSendMixBus1Level, 0, 77);
    fake->poke(param::ChSendMixBus2Level, 0, 5);

    answer = QMessageBox::No;
    drag(to, 0);
    ASSERT_EQ(questions, std::vector<QString>{QStringLiteral("Copy Mix 1 settings to Mix 2 settings?")});
    EXPECT_EQ(fake->peek(param::ChSendMixBus2Level, 0), 5);
    EXPECT_EQ(output->tabPage(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    answer = QMessageBox::Yes;
    drag(to, 0);
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_EQ(fake->peek(param::ChSendMixBus2Level, 0), 77);
    EXPECT_EQ(data->outputChannel(), 0) << "a drag selects nothing";

    drag(from, 30); // back onto itself
    drag(from, 1);  // shorter than the drag distance: a click
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    QTest::mouseClick(to, Qt::LeftButton);
    EXPECT_EQ(data->outputChannel(), 1);
    output->selectOut1();
    EXPECT_EQ(data->outputChannel(), 0);
    output->selectOut4(); // no such tab
    EXPECT_EQ(data->outputChannel(), 0);
}
