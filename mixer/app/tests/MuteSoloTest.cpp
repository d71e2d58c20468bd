// The mute and solo rules of the two monitor mixes, on the fake device with the modifier keys held
// through the seam. Each click is preceded by the write its button makes in the shown mix.
#include "mixer/app/binding/MuteSolo.h"
#include "mixer/app/binding/ToggleButtonController.h"
#include "mixer/app/widgets/LXUtilities.h"

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "testsupport/FakeParmlink.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using lx62::com::ComPtr;
using lx62::testsupport::FakeParmlink;

namespace {

constexpr uint16_t kPair = 0;

class MuteSoloRules : public testing::Test
{
protected:
    MuteSoloRules() : fake(lx62::com::make<FakeParmlink>()), rules(fake.get())
    {
        NS_LXUtilities::setModifierReader([this] { return modifiers; });
        for (int mix = 0; mix < 2; ++mix) {
            for (uint16_t element = 0; element < 6; ++element) {
                fake->poke(uint16_t(9 + mix), element, 1);
                fake->poke(uint16_t(7 + mix), element, 0);
            }
            fake->poke(uint16_t(19 + mix), 0, 1);
            fake->poke(uint16_t(17 + mix), 0, 0);
        }
    }
    ~MuteSoloRules() override { NS_LXUtilities::setModifierReader({}); }

    static uint16_t element(int strip) { return strip < 6 ? uint16_t(strip) : 0; }
    int onOff(int strip, int mix) const
    {
        return fake->peek(uint16_t((strip < 6 ? 9 : 19) + mix), element(strip));
    }
    int soloFlag(int strip, int mix) const
    {
        return fake->peek(uint16_t((strip < 6 ? 7 : 17) + mix), element(strip));
    }
    // The strip's solo button in the shown mix: its own write, then the rules.
    void clickSolo(int strip, bool solo, ToggleButtonController* button = nullptr)
    {
        fake->setValue(uint16_t((strip < 6 ? 7 : 17) + rules.currentMix()), element(strip), solo ? 1 : 0, 0,
                       0, true);
        rules.soloClicked(strip, solo, button);
    }
    void clickMute(int strip, bool on)
    {
        fake->setValue(uint16_t((strip < 6 ? 9 : 19) + rules.currentMix()), element(strip), on ? 1 : 0, 0, 0,
                       true);
        rules.muteClicked(strip, on);
    }
    // On/off of strips 0..7 in a mix, as a string of digits.
    std::string onOffs(int mix) const
    {
        std::string states;
        for (int strip = 0; strip < 8; ++strip) {
            states += char('0' + onOff(strip, mix));
        }
        return states;
    }

    ComPtr<FakeParmlink> fake;
    MuteSolo rules;
    int modifiers = 0;
};

TEST_F(MuteSoloRules, PlainSoloSilencesTheOthersAndTheLastUnsoloPutsThemBack)
{
    fake->poke(9, 5, 0); // strip 5 was already off
    clickSolo(2, true);
    EXPECT_EQ(onOffs(0), "00100000");
    EXPECT_EQ(onOffs(1), "11111111"); // the other mix is untouched
    EXPECT_EQ(rules.savedState(0, 0), 1);
    EXPECT_EQ(rules.savedState(0, 5), 0);

    clickSolo(4, true); // a second solo: no new save
    EXPECT_EQ(onOffs(0), "00101000");
    clickSolo(4, false); // others stay soloed: strip 4 goes off
    EXPECT_EQ(onOffs(0), "00100000");
    clickSolo(2, false); // the last one: the states from before soloing
    EXPECT_EQ(onOffs(0), "11111011");
    EXPECT_EQ(rules.savedState(0, 0), -1);
}

TEST_F(MuteSoloRules, PairedPartnerStaysOnAndBothEndTheSolo)
{
    fake->poke(kPair, 2, 1);
    fake->poke(kPair, 3, 1);
    clickSolo(2, true);
    EXPECT_EQ(onOffs(0), "00110000");
    fake->setValue(7, 3, 1, 0, 0, true); // the pair rule carries the flag to the partner
    clickSolo(2, false);
    EXPECT_EQ(onOffs(0), "11111111");
}

TEST_F(MuteSoloRules, AltActsOnTheMixNotShownToo)
{
    modifiers = Qt::AltModifier;
    clickSolo(2, true);
    EXPECT_EQ(onOffs(1), "00100000");
    EXPECT_EQ(soloFlag(2, 1), 1);
    EXPECT_EQ(rules.savedState(1, 7), 1);
    EXPECT_EQ(onOffs(0), "00100000");

    clickSolo(2, false);
    EXPECT_EQ(onOffs(1), "11111111");
    EXPECT_EQ(soloFlag(2, 1), 0);
    EXPECT_EQ(onOffs(0), "11111111");
}

TEST_F(MuteSoloRules, ControlAltClearsEverySoloAndUnchecksTheButton)
{
    clickSolo(1, true);
    rules.setCurrentMix(1);
    clickSolo(6, true);
    ToggleButtonController button(nullptr, QPoint(0, 0), QString(), false);
    button.setChecked(true);
    QSignalSpy toggled(&button, &ToggleButtonController::toggled);
    modifiers = Qt::ControlModifier | Qt::AltModifier;
    clickSolo(3, true, &button);
    EXPECT_FALSE(button.isChecked());
    EXPECT_EQ(toggled.count(), 0);
    for (int strip = 0; strip < 8; ++strip) {
        EXPECT_EQ(soloFlag(strip, 0), 0);
        EXPECT_EQ(soloFlag(strip, 1), 0);
    }
    EXPECT_EQ(onOffs(0), "11111111");
    EXPECT_EQ(onOffs(1), "11111111");
}

TEST_F(MuteSoloRules, MuteOutsideSoloForgetsTheSavedState)
{
    const uint8_t status[16] = {1, 1, 1, 1, 1, 1, 1, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    rules.setMuteStatus(status);
    clickMute(4, false);
    EXPECT_EQ(rules.savedState(0, 4), -1);
    EXPECT_EQ(rules.savedState(0, 3), 1);
    EXPECT_EQ(onOff(4, 0), 0);

    // Muting the only soloed strip ends the solo and restores the others; it stays muted.
    clickSolo(2, true);
    clickMute(2, false);
    EXPECT_EQ(soloFlag(2, 0), 0);
    EXPECT_EQ(onOffs(0), "11010111");
}

TEST_F(MuteSoloRules, DawSoloCountsTwice)
{
    clickSolo(6, true);
    EXPECT_EQ(onOffs(0), "00000011");
    clickSolo(6, false);
    EXPECT_EQ(onOffs(0), "11111111");
}

TEST_F(MuteSoloRules, ControlShiftActsOnAllStrips)
{
    modifiers = Qt::ControlModifier | Qt::ShiftModifier;
    clickMute(0, false);
    EXPECT_EQ(onOffs(0), "00000000");
    clickMute(0, true);
    EXPECT_EQ(onOffs(0), "11111111");
    fake->poke(9, 5, 0);
    clickSolo(0, true);
    EXPECT_EQ(onOffs(0), "11111111");
    EXPECT_EQ(soloFlag(3, 0), 1);
    EXPECT_EQ(soloFlag(6, 0), 1);
    clickSolo(0, false);
    EXPECT_EQ(onOffs(0), "11111011");
    EXPECT_EQ(soloFlag(3, 0), 0);
}

TEST_F(MuteSoloRules, SceneFormRoundTrips)
{
    clickSolo(2, true);
    const QByteArray status = rules.muteStatus();
    ASSERT_EQ(status.size(), 16);
    EXPECT_EQ(uint8_t(status[0]), 1);
    EXPECT_EQ(uint8_t(status[8]), 0xFF);
    MuteSolo copy(fake.get());
    copy.setMuteStatus(reinterpret_cast<const uint8_t*>(status.constData()));
    EXPECT_EQ(copy.muteStatus(), status);
}

} // namespace
