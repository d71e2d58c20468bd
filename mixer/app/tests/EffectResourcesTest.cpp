// The channel effect slots against the real device-memory component and a real lx62-device
// process: channel strips and guitar amps switched on the input channels within the device's four
// FX units and one guitar amp, the refusals when they run out, and pairs.
#include "EmulatorTest.h"

#include "mixer/app/binding/PopupMenuBoxController2.h"
#include "mixer/app/binding/SetupData.h"
#include "mixer/app/binding/ToggleButtonController.h"
#include "mixer/app/views/EffectModule.h"
#include "mixer/app/widgets/MyMessageBox.h"
#include "mixer/scenes/effects/EffectManager.h"

#include "platform/com/ComPtr.h"
#include "protocol/ParamIds.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

using lx62::com::ComPtr;
namespace param = lx62::protocol::param;

static void loadArtwork()
{
    Q_INIT_RESOURCE(mixer_app_images);
}

namespace {

class EffectResources : public EmulatorTest
{
protected:
    static void SetUpTestSuite()
    {
        loadArtwork();
        EmulatorTest::SetUpTestSuite();
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(startDevice("effects"));
        MyMessageBox::setExecHook([this](MyMessageBox& box) {
            // A warning whose default is OK; anything else shows in the text.
            const bool okDefault =
                static_cast<QAbstractButton*>(box.defaultButton()) == box.button(QMessageBox::Ok);
            messages.push_back(box.text().toStdString() + (okDefault ? "" : " (OK is not the default)") +
                               (box.icon() == QMessageBox::Warning ? "" : " (not a warning)"));
            return int(QMessageBox::Ok);
        });
        setupData = std::make_unique<SetupData>(nullptr);
        ASSERT_TRUE(setupData->hasComponent());
        link = ComPtr<ILXParmlink>(setupData->parmlink());
        service = ComPtr<IModelService>(setupData->modelService());
        ASSERT_NO_FATAL_FAILURE(connectAsEditor());
        effects = setupData->effectManager();
        for (int channel = 0; channel < 6; ++channel) {
            modules[size_t(channel)] = new EffectModule(&window, QRect(48 * channel, 0, 46, 42), channel,
                                                        setupData.get(), QString(), QPoint(2, 2));
        }
        window.resize(300, 60);
        window.show();
    }

    void TearDown() override
    {
        MyMessageBox::setExecHook({});
        qDeleteAll(window.findChildren<EffectModule*>(Qt::FindDirectChildrenOnly));
        QCoreApplication::sendPostedEvents();
        disconnect();
        setupData.reset();
        stopDevice();
    }

    // The channel's effect as the device holds it: 0 none, else its insert value.
    int deviceInsert(int channel)
    {
        for (const uint16_t patch : {param::ChFxInsPrePatch, param::ChFxInsPostPatch,
                                     param::ChGtrFxInsPrePatch, param::ChGtrFxInsPostPatch}) {
            if (const int value = deviceValue(patch, uint16_t(channel)); value != 0) {
                return value;
            }
        }
        return 0;
    }

    // The user presses the channel's on/off button; answers whether it stayed on.
    bool pressOnOff(int channel)
    {
        click(modules[size_t(channel)]->onOffButton());
        QCoreApplication::processEvents();
        roundTrip();
        return modules[size_t(channel)]->onOffButton()->isChecked();
    }

    // The user picks a type in the channel's pull-down.
    void pickType(int channel, int typeIndex)
    {
        modules[size_t(channel)]->typeBox()->slotItemSelected(typeIndex);
        QCoreApplication::processEvents();
        roundTrip();
    }

    void link2(int even, bool on)
    {
        effects->checkPairLink(even, on);
        link->setValue(param::ChPairOnf, uint16_t(even), on ? 1 : 0, 0, 0, true);
        effects->applyPairLink(even, on);
        modules[size_t(even)]->setTypeItems(on);
        roundTrip();
    }

    std::unique_ptr<SetupData> setupData;
    EffectManager* effects = nullptr;
    QWidget window;
    std::array<EffectModule*, 6> modules{};
    std::vector<std::string> messages;
};

const std::string kNoResources = "Not enough FX resources.";

TEST_F(EffectResources, ChannelStripsFillTheFourUnitsThenTheFifthIsRefused)
{
    for (int channel = 0; channel < 4; ++channel) {
        EXPECT_TRUE(pressOnOff(channel)) << channel;
        EXPECT_NE(deviceInsert(channel), 0) << "the device runs a strip on channel " << channel;
        EXPECT_TRUE(modules[size_t(channel)]->editButton()->isEnabled());
    }
    EXPECT_TRUE(messages.empty());

    EXPECT_FALSE(pressOnOff(4)) << "the button returns to off";
    EXPECT_EQ(messages, std::vector<std::string>{kNoResources});
    EXPECT_EQ(deviceInsert(4), 0);
    EXPECT_FALSE(modules[4]->editButton()->isEnabled());

    // Switching one off frees its unit for the refused channel.
    EXPECT_FALSE(pressOnOff(3));
    EXPECT_EQ(deviceInsert(3), 0);
    EXPECT_TRUE(pressOnOff(4));
    EXPECT_NE(deviceInsert(4), 0);
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(EffectResources, OneGuitarAmpAtATimeTakingTheChannelsStripPlace)
{
    pickType(0, 4); // Drive, while off: only the type changes
    EXPECT_EQ(deviceInsert(0), 0);
    EXPECT_TRUE(pressOnOff(0));
    EXPECT_EQ(deviceValue(param::ChGtrFxInsPrePatch, 0) + deviceValue(param::ChGtrFxInsPostPatch, 0), 1);
    EXPECT_EQ(deviceValue(param::GtrFxType, 0), 3) << "the device's amp takes the channel's amp type";

    pickType(1, 1);
    EXPECT_FALSE(pressOnOff(1)) << "the one guitar amp is in use on channel 0";
    EXPECT_EQ(messages, std::vector<std::string>{kNoResources});

    // The amp leaves channel 0; channel 1 holds a strip and becomes "Lead": the server answers
    // "other effect", both kinds of the element are released and the amp takes the place.
    EXPECT_FALSE(pressOnOff(0));
    pickType(1, 0);
    EXPECT_TRUE(pressOnOff(1));
    EXPECT_NE(deviceValue(param::ChFxInsPrePatch, 1) + deviceValue(param::ChFxInsPostPatch, 1), 0);
    pickType(1, 3);
    EXPECT_EQ(deviceValue(param::ChFxInsPrePatch, 1) + deviceValue(param::ChFxInsPostPatch, 1), 0)
        << "the strip is released";
    EXPECT_EQ(deviceValue(param::ChGtrFxInsPrePatch, 1) + deviceValue(param::ChGtrFxInsPostPatch, 1), 1);
    EXPECT_EQ(deviceValue(param::GtrFxType, 0), 2);
    EXPECT_EQ(modules[1]->typeIndex(), 3);
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(EffectResources, PairsTakeTwoUnitsAndNoGuitarAmp)
{
    link2(0, true);
    EXPECT_EQ(modules[0]->typeItems(), QStringList{"Ch.Strip"}) << "a pair offers only the strip";
    EXPECT_TRUE(pressOnOff(0));
    EXPECT_NE(deviceInsert(0), 0);
    EXPECT_NE(deviceInsert(1), 0) << "the pair's strip runs on both elements";

    EXPECT_TRUE(pressOnOff(2));
    EXPECT_TRUE(pressOnOff(3));
    EXPECT_FALSE(pressOnOff(4)) << "two units for the pair and two monos use all four";
    EXPECT_EQ(messages, std::vector<std::string>{kNoResources});

    // A guitar amp on a pair is refused by the server itself.
    setupData->setChFxType(4, 1);
    setupData->setChFxType(5, 1);
    link2(4, true);
    EXPECT_FALSE(effects->setEffectOn(4, true));
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_EQ(deviceInsert(4), 0);

    // Linking two channels where the partner cannot take the even channel's effect releases both.
    link2(4, false);
    EXPECT_FALSE(pressOnOff(2));
    EXPECT_FALSE(pressOnOff(3));
    setupData->setChFxType(2, 4);
    EXPECT_TRUE(pressOnOff(2)) << "the amp on channel 2";
    link2(2, true);
    EXPECT_EQ(deviceInsert(2), 0) << "a pair cannot hold the amp: both channels are released";
    EXPECT_EQ(setupData->chFxKind(2), 0);
    EXPECT_EQ(setupData->chFxKind(3), 0);
}

TEST_F(EffectResources, HighSampleRatesLeaveNoRoomForEffects)
{
    device.mustControl("set " + std::to_string(param::SysFsCode) + " 0 4");
    ASSERT_TRUE(QTest::qWaitFor([this] {
        int32_t code = 0;
        link->getValue(param::SysFsCode, 0, &code, 0);
        return code == 4;
    }));
    EXPECT_FALSE(pressOnOff(0));
    EXPECT_EQ(messages, std::vector<std::string>{kNoResources});
    EXPECT_EQ(deviceInsert(0), 0);
}

} // namespace
