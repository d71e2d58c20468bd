// Plays a person's actions on an editor's window through XTest, at a person's pace.
#pragma once

#include "standins/vst3host/tests/session/PersonActions.h"
#include "testsupport/XTestPerson.h"

#include <functional>

namespace lx62::vst3host::session {

class PersonDriver
{
public:
    PersonDriver(lx62::xtest::Person& person, ::Window editor) : person_(person), editor_(editor) {}

    // `pressed`: called once a turn's button is down, before the pointer moves (what the press
    // opens comes first, as a person waits for it).
    void play(const Action& action, const std::function<void()>& pressed = {});

private:
    void at(int x, int y);
    void key(const std::string& name);

    lx62::xtest::Person& person_;
    ::Window editor_;
};

} // namespace lx62::vst3host::session
