#include "standins/device/ControlCommand.h"

#include <gtest/gtest.h>

#include <utility>

namespace lx62::device {
namespace {

using Kind = ControlCommand::Kind;

TEST(ControlCommand, ParsesEveryCommand)
{
    std::string error;
    auto set = parseControlCommand("set 12 0 100", error);
    ASSERT_TRUE(set) << error;
    EXPECT_EQ(Kind::Set, set->kind);
    EXPECT_EQ(12, set->param);
    EXPECT_EQ(0, set->element);
    EXPECT_EQ(100, set->value);
    EXPECT_EQ(0, set->index);

    set = parseControlCommand("  set 0x52 1 -7 0x10 ", error);
    ASSERT_TRUE(set) << error;
    EXPECT_EQ(82, set->param);
    EXPECT_EQ(-7, set->value);
    EXPECT_EQ(16, set->index);

    const auto get = parseControlCommand("get 38 0", error);
    ASSERT_TRUE(get) << error;
    EXPECT_EQ(Kind::Get, get->kind);
    EXPECT_EQ(38, get->param);

    const auto rate = parseControlCommand("rate 96000", error);
    ASSERT_TRUE(rate) << error;
    EXPECT_EQ(96000u, rate->sampleRate);

    const auto input = parseControlCommand("input 2 -20", error);
    ASSERT_TRUE(input) << error;
    EXPECT_EQ(Kind::Input, input->kind);
    EXPECT_EQ(2, input->element);
    EXPECT_EQ(-20, input->decibels);
    const auto wave = parseControlCommand("input 5 wave", error);
    ASSERT_TRUE(wave) << error;
    EXPECT_EQ(Kind::Input, wave->kind);
    EXPECT_EQ(5, wave->element);
    EXPECT_FALSE(wave->decibels);

    const auto send = parseControlCommand("send F0 7d 10 F7", error);
    ASSERT_TRUE(send) << error;
    EXPECT_EQ((std::vector<uint8_t>{0xF0, 0x7D, 0x10, 0xF7}), send->bytes);

    const struct
    {
        const char* line;
        Kind kind;
        int on;
    } switches[] = {{"silent on", Kind::Silent, 1},
                    {"silent off", Kind::Silent, 0},
                    {"hold on", Kind::Hold, 1},
                    {"hold off", Kind::Hold, 0}};
    for (const auto& c : switches) {
        const auto command = parseControlCommand(c.line, error);
        ASSERT_TRUE(command) << c.line << ": " << error;
        EXPECT_EQ(c.kind, command->kind) << c.line;
        EXPECT_EQ(c.on, command->value) << c.line;
    }

    const struct
    {
        const char* line;
        Kind kind;
    } simple[] = {{"unplug", Kind::Unplug},      {"plug", Kind::Plug},     {"log", Kind::Log},
                  {"log clear", Kind::ClearLog}, {"status", Kind::Status}, {"help", Kind::Help}};
    for (const auto& c : simple) {
        const auto command = parseControlCommand(c.line, error);
        ASSERT_TRUE(command) << c.line << ": " << error;
        EXPECT_EQ(c.kind, command->kind) << c.line;
    }
}

TEST(ControlCommand, RefusesWrongLinesWithAReason)
{
    const char* wrong[] = {"",
                           "   ",
                           "dance",
                           "silent",
                           "silent maybe",
                           "hold",
                           "hold now",
                           "set 12 0",
                           "set 12 0 1 2 3",
                           "set 70000 0 1",
                           "set 12 -1 1",
                           "set 12 0 99999999999",
                           "set 12 0 ten",
                           "set 12 0 0x",
                           "get 12",
                           "rate",
                           "rate 0",
                           "rate -48000",
                           "input 0",
                           "input 6 -20",
                           "input 0 -81",
                           "input 0 3",
                           "input 0 loud",
                           "send",
                           "send F0 7",
                           "send G0",
                           "log all",
                           "unplug now"};
    for (const char* line : wrong) {
        std::string error;
        EXPECT_FALSE(parseControlCommand(line, error)) << '"' << line << '"';
        EXPECT_FALSE(error.empty()) << '"' << line << '"';
    }
}

} // namespace
} // namespace lx62::device
